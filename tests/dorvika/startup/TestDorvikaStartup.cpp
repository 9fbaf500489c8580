// Dorvika's own start-up, as the programme runs it: the main window first (it sets the programme
// folder), then the data module on that folder's Data, then the report module on the data module;
// the caption; the institution logo from the settings row once the window is up.

#include "app/mainwindow/MainWindow.h"
#include "core/ProgramInfo.h"
#include "data/JpegBlob.h"
#include "dorvika/TDM.h"
#include "dorvika/reports/DorvikaReports.h"
#include "dorvika/startup/DorvikaApp.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

/// A programme folder whose update check fails at once (nothing listens on the port), so the
/// start-up never reaches the network.
void prepareProgramFolder(const QTemporaryDir& dir)
{
    QFile server(dir.filePath(u"guncelleme-sunucusu.txt"_s));
    if (server.open(QIODevice::WriteOnly))
        server.write("http://127.0.0.1:9\n");
}

/// Stores `logo` in the settings row of the folder's database before the programme starts.
void storeLogo(const QString& programDir, const QImage& logo)
{
    dorvika::TDM dm;
    if (!dm.DataModuleCreate(programDir).empty())
        qFatal("data module did not open");
    if (dm.TAyar.isEmpty())
        dm.TAyar.append();
    else
        dm.TAyar.edit();
    db::StoreJpegImageToBlobField(db::Picture{logo, {}}, dm.TAyar.field(u"logo"_s));
    dm.TAyar.post();
}

} // namespace

class TestDorvikaStartup : public QObject
{
    Q_OBJECT
private slots:
    void init() { platform::MessageBox::setTestMode(true); }

    void createsWindowThenDataModuleThenReportModule()
    {
        QTemporaryDir dir;
        prepareProgramFolder(dir);
        const auto programme = dorvika::startDorvika(dir.path());
        QVERIFY(programme);
        app::TMain& main = programme->mainWindow();
        QCOMPARE(app::TMain::instance(), &main);
        QCOMPARE(main.windowTitle(), u"BREVANA QZW"_s);
        QVERIFY(main.isVisible());

        // The data module found its database through the folder the main window had set.
        QCOMPARE(core::programDir(), QDir(dir.path()).absolutePath() + u'/');
        dorvika::TDM* dm = programme->dataModule();
        QVERIFY(dm);
        QCOMPARE(dorvika::TDM::instance(), dm);
        QCOMPARE(QFileInfo(dm->database().filePath()).absoluteFilePath(),
                 QDir(dir.path()).absoluteFilePath(u"Data/dorvika.sqlite"_s));
        QVERIFY(QFile::exists(dir.filePath(u"Data/dorvika.sqlite"_s)));
        QVERIFY(dm->TAyar.isOpen());
        QVERIFY(dm->Togrenci.isOpen());
        QVERIFY(dm->TFrekans.isOpen()); // the last table: every one opened

        // The report module was made over this data module, after it.
        QVERIFY(programme->reportModule());
        QCOMPARE(dorvika::reports::TRM::instance(), programme->reportModule());
        QCOMPARE(&programme->reportModule()->dataModule(), static_cast<db::DataModule*>(dm));
        QVERIFY(platform::MessageBox::shown().isEmpty());
    }

    void showsTheLogoOfTheSettingsRow_data()
    {
        QTest::addColumn<bool>("withLogo");
        QTest::newRow("logo stored") << true;
        QTest::newRow("no logo") << false;
    }
    void showsTheLogoOfTheSettingsRow()
    {
        QFETCH(bool, withLogo);
        QTemporaryDir dir;
        prepareProgramFolder(dir);
        QImage logo(40, 12, QImage::Format_RGB32); // wider than high, as a logo is
        logo.fill(QColor(200, 20, 20));
        if (withLogo)
            storeLogo(dir.path(), logo);

        const auto programme = dorvika::startDorvika(dir.path());
        QVERIFY(programme);
        const QLabel* image2 = programme->mainWindow().Image2();
        if (withLogo) {
            QTRY_VERIFY(!image2->pixmap().isNull());
            QCOMPARE(image2->pixmap().size(), QSize(40, 12));
            const QColor middle = image2->pixmap().toImage().pixelColor(20, 6);
            QVERIFY2(qAbs(middle.red() - 200) < 16 && middle.green() < 40 && middle.blue() < 40,
                     qPrintable(middle.name()));
        } else {
            // The window's first show ran its start-up work (logo, update check): the logo stays empty.
            QVERIFY(programme->mainWindow().isVisible());
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QVERIFY(image2->pixmap().isNull());
        }
    }

    void secondStartOnTheSameFolderEnds()
    {
        QTemporaryDir dir;
        prepareProgramFolder(dir);
        const auto first = dorvika::startDorvika(dir.path());
        QVERIFY(first);
        QVERIFY(first->dataModule());
        QVERIFY(!dorvika::startDorvika(dir.path()));
        // The running copy keeps its data module; the second made none.
        QCOMPARE(dorvika::TDM::instance(), first->dataModule());
        QVERIFY(first->dataModule()->TAyar.isOpen());
    }
};

QTEST_MAIN(TestDorvikaStartup)
#include "TestDorvikaStartup.moc"
