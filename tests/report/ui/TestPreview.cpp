/*
 * Drives a report preview window through a prepared three-page report: page navigation, search,
 * the outline, zoom, exporting to each file format and a cancelled export. The helper prepared()
 * builds the same report in one of two ways: as an in-memory page list, or through a page sink
 * into a page store. navigationAndFind runs once for each, so both paths must give the same pages
 * and outline. File dialogs and message boxes are scripted through the platform test hooks, so no
 * test waits for a user. Exports land in a temporary folder that lives as long as the test object.
 */
#include "report/Fixtures.h"
#include "report/PageBuilder.h"
#include "report/PageStore.h"
#include "report/ui/PreviewWindow.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace report::test;

class TestPreview : public QObject
{
    Q_OBJECT

private:
    /// Three pages, one per class; @p stored puts them in the page store, as a long report's.
    PreparedReport prepared(bool stored = false)
    {
        // m_src is a member rather than a local, so the address handed to prepareReport below
        // stays valid after this helper returns.
        m_src = classList(2);
        Report r = classListReport();
        Band* data = r.findBand(QStringLiteral("MasterData1"));
        // A new page and an outline entry for each group; navigationAndFind later expects three of
        // each.
        data->groups[0].header.startNewPage = true;
        data->groups[0].header.outlineText = QStringLiteral("'Şube ' + Sorgu.Sube");
        if (!stored)
            return prepareReport(r, {{QStringLiteral("Sorgu"), &m_src}});
        PageCollector collector(1);
        PrepareOptions options;
        // Each page the engine prepares is handed to the collector, and moveInto then gives the
        // collected pages to the prepared report.
        options.pageSink = [&collector](const PreparedPage& page, int) { collector.add(page); };
        PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &m_src}}, options);
        collector.moveInto(p);
        return p;
    }

    MemoryDataSource m_src;
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { platform::MessageBox::setTestMode(true); }

    void navigationAndFind_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("pages in a list") << false;
        QTest::newRow("pages in the store") << true;
    }
    void navigationAndFind()
    {
        QFETCH(bool, stored);
        ui::PreviewWindow window(prepared(stored));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(bool(window.prepared().store), stored);
        QCOMPARE(window.prepared().countPages(), 3);
        QCOMPARE(window.prepared().outline.size(), 3);
        window.goToPage(2);
        QCOMPARE(window.currentPage(), 2);
        // A page number past the end leaves the current page where it was.
        window.goToPage(99);
        QCOMPARE(window.currentPage(), 2);
        QTest::keyClick(&window, Qt::Key_PageUp);
        QCOMPARE(window.currentPage(), 1);
        QVERIFY(window.findNext(QStringLiteral("şube a")));
        QCOMPARE(window.currentPage(), 0);
        QVERIFY(window.findNext(QStringLiteral("C ortalama")));
        QCOMPARE(window.currentPage(), 2);
        // Cleared first, so that lastText below can only come from this failed search.
        platform::MessageBox::clearShown();
        QVERIFY(!window.findNext(QStringLiteral("bulunmaz")));
        QCOMPARE(platform::MessageBox::lastText(), QStringLiteral("'bulunmaz' bulunamadı."));
        window.setZoomPercent(200);
        window.zoomToPage();
        const QImage shot = window.grab().toImage();
        QVERIFY(!shot.isNull());
    }

    void exportMenuWritesFiles_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("pdf") << "pdf" << QByteArray("%PDF-");
        QTest::newRow("xlsx") << "xlsx" << QByteArray("PK");
        QTest::newRow("csv") << "csv" << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("html") << "html" << QByteArray("<!DOCTYPE html>");
    }
    void exportMenuWritesFiles()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, magic);
        ui::PreviewWindow window(prepared());
        const QString path = m_dir.filePath(QStringLiteral("cikti.") + format);
        // The next file dialog answers with this path, so exportAs writes there and no dialog is
        // shown.
        platform::FileDialog::setNextFileName(path);
        window.exportAs(format);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith(magic));
    }

    void cancelledExportWritesNothing()
    {
        ui::PreviewWindow window(prepared());
        // An empty name stands for a dialog the user cancelled.
        platform::FileDialog::setNextFileName(QString());
        window.exportAs(QStringLiteral("pdf"));
        QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("rapor*")}).isEmpty());
    }
};

QTEST_MAIN(TestPreview)
#include "TestPreview.moc"
