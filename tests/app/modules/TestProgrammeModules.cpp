// The report menu as the built exam programmes open it: from its module beside the executable, loaded by the
// main window's button. Built once per programme, each linked as that programme is (its symbols exported, its
// soname), so the module runs on the test's data module and test hooks.

#include "app/modules/FeatureModule.h"
#include "platform/MessageBox.h"
#include "support/MappedLibraries.h"
#include "support/widgets/ModalDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#if defined(PROGRAMME_DORVIKA)
#include "dorvika/reports/module/ReportsModule.h"
#include "dorvika/startup/DorvikaApp.h"
namespace programme = dorvika;
constexpr auto startProgramme = [](const QString& dir) { return dorvika::startDorvika(dir); };
constexpr char reportMenuClass[] = "dorvika::reports::TRaporlar";
#else
#include "brevana/reports/module/ReportsModule.h"
#include "brevana/startup/BrevanaApp.h"
namespace programme = brevana;
constexpr auto startProgramme = [](const QString& dir) { return brevana::startBrevana(dir); };
constexpr char reportMenuClass[] = "brevana::reports::TRaporlar";
#endif

using namespace Qt::StringLiterals;
using testsupport::mapped;
using platform::MessageBox;

namespace {

/// The programme in a folder of its own, its update check failing at once.
auto startInFolder(const QTemporaryDir& dir)
{
    QFile server(dir.filePath(u"guncelleme-sunucusu.txt"_s));
    if (server.open(QIODevice::WriteOnly))
        server.write("http://127.0.0.1:9\n");
    server.close();
    return startProgramme(dir.path());
}

constexpr int ReportsButton = 5; // "RAPORLAR"

} // namespace

class TestProgrammeModules final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init() { MessageBox::clearShown(); }

    void aMissingReportsModuleIsNamedInTurkish()
    {
        QTemporaryDir dir;
        const auto running = startInFolder(dir);
        QVERIFY(running && running->dataModule());
        QTemporaryDir emptyFolder;
        app::modules::setModuleFolder(emptyFolder.path());
        running->mainWindow().button(ReportsButton)->click();
        app::modules::setModuleFolder({});
        const QString path = QDir(emptyFolder.path()).filePath(QString::fromLatin1(programme::reportsModule.file) +
                                                               u".so"_s);
        QCOMPARE(MessageBox::lastText(), u"Raporlar bölümü açılamadı: programın klasöründeki \""_s + path +
                                             u"\" dosyası bulunamadı.\nLütfen programı yeniden kurunuz."_s);
        QVERIFY(!app::modules::isLoaded(programme::reportsModule));
    }

    void reportsButtonLoadsTheModuleAndOpensTheReportMenu()
    {
        QTemporaryDir dir;
        const auto running = startInFolder(dir);
        QVERIFY(running && running->dataModule());
        QVERIFY(!app::modules::isLoaded(programme::reportsModule));
        QVERIFY(!mapped("libQt6Qml"));       // the templates' script engine
        QVERIFY(!mapped("libQt6PrintSupport"));

        QString windowClass;
        testsupport::whenModalOpens([&](QDialog* menu) {
            windowClass = QString::fromLatin1(menu->metaObject()->className());
            menu->reject();
        }, 30000);
        running->mainWindow().button(ReportsButton)->click();

        QCOMPARE(windowClass, QString::fromLatin1(reportMenuClass));
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::lastText()));
        QVERIFY(app::modules::isLoaded(programme::reportsModule));
        QVERIFY(mapped("libQt6Qml"));
    }
};

QTEST_MAIN(TestProgrammeModules)
#include "TestProgrammeModules.moc"
