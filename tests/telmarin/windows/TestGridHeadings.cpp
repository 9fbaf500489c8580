// Every column heading of the student and dealer grids is shown whole: each column is at least as wide as
// its title's text with the header's margins on both sides.

#include "telmarin/TempTelmarin.h"

#include "app/students/StudentList.h"
#include "telmarin/info/BayiFrm.h"
#include "telmarin/students/OgrFrm.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestGridHeadings final : public QObject
{
    Q_OBJECT

private slots:
    void everyHeadingFits_data()
    {
        // Each row names a window, its grid's object name and the expected headings in column
        // order.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("students") << u"OgrFrm"_s << u"wwDBGrid1"_s
                                  << QStringList{u"SINIF"_s, u"ŞUBE"_s, u"Numara"_s, u"AD"_s, u"SOYAD"_s,
                                                 u"T.C Kimlik No"_s};
        QTest::newRow("dealers") << u"BayiFrm"_s << u"wwDBGrid2"_s
                                 << QStringList{u"Şehir"_s, u"ilce"_s, u"Firma Adı"_s};
        QTest::newRow("student list") << u"StudentList"_s << u"RxDBGrid1"_s
                                      << QStringList{u"Öğrenci No"_s, u"SNF"_s, u"Şube"_s, u"Adı"_s, u"Soyadı"_s,
                                                     u"TC Kimlik"_s};
    }
    void everyHeadingFits()
    {
        QFETCH(QString, window);
        QFETCH(QString, grid);
        QFETCH(QStringList, titles);
        // Each row builds its window over a fresh temporary data module; any window name other
        // than the first two builds the StudentList.
        testsupport::TempTelmarin f;
        std::unique_ptr<QWidget> w;
        if (window == u"OgrFrm"_s)
            w = std::make_unique<telmarin::OgrFrm>(f.dm);
        else if (window == u"BayiFrm"_s)
            w = std::make_unique<telmarin::BayiFrm>(f.dm);
        else
            w = std::make_unique<app::StudentList>(f.dm);
        // Widths are measured only after the window has been sized, shown and exposed, so the
        // layout has run.
        w->resize(1024, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const auto* view = w->findChild<QTableView*>(grid);
        QVERIFY(view);
        const QHeaderView* header = view->horizontalHeader();
        // The header's own font and the style's header margin are what the header uses to lay out
        // its titles.
        const QFontMetrics metrics(header->font());
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // The column count must match exactly, so an extra or missing column fails before the
        // widths are checked.
        QCOMPARE(header->count(), int(titles.size()));
        for (int column = 0; column < titles.size(); ++column) {
            QCOMPARE(header->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
            // Text width plus a margin on each side; for example a 50-pixel title with a 4-pixel
            // margin needs 58 pixels.
            const int needed = metrics.horizontalAdvance(titles[column]) + 2 * margin;
            QVERIFY2(header->sectionSize(column) >= needed,
                     qPrintable(titles[column] + u": "_s + QString::number(header->sectionSize(column)) +
                                u" < "_s + QString::number(needed)));
        }
    }
};

QTEST_MAIN(TestGridHeadings)
#include "TestGridHeadings.moc"
