/*
 * Tests of the main window TMain, built from a MainWindowConfig whose callbacks (openStudents,
 * loadLogo, appUpdate) and localVersionFile take the place of the programme's real work. Each test
 * starts with message boxes in test mode, where they are recorded for shown() and lastText()
 * rather than shown on screen. It also starts with a folder probe that reports no problem, and
 * cleanup removes that probe again. The checks cover what construction sets up, where windows sit
 * on the screen, the folder check failing during construction, what the first show runs (the logo,
 * then the update check), and button state after a work window closes. Where a modal window opens,
 * a zero-delay single-shot timer set beforehand fires inside that window's event loop, records
 * what it needs and closes it.
 */
#include "app/mainwindow/HelpWindow.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/ProgramFolderProbe.h"
#include "app/mainwindow/ToolGlyph.h"
#include "core/Error.h"
#include "core/ProgramInfo.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using app::TMain;

namespace {


// An 8 x 8 opaque red picture, used wherever a logo that is a real picture is needed.
QImage redSquare()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    return img;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        platform::MessageBox::setTestMode(true);
        // The probe returns the path it cannot write, or an empty string when all is well.
        // Returning empty here lets TMain's construction go on past the folder check.
        app::ProgramFolderProbe::setCheckForTests([](const QString&) { return QString(); });
    }
    // An empty function drops the replacement, so no later test inherits this test's probe. That
    // matters because failedFolderCheckShowsHelpAndEnds installs one that captures its own locals
    // by reference.
    void cleanup() { app::ProgramFolderProbe::setCheckForTests({}); }

    // Every tool button's picture is built in: 32 x 32 (the glyph list's size), transparent in its corners
    // and drawn in its middle. A glyph missing from the built-in pictures would leave its button blank.
    void everyToolGlyphIsBuiltIn_data()
    {
        // Each row is named after the glyph's file, so a failing row says which glyph failed.
        QTest::addColumn<app::ToolGlyph>("glyph");
        for (const app::ToolGlyph glyph : app::AllToolGlyphs)
            QTest::newRow(app::toolGlyphFile(glyph)) << glyph;
    }
    void everyToolGlyphIsBuiltIn()
    {
        QFETCH(app::ToolGlyph, glyph);
        const QImage picture = app::toolGlyph(glyph).toImage();
        QCOMPARE(picture.size(), QSize(32, 32));
        QVERIFY(picture.hasAlphaChannel());
        for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            QCOMPARE(qAlpha(picture.pixel(corner)), 0);
        // The middle square runs from 8 to 23 on both axes, which is 256 pixels. More than 16 of
        // them must be at least partly opaque for the glyph to count as drawn.
        int drawn = 0;
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x)
                drawn += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
        QVERIFY2(drawn > 16, qPrintable(QString::number(drawn)));
    }

    void setsProgramFolderAndButtons()
    {
        // An empty config has no openers and no callbacks, so the work buttons have nothing to
        // open.
        TMain main({});
        QVERIFY(main.isStarting());
        QVERIFY(core::programDir().endsWith(u'/'));
        QCOMPARE(main.windowTitle(), QString());
        const QStringList captions = {u"KAPAT"_s, u"SINAV OKUMA"_s, u"SINAV TANIMLARI"_s, u"ÖĞRENCİ İŞLEMLERİ"_s,
                                      u"RAPORLAR"_s, u"GENEL AYARLAR"_s};
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(main.button(n)->text(), captions[n - 1]);
        // Button 7 stays hidden. workWindowLeavesNoButtonPressed shows that it takes the checked
        // state, so that none of the six visible buttons stays pressed.
        QVERIFY(!main.button(7)->isVisible());
        // Without an opener a work button does nothing but is shown disabled.
        QVERIFY(!main.button(2)->isEnabled());
    }

    void docksAtTheRightEdgeWithinTheScreen()
    {
        TMain main({});
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        // The whole frame, caption included, lies on the screen and reaches its right edge.
        QVERIFY2(avail.contains(main.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(main.frameGeometry().x())
                                                                      .arg(main.frameGeometry().y())
                                                                      .arg(main.frameGeometry().width())
                                                                      .arg(main.frameGeometry().height())));
        // The frame's right edge and top both coincide with those of the available area, so the
        // window sits in the top-right corner.
        QCOMPARE(main.frameGeometry().right(), avail.right());
        QCOMPARE(main.frameGeometry().top(), avail.top());
        // The width is fixed at 227 whatever the screen's size.
        QCOMPARE(main.width(), 227);
        // Every glyph of the bar is drawn at one size.
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(main.button(n)->icon().availableSizes().value(0), QSize(32, 32));
    }

    void dialogsOpenInTheMiddleOfTheScreen()
    {
        TMain main({});
        main.show();
        QDialog dialog(&main);
        dialog.resize(400, 300);
        // The check is loose: 2 pixels horizontally but 14 vertically, measured on the frame
        // rather than the client area.
        platform::centreOnScreen(&dialog);
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(qAbs(dialog.frameGeometry().center().x() - avail.center().x()) <= 2);
        QVERIFY(qAbs(dialog.frameGeometry().center().y() - avail.center().y()) <= 14);
        // A dialog larger than the screen keeps its caption on it.
        QDialog large(&main);
        large.resize(avail.width() + 200, avail.height() + 200);
        platform::centreOnScreen(&large);
        // When a dialog is bigger than the screen, it is placed at the available area's top-left,
        // so its caption stays reachable.
        QCOMPARE(large.pos(), avail.topLeft());
    }

    void messageBeforeTheWindowIsUpIsCentred()
    {
        // The start-up check speaks before the bar is shown: its box must not sit in the corner.
        TMain main({});
        // Test mode is turned off so that critical() opens a real modal box whose geometry can be
        // measured. It is turned back on before any check, so a failed check cannot leave it off.
        platform::MessageBox::setTestMode(false);
        QRect box;
        // Scheduled before critical(), this runs inside the box's modal loop, reads its frame and
        // closes it, which lets critical() return.
        QTimer::singleShot(0, qApp, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                box = w->frameGeometry();
                w->close();
            }
        });
        platform::MessageBox::critical(&main, u"“/x/Data” klasörüne yazılamıyor."_s);
        platform::MessageBox::setTestMode(true);
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(!box.isNull());
        QVERIFY2(qAbs(box.center().x() - avail.center().x()) <= 2 && qAbs(box.center().y() - avail.center().y()) <= 14,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    }

    void failedFolderCheckShowsHelpAndEnds_data()
    {
        QTest::addColumn<QString>("what"); // "folder" or "file"
        QTest::addColumn<QString>("expected");
        QTest::newRow("read-only Data folder") << u"folder"_s << u"klasörüne yazılamıyor"_s;
        QTest::newRow("read-only database file") << u"file"_s << u"dosyasına yazılamıyor (salt okunur)"_s;
    }
    void failedFolderCheckShowsHelpAndEnds()
    {
        // Named in Turkish before the help window: the help alone speaks of the operating system.
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(u"Data"_s)));
        const QString unwritable =
            what == u"folder"_s ? dir.filePath(u"Data"_s) : dir.filePath(u"Data/dorvika.sqlite"_s);
        if (what == u"file"_s) {
            // For the file case, an empty database file is created so the path in the message
            // exists.
            QFile f(unwritable);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        app::ProgramFolderProbe::setCheckForTests([&](const QString&) { return unwritable; });
        bool updateChecked = false;
        app::MainWindowConfig config;
        // This only records whether an update check was started. After a failed folder check it
        // must never start.
        config.appUpdate = [&](QWidget*, int) { updateChecked = true; };
        QString modalClass;
        // The help window opens modally during TMain's constructor. So this timer has to be
        // scheduled before construction, and it closes the help window from inside its loop.
        QTimer::singleShot(0, qApp, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                modalClass = QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        });
        TMain main(config);
        QCOMPARE(modalClass, u"app::Thlp"_s);
        // Exactly one message box comes before the help window. It names the path in native
        // separators together with the Turkish reason.
        QCOMPARE(platform::MessageBox::shown().size(), 1);
        QVERIFY2(platform::MessageBox::lastText().contains(expected), qPrintable(platform::MessageBox::lastText()));
        QVERIFY2(platform::MessageBox::lastText().contains(QDir::toNativeSeparators(unwritable)),
                 qPrintable(platform::MessageBox::lastText()));
        // After the failed check the window is no longer starting, so showing it must not run the
        // start-up work.
        QVERIFY(!main.isStarting());
        main.show();
        // Two passes of the event loop give any queued start-up work the chance to run, if it were
        // wrongly scheduled.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!updateChecked);
    }

    void workWindowLeavesNoButtonPressed()
    {
        app::MainWindowConfig config;
        int opened = 0;
        // The opener runs a modal dialog that a zero timer rejects at once. That way click()
        // returns only after the work window has opened and closed, and opened counts how many
        // times that happened.
        config.openStudents = [&](QWidget* parent) {
            ++opened;
            QDialog dialog(parent);
            QTimer::singleShot(0, &dialog, &QDialog::reject);
            dialog.exec();
        };
        TMain main(config);
        // Button 4 is the students button, "ÖĞRENCİ İŞLEMLERİ".
        main.button(4)->click();
        QCOMPARE(opened, 1);
        for (int n = 1; n <= 6; ++n)
            QVERIFY2(!main.button(n)->isChecked(), qPrintable(QString::number(n)));
        QVERIFY(main.button(7)->isChecked());
    }

    void showLoadsLogoThenChecksForUpdates_data()
    {
        QTest::addColumn<QByteArray>("versionFile");
        QTest::addColumn<bool>("logoIsPicture");
        // A missing version file still leads to a check, with version 0. A malformed one raises an
        // error, so appUpdate is never called and checkedVersion keeps its starting -1.
        QTest::addColumn<int>("expectedVersion"); // -1: no update check
        QTest::newRow("no version file, no logo") << QByteArray() << false << 0;
        QTest::newRow("version 12 and a logo") << QByteArray("[Update]\r\nVersiyon=12\r\n") << true << 12;
        QTest::newRow("malformed version: error, no check") << QByteArray("[Update]\r\nVersiyon=abc\r\n") << true << -1;
    }
    void showLoadsLogoThenChecksForUpdates()
    {
        QFETCH(QByteArray, versionFile);
        QFETCH(bool, logoIsPicture);
        QFETCH(int, expectedVersion);

        QTemporaryDir folder;
        int checkedVersion = -1;
        app::MainWindowConfig config;
        config.localVersionFile = u"dorvika.xml"_s;
        config.loadLogo = [&] { return logoIsPicture ? redSquare() : QImage(); };
        config.appUpdate = [&](QWidget*, int v) { checkedVersion = v; };
        TMain main(config);
        // The programme folder is the executable's; point it at a scratch folder for the version file.
        core::setProgramDir(folder.path());
        // The version file is written after construction and before show(), because the first show
        // is what reads it.
        if (!versionFile.isEmpty()) {
            QFile f(folder.filePath(u"dorvika.xml"_s));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(versionFile);
        }
        main.show();
        // For a malformed file the test waits for the error box. Otherwise it waits for appUpdate
        // to receive the version, which runs after the logo has been loaded.
        if (expectedVersion == -1)
            QTRY_VERIFY(!platform::MessageBox::shown().isEmpty());
        else
            QTRY_COMPARE(checkedVersion, expectedVersion);
        QCOMPARE(checkedVersion, expectedVersion);
        QCOMPARE(main.Image2()->pixmap().isNull(), !logoIsPicture);
        if (expectedVersion == -1)
            QVERIFY(!platform::MessageBox::shown().isEmpty());
    }

    void undecodableLogoShowsErrorAndClearsPicture()
    {
        app::MainWindowConfig config;
        config.localVersionFile = u"yok.xml"_s;
        // loadLogo throws, so the first show reports the error's text in a box.
        config.loadLogo = []() -> QImage { throw core::Error(u"Resim okunamadı."_s); };
        TMain main(config);
        // A logo is set beforehand so the test can see that the failed load clears the picture
        // instead of leaving the old one in place.
        main.setLogo(redSquare());
        main.show();
        QTRY_VERIFY(!platform::MessageBox::shown().isEmpty());
        QCOMPARE(platform::MessageBox::shown().first().text, u"Resim okunamadı."_s);
        QVERIFY(main.Image2()->pixmap().isNull());
    }
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
