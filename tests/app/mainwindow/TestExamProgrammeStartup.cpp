// The start-up of both exam programmes, as each runs it: the main window first (it sets the programme
// folder), then the data module on that folder's Data with every table open, then the report module on the
// data module; the caption and banner of each; the institution logo from the settings row once the window is
// up; one copy per Data folder.

#include "app/mainwindow/MainWindow.h"
#include "brevana/startup/BrevanaApp.h"
#include "core/ProgramInfo.h"
#include "data/JpegBlob.h"
#include "data/Table.h"
#include "dorvika/startup/DorvikaApp.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/// What a started programme shows of itself, the same for either programme.
struct Started
{
    std::shared_ptr<void> programme; // keeps it running
    app::TMain* main = nullptr;
    db::DataModule* dataModule = nullptr;
    db::DataModule* currentDataModule = nullptr; // the programme's `DM`
    const void* reportModule = nullptr;
    const void* currentReportModule = nullptr; // the programme's `RM`
    db::DataModule* reportModuleData = nullptr;
};

template <class Programme, class DM, class RM>
Started describe(std::unique_ptr<Programme> programme)
{
    Started s;
    if (!programme)
        return s;
    s.main = &programme->mainWindow();
    s.dataModule = programme->dataModule();
    s.currentDataModule = DM::instance();
    s.reportModule = programme->reportModule();
    s.currentReportModule = RM::instance();
    if (programme->reportModule())
        s.reportModuleData = &programme->reportModule()->dataModule();
    s.programme = std::shared_ptr<Programme>(std::move(programme));
    return s;
}

Started start(const QString& programme, const QString& dir)
{
    if (programme == u"dorvika"_s)
        return describe<dorvika::DorvikaProgramme, dorvika::TDM, dorvika::reports::TRM>(dorvika::startDorvika(dir));
    return describe<brevana::BrevanaProgramme, brevana::TDM, brevana::reports::TRM>(brevana::startBrevana(dir));
}

/// A programme folder whose update check fails at once (nothing listens on the port), so the
/// start-up never reaches the network.
void prepareProgramFolder(const QTemporaryDir& dir)
{
    QFile server(dir.filePath(u"guncelleme-sunucusu.txt"_s));
    if (server.open(QIODevice::WriteOnly))
        server.write("http://127.0.0.1:9\n");
}

/// Stores `logo` in the settings row of the folder's database before the programme starts.
template <class DM>
void storeLogoWith(const QString& programDir, const QImage& logo)
{
    DM dm;
    if (!dm.DataModuleCreate(programDir).empty())
        qFatal("data module did not open");
    if (dm.TAyar.isEmpty())
        dm.TAyar.append();
    else
        dm.TAyar.edit();
    db::StoreJpegImageToBlobField(db::Picture{logo, {}}, dm.TAyar.field(u"logo"_s));
    dm.TAyar.post();
}

void storeLogo(const QString& programme, const QString& programDir, const QImage& logo)
{
    if (programme == u"dorvika"_s)
        storeLogoWith<dorvika::TDM>(programDir, logo);
    else
        storeLogoWith<brevana::TDM>(programDir, logo);
}

void addProgrammeRows()
{
    QTest::addColumn<QString>("programme");
    QTest::newRow("Dorvika") << u"dorvika"_s;
    QTest::newRow("Brevana") << u"brevana"_s;
}

} // namespace

class TestExamProgrammeStartup : public QObject
{
    Q_OBJECT
private slots:
    void init() { platform::MessageBox::setTestMode(true); }

    void createsWindowThenDataModuleThenReportModule_data()
    {
        QTest::addColumn<QString>("programme");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<bool>("stretchedBanner");
        QTest::newRow("Dorvika") << u"dorvika"_s << u"BREVANA QZW"_s << u"Data/dorvika.sqlite"_s
                                 << QStringList{u"TAyar"_s,      u"TDers"_s,      u"Togrenci"_s,
                                                u"TQzwSnv"_s,    u"TQZWFormul"_s, u"TQZWSonuc"_s,
                                                u"TRapor"_s,     u"TFrekans"_s}
                                 << true;
        QTest::newRow("Brevana") << u"brevana"_s << u"BREVANA VRX"_s << u"Data/brevana.sqlite"_s
                                 << QStringList{u"TAyar"_s,     u"TDers"_s,  u"Togrenci"_s, u"TSnvTanim"_s,
                                                u"TSnvSonuc"_s, u"TRapor"_s, u"TFrekans"_s}
                                 << false;
    }
    void createsWindowThenDataModuleThenReportModule()
    {
        QFETCH(QString, programme);
        QFETCH(QString, caption);
        QFETCH(QString, database);
        QFETCH(QStringList, tables);
        QFETCH(bool, stretchedBanner);
        QTemporaryDir dir;
        prepareProgramFolder(dir);
        const Started s = start(programme, dir.path());
        QVERIFY(s.main);
        QCOMPARE(app::TMain::instance(), s.main);
        QCOMPARE(s.main->windowTitle(), caption);
        QVERIFY(s.main->isVisible());
        const auto* banner = s.main->findChild<QLabel*>(u"Image1"_s);
        QVERIFY(banner);
        QCOMPARE(banner->hasScaledContents(), stretchedBanner);
        QVERIFY(!banner->pixmap().isNull());
        // The tool buttons, top to bottom, the same in both.
        const QStringList captions{u"KAPAT"_s, u"SINAV OKUMA"_s, u"SINAV TANIMLARI"_s, u"ÖĞRENCİ İŞLEMLERİ"_s,
                                   u"RAPORLAR"_s, u"GENEL AYARLAR"_s};
        for (int number = 1; number <= 6; ++number) {
            QVERIFY(s.main->button(number));
            QCOMPARE(s.main->button(number)->text(), captions[number - 1]);
            QVERIFY(s.main->button(number)->isEnabled());
        }

        // The data module found its database through the folder the main window had set, and opened
        // every table.
        QCOMPARE(core::programDir(), QDir(dir.path()).absolutePath() + u'/');
        QVERIFY(s.dataModule);
        QCOMPARE(s.currentDataModule, s.dataModule);
        QCOMPARE(QFileInfo(s.dataModule->database().filePath()).absoluteFilePath(),
                 QDir(dir.path()).absoluteFilePath(database));
        QVERIFY(QFile::exists(dir.filePath(database)));
        for (const QString& table : tables) {
            QVERIFY2(s.dataModule->table(table), qPrintable(table));
            QVERIFY2(s.dataModule->table(table)->isOpen(), qPrintable(table));
        }

        // The report module was made over this data module, after it.
        QVERIFY(s.reportModule);
        QCOMPARE(s.currentReportModule, s.reportModule);
        QCOMPARE(s.reportModuleData, s.dataModule);
        QVERIFY(platform::MessageBox::shown().isEmpty());
    }

    void showsTheLogoOfTheSettingsRow_data()
    {
        QTest::addColumn<QString>("programme");
        QTest::addColumn<bool>("withLogo");
        for (const char* programme : {"dorvika", "brevana"}) {
            QTest::addRow("%s, logo stored", programme) << QString::fromLatin1(programme) << true;
            QTest::addRow("%s, no logo", programme) << QString::fromLatin1(programme) << false;
        }
    }
    void showsTheLogoOfTheSettingsRow()
    {
        QFETCH(QString, programme);
        QFETCH(bool, withLogo);
        QTemporaryDir dir;
        prepareProgramFolder(dir);
        QImage logo(40, 12, QImage::Format_RGB32); // wider than high, as a logo is
        logo.fill(QColor(200, 20, 20));
        if (withLogo)
            storeLogo(programme, dir.path(), logo);

        const Started s = start(programme, dir.path());
        QVERIFY(s.main);
        const QLabel* image2 = s.main->Image2();
        if (withLogo) {
            QTRY_VERIFY(!image2->pixmap().isNull());
            QCOMPARE(image2->pixmap().size(), QSize(40, 12));
            const QColor middle = image2->pixmap().toImage().pixelColor(20, 6);
            QVERIFY2(qAbs(middle.red() - 200) < 16 && middle.green() < 40 && middle.blue() < 40,
                     qPrintable(middle.name()));
        } else {
            // The window's first show ran its start-up work (logo, update check): the logo stays empty.
            QVERIFY(s.main->isVisible());
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QVERIFY(image2->pixmap().isNull());
        }
    }

    void secondStartOnTheSameFolderEnds_data() { addProgrammeRows(); }
    void secondStartOnTheSameFolderEnds()
    {
        QFETCH(QString, programme);
        QTemporaryDir dir;
        prepareProgramFolder(dir);
        const Started first = start(programme, dir.path());
        QVERIFY(first.dataModule);
        QVERIFY(!start(programme, dir.path()).main);
        // The running copy keeps its data module; the second made none.
        QCOMPARE(programme == u"dorvika"_s ? static_cast<db::DataModule*>(dorvika::TDM::instance())
                                           : static_cast<db::DataModule*>(brevana::TDM::instance()),
                 first.dataModule);
        QVERIFY(first.dataModule->tableRef(u"TAyar"_s).isOpen());
    }
};

QTEST_MAIN(TestExamProgrammeStartup)
#include "TestExamProgrammeStartup.moc"
