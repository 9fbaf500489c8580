/*
 * Exercises the Telmarin main window directly: each slot builds a fresh testsupport::TempTelmarin
 * (folder t.dir, data module t.dm) and a MainFrm, calls its click handlers as plain methods, and
 * finds buttons through MainFrm::button by object name. Child windows come from per-name factories
 * set with setChildFactory, so tests can count how often a window was made and tell a reused child
 * from a new one. Messages are recorded by platform::MessageBox; tests count them with shown() and
 * read the latest with lastText(). The slots cover the general menu, one MDI child per name,
 * refusals when a part or table is missing, the reading window's life beside the MDI area, the
 * number pictures, the data-folder claim, sibling programmes and the order of startup update
 * checks.
 */
#include "telmarin/TempTelmarin.h"

#include "app/mainwindow/SingleInstance.h"
#include "app/updater/AppUpdate.h"
#include "core/ProgramInfo.h"
#include "data/Field.h"
#include "platform/DocumentOpener.h"
#include "platform/HttpTransport.h"
#include "platform/MessageBox.h"
#include "support/http/HttpTestServer.h"
#include "telmarin/mainwindow/MainFrm.h"
#include "telmarin/startup/TelmarinApp.h"
#include "telmarin/startup/TelmarinWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using platform::MessageBox;
using telmarin::MainFrm;
namespace windows = telmarin::windows;

namespace {

// Stops the whole run through qFatal when the file cannot be opened or is written short, because
// every later check would then fail for an unrelated reason.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

/// A child window that counts how often it was made.
struct Counted
{
    // Factory call count; tests compare it to tell a reused child (count unchanged) from one made
    // anew.
    int made = 0;
    // The lambda captures this, so the Counted must outlive every call MainFrm makes to the
    // factory; each call returns a new parentless QWidget.
    MainFrm::ChildFactory factory()
    {
        return [this] {
            ++made;
            return new QWidget;
        };
    }
};

} // namespace

class TestTelmarinMainWindow final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every slot, so each test starts with DocumentOpener test mode off whatever an
    // earlier test left.
    void init() { platform::DocumentOpener::setTestMode(false); }

    void menuAndButtonsAreThere()
    {
        testsupport::TempTelmarin t;
        MainFrm main;
        // RzToolButton1 carries the general menu; only non-separator entries are collected, so the
        // comparison checks order and text but not where the separators sit.
        auto* general = main.button(u"RzToolButton1"_s);
        QVERIFY(general && general->menu());
        QStringList items;
        for (QAction* a : general->menu()->actions())
            if (!a->isSeparator())
                items << a->text();
        // The four entries in their order; the settings follow behind a separator.
        QCOMPARE(items, (QStringList{u"Güncelleme"_s, u"Sınav Değerlendirme Formları"_s, u"Bayilerimiz"_s,
                                     u"İletişim"_s, u"Program Ayarları"_s}));
        // Each listed button must exist; QVERIFY2 prints the missing name.
        for (const char16_t* name :
             {u"BtnKapat", u"BtnHome", u"SpeedButton5", u"SpeedButton1", u"SpeedButton4", u"BtnKitap",
              u"BtnSnv", u"BtnOGR", u"BtnRapor", u"QZWBTN", u"VRXBTN"})
            QVERIFY2(main.button(QString::fromUtf16(name)), qPrintable(QString::fromUtf16(name)));
        // Besides existence, one tooltip and the window title are pinned to their exact Turkish
        // texts.
        QCOMPARE(main.button(u"SpeedButton5"_s)->toolTip(), u"FORMU SİMGE DURUMDA KÜÇÜLT"_s);
        QCOMPARE(main.windowTitle(), u"TELMARIN BREVANA"_s);
    }

    void oneOfEachChildShownMaximised()
    {
        testsupport::TempTelmarin t;
        MainFrm main;
        Counted books;
        main.setChildFactory(windows::Kitap, books.factory());
        main.show();
        // The second openChild must reuse the first widget without calling the factory again, and
        // MainFrm names the widget after the window name.
        QWidget* first = main.openChild(windows::Kitap);
        QWidget* second = main.openChild(windows::Kitap);
        QCOMPARE(books.made, 1);
        QCOMPARE(first, second);
        QCOMPARE(first->objectName(), windows::Kitap);
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        QMdiSubWindow* sub = main.mdiArea()->subWindowList().first();
        // The single sub-window deletes itself when closed and is shown maximised.
        QVERIFY(sub->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(sub->isMaximized());
        // Closed, it is made anew next time.
        QPointer<QWidget> gone = first;
        // WA_DeleteOnClose deletes through deleteLater, so the QPointer only turns null once the
        // event loop runs; QTRY_VERIFY polls for it.
        sub->close();
        QTRY_VERIFY(gone.isNull());
        // After deletion the name has no child, so the next openChild calls the factory a second
        // time (made goes from 1 to 2).
        QVERIFY(!main.child(windows::Kitap));
        main.openChild(windows::Kitap);
        QCOMPARE(books.made, 2);
    }

    void missingPartSaysSoAndOpensNothing()
    {
        testsupport::TempTelmarin t;
        MainFrm main;
        // No factories are set for these two handlers, so each records one message (two in all)
        // and neither opens a sub-window.
        main.BtnRaporClick();
        main.BtnGuncelClick();
        QCOMPARE(MessageBox::shown().size(), 2);
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
    }

    void windowsOnATableThatDidNotOpenAreRefusedNamingIt_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("window");
        // Each row pairs the data-module table member closed before the window is made, the table
        // name the message must contain, and the window that depends on it.
        QTest::newRow("students") << u"Togrenci"_s << u"Ogrenci"_s << windows::Ogr;
        QTest::newRow("dealers") << u"TBayi"_s << u"Bayi"_s << windows::Bayi;
        QTest::newRow("books") << u"TKitaplar"_s << u"kitaplar"_s << windows::Kitap;
        QTest::newRow("reading") << u"TKitapSonuc"_s << u"KitapSonuc"_s << windows::Oku;
    }

    void windowsOnATableThatDidNotOpenAreRefusedNamingIt()
    {
        QFETCH(QString, component);
        QFETCH(QString, table);
        QFETCH(QString, window);
        testsupport::TempTelmarin t;
        // As after a start on a damaged file: the table stayed closed.
        t.dm.tableRef(component).close();
        MainFrm main;
        telmarin::wireMainWindow(main, t.dm);
        main.show();
        // The Oku window is reached through BtnSnvClick; every other window is opened by name with
        // openChild.
        if (window == windows::Oku)
            main.BtnSnvClick();
        else
            main.openChild(window);
        QVERIFY(!main.child(window));
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        QCOMPARE(MessageBox::shown().size(), 1);
        const QString text = MessageBox::lastText();
        // The message must name the database file in native separators and the table followed by "
        // tablosu", and exactly one message is recorded.
        QVERIFY2(text.contains(QDir::toNativeSeparators(t.dir.filePath(u"Data/telmarin.sqlite"_s))),
                 qPrintable(text));
        QVERIFY2(text.contains(table + u" tablosu"_s), qPrintable(text));
    }

    void homeClosesChildrenAndKeepsTheReadingWindow()
    {
        testsupport::TempTelmarin t;
        MainFrm main;
        Counted a, b, reading;
        main.setChildFactory(windows::Ogr, a.factory());
        main.setChildFactory(windows::Bayi, b.factory());
        main.setChildFactory(windows::Oku, reading.factory());
        main.show();
        main.BtnOGRClick();
        main.BAYLERMZ1Click();
        // The reading window is a top-level window, not an MDI sub-window, so the area holds only
        // the two children opened before it.
        QWidget* okuFrm = main.openReadingWindow();
        QVERIFY(okuFrm->isWindow());
        QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
        main.BtnHomeClick();
        // Home empties the MDI area (closing is deferred, hence QTRY) but leaves the reading
        // window alive and visible.
        QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
        QVERIFY(main.readingWindow());
        QVERIFY(okuFrm->isVisible());
        // Pressed again, the existing reading window comes back restored.
        okuFrm->showMinimized();
        QCOMPARE(main.openReadingWindow(), okuFrm);
        QCOMPARE(reading.made, 1);
        QVERIFY(!okuFrm->isMinimized());
    }

    void closingTheProgrammeClosesTheReadingWindowToo()
    {
        testsupport::TempTelmarin t;
        MainFrm main;
        Counted reading, students;
        main.setChildFactory(windows::Oku, reading.factory());
        main.setChildFactory(windows::Ogr, students.factory());
        main.show();
        main.BtnOGRClick();
        QPointer<QWidget> okuFrm = main.openReadingWindow();
        // BtnKapatClick hides the main window; the separate reading window must be deleted too,
        // which happens later, so its QPointer is polled.
        main.BtnKapatClick();
        QVERIFY(!main.isVisible());
        QTRY_VERIFY(okuFrm.isNull());
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
    }

    void numberButtonsShowTheirPictureAndAtMostOneStaysDown()
    {
        testsupport::TempTelmarin t;
        QDir(t.dir.path()).mkpath(u"images"_s);
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // The picture for a number button is read from images/<digit>.png in the data folder; a 30
        // x 20 red picture lets the size check tell it apart.
        QVERIFY(picture.save(t.dir.filePath(u"images/2.png"_s)));
        MainFrm main;
        main.button(u"SpeedButton2"_s)->click();
        QCOMPARE(main.mdiArea()->mainPicture().size(), QSize(30, 20));
        QVERIFY(main.button(u"SpeedButton2"_s)->isChecked());
        QVERIFY(MessageBox::shown().isEmpty());
        // No 3.png: a message, the picture stays; only one button is down.
        main.button(u"SpeedButton3"_s)->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(main.mdiArea()->mainPicture().size(), QSize(30, 20));
        QVERIFY(!main.button(u"SpeedButton2"_s)->isChecked());
        // Pressed again, the button comes up: all four may be up.
        main.button(u"SpeedButton3"_s)->click();
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!main.button(u"SpeedButton"_s + QString::number(i))->isChecked());
    }

    void theBuiltProgrammeFolderHoldsTheNumberPicturesAndTheSounds()
    {
        // The build puts the shipped files beside the executables, where an installation has them.
        core::setProgramDir(QCoreApplication::applicationDirPath());
        // Starts the message record empty so only messages from these clicks count.
        MessageBox::clearShown();
        MainFrm main;
        for (int i = 1; i <= 4; ++i) {
            main.button(u"SpeedButton"_s + QString::number(i))->click();
            QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::lastText()));
            QVERIFY(!main.mdiArea()->mainPicture().isNull());
        }
        for (const QString& sound : {u"ses/iyi.wav"_s, u"ses/kotu.wav"_s}) {
            QFile f(core::programPath(sound));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
            // A WAV file starts with "RIFF", a four-byte size, then "WAVE", so the first 12 bytes
            // are enough to check both tags.
            const QByteArray header = f.read(12);
            QCOMPARE(header.left(4), QByteArray("RIFF"));
            QCOMPARE(header.mid(8, 4), QByteArray("WAVE"));
        }
    }

    // Two copies on one Data folder made every save of the first fail once the second had written.
    void secondStartOnTheSameDataFolderBringsTheFirstForwardAndEnds()
    {
        testsupport::TempTelmarin t;
        // The first claim on the folder succeeds and returns the instance that
        // comeForwardOnSecondStart listens on.
        const std::unique_ptr<app::SingleInstance> first = telmarin::claimDataFolder(t.dir.path());
        QVERIFY(first);
        MainFrm main;
        telmarin::comeForwardOnSecondStart(*first, main);
        main.showMinimized();
        QVERIFY(MessageBox::shown().isEmpty());

        // A second claim on the same folder fails, records AlreadyRunningMessage, and makes the
        // first instance restore the minimised main window; that arrives later, hence QTRY_VERIFY.
        QVERIFY(!telmarin::claimDataFolder(t.dir.path()));
        QCOMPARE(MessageBox::lastText(), telmarin::AlreadyRunningMessage);
        QTRY_VERIFY(!main.isMinimized());

        // The exam programmes on the same folder are no second copy of Telmarin, nor is Telmarin
        // on another folder.
        app::SingleInstance dorvika(telmarin::TDm::dataDir(t.dir.path()), u"dorvika"_s);
        // A SingleInstance named "dorvika" on the same data directory is still first, and a claim
        // on another folder succeeds while the first is held.
        QVERIFY(dorvika.isFirst());
        QTemporaryDir other;
        QVERIFY(telmarin::claimDataFolder(other.path()));
    }

    void siblingStartsInItsOwnFolderWithoutArguments()
    {
        testsupport::TempTelmarin t;
        QDir(t.dir.path()).mkpath(u"sinav"_s);
        const QString script = t.dir.filePath(u"sinav/dorvika"_s);
        const QString marker = t.dir.filePath(u"sinav/isaret.txt"_s);
        // The script writes its argument count and working directory into isaret.txt relative to
        // its working directory, so the marker appears in sinav only if the sibling starts there.
        writeFile(script, "#!/bin/sh\necho \"$# $(pwd)\" > isaret.txt\n");
        QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner));
        t.dm.TAyar.edit();
        t.dm.TAyar.field(u"QZW1"_s).setString(script);
        // VRX1 points at a file that does not exist; clicking VRXBTN must then record no message
        // and start nothing.
        t.dm.TAyar.field(u"VRX1"_s).setString(t.dir.filePath(u"yok/brevana"_s));
        t.dm.TAyar.post();
        MainFrm main;
        telmarin::wireMainWindow(main, t.dm);
        main.button(u"VRXBTN"_s)->click(); // missing: nothing at all
        QVERIFY(MessageBox::shown().isEmpty());
        main.button(u"QZWBTN"_s)->click();
        const auto written = [&] {
            QFile f(marker);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
        };
        // The sibling runs asynchronously, so the test waits until the marker has text.
        QTRY_VERIFY(!written().isEmpty());
        // Expected "0 <folder>": no arguments, and the working directory equals the canonical path
        // of sinav.
        QCOMPARE(written(), u"0 "_s + QFileInfo(t.dir.filePath(u"sinav"_s)).canonicalFilePath());
        // A file that is not executable is not started either.
        QVERIFY(!MainFrm::startSibling(marker));
        QVERIFY(!MainFrm::startSibling(QString()));
    }

    void startupChecksProgrammeThenCampaign_data()
    {
        QTest::addColumn<QByteArray>("programmeCopy");
        QTest::addColumn<QByteArray>("campaignCopy");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<int>("messages");
        // Rows give the local copies written beside the executable, the request paths the test
        // server must see in order, and the expected message count.
        const QStringList both = {u"/telmarin/telmarin.xml"_s, u"/telmarin/kampanya.xml"_s};
        QTest::newRow("no local copies") << QByteArray() << QByteArray() << both << 0;
        // A faulty programme copy records one message and no request is made, not even for the
        // campaign file.
        QTest::newRow("faulty programme copy skips both")
            << QByteArray("[Update]\r\nVersiyon=abc\r\n") << QByteArray() << QStringList() << 1;
        // A faulty campaign copy records one message but the programme check still requests its
        // file.
        QTest::newRow("faulty campaign copy skips only it")
            << QByteArray() << QByteArray("[Update]\r\nVersiyon=xyz\r\n")
            << QStringList{u"/telmarin/telmarin.xml"_s} << 1;
    }

    void startupChecksProgrammeThenCampaign()
    {
        QFETCH(QByteArray, programmeCopy);
        QFETCH(QByteArray, campaignCopy);
        QFETCH(QStringList, requests);
        QFETCH(int, messages);
        testsupport::TempTelmarin t;
        testsupport::HttpTestServer server;
        QVERIFY(server.start());
        // The update server address is read from a file beside the executable path set below, here
        // the local test server.
        writeFile(t.dir.filePath(app::UpdateServerFileName), server.baseUrl().toUtf8());
        if (!programmeCopy.isEmpty())
            writeFile(t.dir.filePath(u"telmarin.xml"_s), programmeCopy);
        if (!campaignCopy.isEmpty())
            writeFile(t.dir.filePath(u"kampanya.xml"_s), campaignCopy);
        app::UpdateEnvironment env;
        env.executablePath = t.dir.filePath(u"telmarin"_s);
        env.transport = std::make_shared<platform::NetworkHttpTransport>();
        // Bounds each page wait to 3000 ms so an unanswered request cannot hang the test.
        env.timings.pageTimeoutMs = 3000;
        // No parent widget is passed; any messages still go to the MessageBox record counted
        // below.
        telmarin::runStartupChecks(nullptr, env);
        QCOMPARE(server.requests(), requests);
        QCOMPARE(MessageBox::shown().size(), messages);
    }
};

QTEST_MAIN(TestTelmarinMainWindow)
#include "TestTelmarinMainWindow.moc"
