// Telmarin's report menu as the built programme opens it: from its module beside the executable, through the
// main window's "Raporlar". The test is linked as the programme is (its symbols exported, its soname), so the
// module runs on the test's data module and test hooks.

#include "app/modules/FeatureModule.h"
#include "platform/MessageBox.h"
#include "support/MappedLibraries.h"
#include "telmarin/mainwindow/MainFrm.h"
#include "telmarin/reports/module/ReportsModule.h"
#include "telmarin/TempTelmarin.h"
#include "telmarin/startup/TelmarinWindows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using testsupport::mapped;
using platform::MessageBox;
namespace windows = telmarin::windows;

class TestTelmarinModules final : public QObject
{
    Q_OBJECT
private slots:
    void aMissingReportsModuleIsNamedInTurkish()
    {
        testsupport::TempTelmarin t;
        telmarin::MainFrm main;
        telmarin::wireMainWindow(main, t.dm);
        main.show();
        QTemporaryDir emptyFolder;
        app::modules::setModuleFolder(emptyFolder.path());
        main.BtnRaporClick();
        app::modules::setModuleFolder({});
        QVERIFY(!main.child(windows::Raporlar));
        const QString path =
            QDir(emptyFolder.path()).filePath(QString::fromLatin1(telmarin::reportsModule.file) + u".so"_s);
        QCOMPARE(MessageBox::lastText(), u"Raporlar bölümü açılamadı: programın klasöründeki \""_s + path +
                                             u"\" dosyası bulunamadı.\nLütfen programı yeniden kurunuz."_s);
        QVERIFY(!app::modules::isLoaded(telmarin::reportsModule));
    }

    void reportsButtonLoadsTheModuleAndOpensTheReportMenu()
    {
        testsupport::TempTelmarin t;
        telmarin::MainFrm main;
        telmarin::wireMainWindow(main, t.dm);
        main.show();
        QVERIFY(!mapped("libQt6Qml")); // the templates' script engine
        QVERIFY(!mapped("libQt6PrintSupport"));
        main.BtnRaporClick();
        QWidget* menu = main.child(windows::Raporlar);
        QVERIFY2(menu, qPrintable(MessageBox::lastText()));
        QCOMPARE(QString::fromLatin1(menu->metaObject()->className()), u"telmarin::TRaporlarFrm"_s);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(app::modules::isLoaded(telmarin::reportsModule));
        QVERIFY(mapped("libQt6Qml"));
    }
};

QTEST_MAIN(TestTelmarinModules)
#include "TestTelmarinModules.moc"
