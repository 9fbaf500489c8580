/*
 * Drives the update window TUpdateFrm and the start-up entry points (runUpdateCheck,
 * checkForUpdates, updateServer) against a local HTTP test server and a temporary programme
 * folder. Before each test, init() writes an old programme, an old a.dll and a local version file
 * with version 1, then snapshots the folder so the test can compare files byte for byte
 * afterwards. The window gets its executable path, transport, file operations, launch and
 * terminate hooks and timings through environment(). As a result, file changes are recorded by
 * RecordingFileOperations and no process is really launched or ended. versionFile() composes the
 * version files served under /update/dorvika.xml, and payloads are served under /dl/.
 */
#include "app/updater/AppUpdate.h"
#include "app/updater/UpdateFrm.h"
#include "platform/DocumentOpener.h"
#include "platform/FileOperations.h"
#include "platform/HttpTransport.h"
#include "platform/MessageBox.h"
#include "support/http/HttpTestServer.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QFontMetrics>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using app::TUpdateFrm;
using testsupport::HttpTestServer;

namespace {

// Lower-case hex SHA-256 of the data, in the form the third field of a version file entry carries.
QByteArray sha(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Real file operations, recorded, with one rename that can be made to fail.
class RecordingFileOperations final : public platform::FileOperations
{
public:
    // One entry per remove, rename or makeExecutable call, holding only file names, e.g. "rename
    // dorvika dorvika.BAK"; tests compare the whole list.
    QStringList calls;
    // 0 lets every rename through, because the counter is already 1 on the first call.
    int failRename = 0; // 1: the backup rename, 2: the move of the new programme, 3: the rollback

    // Not recorded: a lookup changes nothing, so it stays out of the list the tests compare.
    bool exists(const QString& path) override { return QFile::exists(path); }
    bool remove(const QString& path) override
    {
        calls << u"remove "_s + QFileInfo(path).fileName();
        return m_real.remove(path);
    }
    bool rename(const QString& from, const QString& to) override
    {
        calls << u"rename "_s + QFileInfo(from).fileName() + u" "_s + QFileInfo(to).fileName();
        // The counter counts every attempt. With 1 or 2 only that rename fails. With 3 the second
        // rename fails through the extra clause and the third through the equality: the move of
        // the new programme and then its rollback.
        if (++m_renames == failRename || (failRename == 3 && m_renames == 2))
            return false;
        // Only renames not chosen to fail reach the disk, so a failed one leaves both files where
        // they were.
        return m_real.rename(from, to);
    }
    bool makeExecutable(const QString& path) override
    {
        calls << u"chmod "_s + QFileInfo(path).fileName();
        return m_real.makeExecutable(path);
    }

private:
    // The real local operations do the work after each call is recorded; m_renames counts attempts
    // across the whole test row.
    platform::LocalFileOperations m_real;
    int m_renames = 0;
};

using Snapshot = QMap<QString, QByteArray>;

// Maps each file below folder, hidden ones and those in subfolders included, to its content. Keys
// are paths relative to folder with / separators, e.g. sub/deep/b.dat. Folders themselves and
// files that cannot be opened are left out, so an empty folder leaves no trace.
Snapshot snapshot(const QString& folder)
{
    Snapshot files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

// Creates the parent folders first, so paths such as sub/x need no setup. A failed open fails the
// running test through QVERIFY, which returns only from this helper.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The texts the window's message held each time its close button came up, in order: a poll sees
// only the one on screen when it happens to run, and may miss a passing one.
class CloseButtonTexts final : public QObject
{
public:
    // Installed on the whole application, so it sees Show events of widgets in any window,
    // including a modal one opened inside a blocking call.
    CloseButtonTexts() { qApp->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Matches the close button by object name and reads the LDosya label under the same parent
        // at the moment the button is shown.
        if (event->type() == QEvent::Show && watched->objectName() == u"btnCancel"_s) {
            if (const auto* label = watched->parent()->findChild<QLabel*>(u"LDosya"_s))
                texts.append(label->text());
        }
        // Returns false so the event still reaches the button and nothing on screen changes.
        return false;
    }
};

} // namespace

// Each private slot is one QtTest case. The _data slots supply rows, and init and cleanup run
// around every row, so each row gets a fresh folder, server, recorder and hooks.
class TestUpdateFrm final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checkWithoutUpdate_data();
    void checkWithoutUpdate();
    void newerVersionInstallsFilesAndProgramme_data();
    void newerVersionInstallsFilesAndProgramme();
    void failedStepLeavesInstalledFilesUnchanged_data();
    void failedStepLeavesInstalledFilesUnchanged();
    void swapRollsBack_data();
    void swapRollsBack();
    void withoutMainProgrammeWindowCloses_data();
    void withoutMainProgrammeWindowCloses();
    void closingStopsStalledTransfer();
    void progressProperties();
    void startupCheckShowsWindowAndChecksAgain();
    void startupCheckUpToDateShowsNothing();
    void failedCheckOnShowLeavesClosableWindow();
    void refusalTextIsShownWhole();
    void unreadableLocalCopySkipsCheck();
    void updateServerSetting();

private:
    std::unique_ptr<TUpdateFrm> makeWindow(int installed = 0);
    app::UpdateEnvironment environment();
    bool waitForEnd(TUpdateFrm& window, int timeoutMs = 8000);
    QString versionFile(const QStringList& files, const QString& mainProgramme, int version = 2) const;
    QString exe() const { return m_dir->filePath(u"dorvika"_s); }

    // Programme folder for one test row; exe() names the installed programme inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Serves the version file and payloads; requests() lists the paths asked for, in order.
    std::unique_ptr<HttpTestServer> m_server;
    // Shared with every environment(), so the window's file changes land in calls and a failRename
    // set by a test reaches the window.
    std::shared_ptr<RecordingFileOperations> m_files;
    // Programs the window asked to start; the launch hook only records them and reports success.
    QStringList m_launched;
    // How often the window asked to end the process; waitForEnd also treats a non-zero count as
    // the end of a sequence.
    int m_terminated = 0;
    // Page and file timeout handed to the window. A test that lowers it must do so before
    // environment() or makeWindow() runs, since the value is copied into the timings there.
    int m_timeoutMs = 5000;
    // Folder contents after init(). Tests that add files before the window runs take a new
    // snapshot, so the comparison covers only what the window changes.
    Snapshot m_before;
};

void TestUpdateFrm::init()
{
    // Message boxes and document opening run in test mode; tests later read what was shown through
    // MessageBox::shown() and lastText().
    platform::MessageBox::setTestMode(true);
    platform::DocumentOpener::setTestMode(true);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    writeFile(exe(), "old programme");
    writeFile(m_dir->filePath(u"a.dll"_s), "old a");
    // The local version file at version 1; this is what start-up checks of this target read as the
    // installed number.
    writeFile(m_dir->filePath(u"dorvika.xml"_s), "[Update]\r\nVersiyon=1\r\n");
    m_server = std::make_unique<HttpTestServer>();
    QVERIFY(m_server->start());
    m_files = std::make_shared<RecordingFileOperations>();
    m_launched.clear();
    m_terminated = 0;
    m_timeoutMs = 5000;
    // Taken last, so it holds exactly the three files written above.
    m_before = snapshot(m_dir->path());
}

// Both are released at the end of each row and init() creates new ones, so nothing carries from
// one row to the next.
void TestUpdateFrm::cleanup()
{
    m_server.reset();
    m_dir.reset();
}

app::UpdateEnvironment TestUpdateFrm::environment()
{
    // Builds the hooks each window uses: the real network transport, the shared recorder, a launch
    // hook that records and returns true, and a terminate hook that only counts.
    app::UpdateEnvironment env;
    env.executablePath = exe();
    env.transport = std::make_shared<platform::NetworkHttpTransport>();
    env.fileOperations = m_files;
    env.launch = [this](const QString& program) {
        m_launched << program;
        return true;
    };
    env.terminate = [this] { ++m_terminated; };
    // 5 ms between steps lets a full sequence finish well inside waitForEnd's 8 seconds; a test
    // that steps by hand overrides it. Both timeouts take m_timeoutMs as it is at this call.
    env.timings.timerMs = 5;
    env.timings.mainProgramPauseMs = 0;
    env.timings.installPauseMs = 0;
    env.timings.pageTimeoutMs = m_timeoutMs;
    env.timings.fileTimeoutMs = m_timeoutMs;
    return env;
}

std::unique_ptr<TUpdateFrm> TestUpdateFrm::makeWindow(int installed)
{
    // The installed version set here decides the check, e.g. installed 3 against a file offering 3
    // reports the programme already current. AUrl points at the version file on the test server;
    // tests may change it afterwards to aim elsewhere.
    auto window = std::make_unique<TUpdateFrm>(nullptr, environment());
    window->EskiVersiyon = installed;
    window->AUrl = m_server->baseUrl() + u"/update/dorvika.xml"_s;
    return window;
}

// Returns true once the sequence has stopped in any of three ways. Either the close button shows
// after a failure or refusal, or the dialog was accepted after finishing without a main programme,
// or terminate was called after the programme swap. Returns false after timeoutMs.
bool TestUpdateFrm::waitForEnd(TUpdateFrm& window, int timeoutMs)
{
    const auto* close = window.findChild<QPushButton*>(u"btnCancel"_s);
    return QTest::qWaitFor(
        [&] { return !close->isHidden() || window.result() == QDialog::Accepted || m_terminated > 0; },
        timeoutMs);
}

QString TestUpdateFrm::versionFile(const QStringList& files, const QString& mainProgramme, int version) const
{
    // Files {"x;y"}, main "m" and version 2 give [Update] Versiyon=2, SiteRoot=<server>/dl/, [APP]
    // AnaProgram=m, [Files] Dosya1=x;y, each line ended by CRLF.
    QString text = u"[Update]\r\nVersiyon="_s + QString::number(version) + u"\r\nSiteRoot="_s +
                   m_server->baseUrl() + u"/dl/\r\n[APP]\r\nAnaProgram="_s + mainProgramme +
                   u"\r\n[Files]\r\n"_s;
    // Entries are numbered from 1 in list order; each is remote path;local path and an optional
    // hash.
    for (int i = 0; i < files.size(); ++i)
        text += u"Dosya"_s + QString::number(i + 1) + u"="_s + files.at(i) + u"\r\n"_s;
    return text;
}

// ---- the check ---------------------------------------------------------------------------------

void TestUpdateFrm::checkWithoutUpdate_data()
{
    QTest::addColumn<int>("installed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // A sixth value, 6, aims at a port with no listener.
    QTest::addColumn<int>(
        "variant"); // 0 plain, 1 no length, 2 truncated, 3 stalled, 4 redirect, 5 refused host
    QTest::addColumn<QString>("verdict");

    // The verdict for any failure to fetch or read the page, as opposed to no newer version.
    const QString unreachable =
        u" Web sitesine bağlanılamıyor!\r\n\r\n Lütfen Internet bağlantınızı kontrol ediniz."_s;
    QTest::newRow("same version") << 3 << 200 << QByteArray("[Update]\r\nVersiyon=3\r\n") << 0
                                  << u" Program Zaten Güncel"_s;
    // Also drops Content-Length and uses bare newlines, which still parse.
    QTest::newRow("older version on offer")
        << 4 << 200 << QByteArray("[Update]\nVersiyon=3\n") << 1 << u" Program Zaten Güncel"_s;
    QTest::newRow("malformed file reads as version 1")
        << 1 << 200 << QByteArray("<html>portal</html>") << 0 << u" Program Zaten Güncel"_s;
    // Version 0 from the server selects the "values" verdict, whose text ends with the window's
    // address and is built in the test.
    QTest::newRow("version 0") << 0 << 200 << QByteArray("[Update]\r\nVersiyon=0\r\n") << 0 << u"values"_s;
    QTest::newRow("missing version file") << 0 << 404 << QByteArray("no") << 0 << unreachable;
    QTest::newRow("server error") << 0 << 500 << QByteArray("boom") << 0 << unreachable;
    QTest::newRow("truncated body") << 0 << 200 << QByteArray("[Update]\r\nVersiyon=9\r\n") << 2
                                    << unreachable;
    QTest::newRow("stalled transfer")
        << 0 << 200 << QByteArray("[Update]\r\nVersiyon=9\r\n") << 3 << unreachable;
    // The redirect target would offer version 9, so following it would turn the verdict into an
    // update.
    QTest::newRow("redirect not followed") << 0 << 301 << QByteArray() << 4 << unreachable;
    QTest::newRow("server down") << 0 << 200 << QByteArray() << 6 << unreachable;
    QTest::newRow("plain http to another host")
        << 0 << 200 << QByteArray("[Update]\r\nVersiyon=9\r\n") << 5 << unreachable;
}

void TestUpdateFrm::checkWithoutUpdate()
{
    QFETCH(int, installed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, variant);
    QFETCH(QString, verdict);

    HttpTestServer::Response response;
    response.status = status;
    response.body = body;
    // Only variant 1 leaves out Content-Length.
    response.sendContentLength = variant != 1;
    // Variant 2 cuts the reply after 8 bytes, so the page arrives incomplete.
    if (variant == 2)
        response.cutAfter = 8;
    if (variant == 3) {
        // Variant 3 sends 4 bytes, then goes silent. The timeout is lowered to 1000 ms before
        // makeWindow() copies it, so the check gives up quickly.
        response.stallAfter = 4;
        m_timeoutMs = 1000;
    }
    if (variant == 4) {
        // Variant 4 answers with a Location header pointing at a page that offers version 9.
        response.location = (m_server->baseUrl() + u"/elsewhere.xml"_s).toLatin1();
        m_server->setBody(u"/elsewhere.xml"_s, "[Update]\r\nVersiyon=9\r\n");
    }
    m_server->setResponse(u"/update/dorvika.xml"_s, response);

    auto window = makeWindow(installed);
    // Plain http to another host; the expected request list is empty, so nothing reaches the test
    // server.
    if (variant == 5)
        window->AUrl = u"http://192.0.2.1/update/dorvika.xml"_s;
    if (variant == 6) {
        QTcpServer closed; // a port that was free a moment ago and has no listener now
        // The QTcpServer is destroyed at the closing brace below, so its port has no listener by
        // the time GetUpdateEp runs.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        window->AUrl =
            u"http://127.0.0.1:"_s + QString::number(closed.serverPort()) + u"/update/dorvika.xml"_s;
    }
    // GetUpdateEp returns false when no newer version is offered or the page could not be read,
    // and leaves its verdict in LStatus.
    QVERIFY(!window->GetUpdateEp());
    const QString shown = window->findChild<QLabel*>(u"LStatus"_s)->text();
    // "values" is a marker, not a text: the expected message is built with the window's own AUrl
    // at its end.
    if (verdict == u"values"_s)
        QCOMPARE(
            shown,
            u" Güncelleme değerleri bulunamıyor!\r\n\r\n Lütfen programın sürüm kontrol dosyasını kontrol "
            u"edin.\r\n\r\n ("_s +
                window->AUrl + u")"_s);
    else
        QCOMPARE(shown, verdict);
    QTest::qWait(30); // a timer that should not have started stays quiet
    // Only the version file is asked for. The network stack may send a GET a second time when the
    // server's close races the reply on a loaded machine, so count distinct paths.
    QStringList asked = m_server->requests();
    asked.removeDuplicates();
    // Variants 5 and 6 never reach the test server, so their list is empty.
    QCOMPARE(asked, variant >= 5 ? QStringList() : QStringList{u"/update/dorvika.xml"_s});
    // No file was touched, no box shown and no file operation recorded: a check alone changes
    // nothing.
    QCOMPARE(snapshot(m_dir->path()), m_before);
    QVERIFY(platform::MessageBox::shown().isEmpty());
    QVERIFY(m_files->calls.isEmpty());
}

// ---- the sequence ------------------------------------------------------------------------------

void TestUpdateFrm::newerVersionInstallsFilesAndProgramme_data()
{
    QTest::addColumn<QString>("localName");
    QTest::addColumn<bool>("leftoverBackup");
    // Under its own name the programme is downloaded to dorvika.new first. This row also leaves a
    // .BAK from an earlier update, which must be removed before the new backup is made.
    QTest::newRow("under its own name, second installation") << u"dorvika"_s << true;
    // Under another name the download goes to that name's last part, dorvika-2; backslashes in
    // local names are folder separators, as b.dat's sub\deep path shows.
    QTest::newRow("under another name") << u"yeni\\dorvika-2"_s << false;
}

void TestUpdateFrm::newerVersionInstallsFilesAndProgramme()
{
    QFETCH(QString, localName);
    QFETCH(bool, leftoverBackup);
    if (leftoverBackup)
        writeFile(m_dir->filePath(u"dorvika.BAK"_s), "first installation");

    const QByteArray a = "new a";
    const QByteArray b = QByteArray(5000, 'b');
    const QByteArray programme = "new programme";
    m_server->setBody(u"/dl/files/a.dll"_s, a);
    HttpTestServer::Response noLength;
    noLength.body = b;
    // b.dat is served without Content-Length, so its bar can only show 1 of 1.
    noLength.sendContentLength = false;
    m_server->setResponse(u"/dl/files/b.dat"_s, noLength);
    m_server->setBody(u"/dl/bin/dorvika"_s, programme);
    // Two payload entries, a.dll with a hash and b.dat without, then the main programme with its
    // hash, at the default version 2.
    m_server->setBody(
        u"/update/dorvika.xml"_s,
        versionFile(
            {u"files/a.dll;a.dll;"_s + QString::fromLatin1(sha(a)), u"files/b.dat;sub\\deep\\b.dat"_s},
            u"bin/dorvika;"_s + localName + u";"_s + QString::fromLatin1(sha(programme)))
            .toUtf8());

    auto env = environment();
    env.timings.timerMs = 3600 * 1000; // the test takes the steps itself
    TUpdateFrm window(nullptr, env);
    window.AUrl = m_server->baseUrl() + u"/update/dorvika.xml"_s;
    QVERIFY(window.GetUpdateEp());
    // The version file request carries these exact header lines; the server keeps the headers of
    // the last request.
    QVERIFY(m_server->lastRequestHeaders().contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)"));
    QVERIFY(m_server->lastRequestHeaders().contains("Accept: text/html, */*"));
    const QString status = window.findChild<QLabel*>(u"LStatus"_s)->text();
    // A newer version makes LStatus ask for the install button and list the entries, beginning
    // with the first file line.
    QVERIFY(status.startsWith(
        u" Programın yeni bir sürümü mevcut.\r\n Bilgisayarınıza indirmek için lütfen \"Yükle\" "
        u"butonuna tıklayın.\r\n\r\nfiles/a.dll;a.dll;"_s));

    const auto* label = window.findChild<QLabel*>(u"LDosya"_s);
    const auto* current = window.findChild<QProgressBar*>(u"PDosya"_s);
    QList<int> maxima; // the declared length, or 1 when the server declares none
    QList<int> positions; // every file's bar ends full, also without a declared length
    const auto* overall = window.findChild<QProgressBar*>(u"PGenel"_s);
    QStringList shownFiles;
    // At most six steps, stopping once terminate was called after the swap. Each step requires the
    // previous transfer to have finished, neither failed nor canceled, before Timer1Timer
    // advances.
    for (int step = 0; step < 6 && m_terminated == 0; ++step) {
        QVERIFY(QTest::qWaitFor([&] { return window.downloadState() != app::dsBusy; }, 5000));
        QCOMPARE(window.downloadState(), app::dsFinished);
        const int before = window.InenDosya;
        window.Timer1Timer();
        if (before == 9991) // the main programme starts after the pause
            QVERIFY(QTest::qWaitFor([&] { return window.InenDosya == 9992; }, 5000));
        // A new label text means a new file started. Its bar is read once that transfer ends,
        // giving one maximum and one position per file.
        if (shownFiles.isEmpty() || shownFiles.last() != label->text()) {
            shownFiles << label->text();
            QVERIFY(QTest::qWaitFor([&] { return window.downloadState() != app::dsBusy; }, 5000));
            maxima << current->maximum();
            positions << current->value();
        }
    }
    // a.dll is 5 bytes, b.dat counts as 1 without a length, and the programme is 13 bytes.
    QCOMPARE(maxima, (QList<int>{int(a.size()), 1, int(programme.size())}));
    QCOMPARE(positions, (QList<int>{int(a.size()), 1, int(programme.size())}));
    QCOMPARE(shownFiles, (QStringList{u"a.dll"_s, u"sub\\deep\\b.dat"_s,
                                      u"Programın son hali indirilirken lütfen bekleyiniz."_s}));
    // Three entries in all; the overall bar reads 2 when the process is told to end.
    QCOMPARE(overall->value(), 2);
    QCOMPARE(overall->maximum(), 3);
    QCOMPARE(m_terminated, 1);
    // The window restarts the installed path, exe(), not the downloaded name.
    QCOMPARE(m_launched, QStringList{exe()});

    const QString newName = localName == u"dorvika"_s ? u"dorvika.new"_s : u"dorvika-2"_s;
    // The swap's order: make the download executable, clear an old backup, move the running
    // programme to .BAK, move the new one into place, then delete the backup.
    QStringList expected{u"chmod "_s + newName};
    if (leftoverBackup)
        expected << u"remove dorvika.BAK"_s;
    expected << u"rename dorvika dorvika.BAK"_s << u"rename "_s + newName + u" dorvika"_s
             << u"remove dorvika.BAK"_s;
    QCOMPARE(m_files->calls, expected);

    // m_before has dorvika, a.dll and dorvika.xml. After the update there are four files with
    // sub/deep/b.dat, and any .BAK and download name are gone.
    Snapshot after = snapshot(m_dir->path());
    QCOMPARE(after.value(u"a.dll"_s), a);
    QCOMPARE(after.value(u"sub/deep/b.dat"_s), b);
    QCOMPARE(after.value(u"dorvika"_s), programme);
    QVERIFY(!after.contains(u"dorvika.BAK"_s));
    QVERIFY(QFileInfo(exe()).isExecutable());
    QCOMPARE(after.size(), m_before.size() + 1); // b.dat; no temporary files left
    QVERIFY(platform::MessageBox::shown().isEmpty());
}

void TestUpdateFrm::failedStepLeavesInstalledFilesUnchanged_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message"); // expected in an error box; empty: logged only
    // Transfer failures stop the sequence and are only logged. Rows with a message expect exactly
    // one error box containing it.
    QTest::newRow("404 on a payload file") << u"404"_s << QString();
    QTest::newRow("500 on a payload file") << u"500"_s << QString();
    QTest::newRow("truncated payload file") << u"truncated"_s << QString();
    QTest::newRow("stalled payload file") << u"stalled"_s << QString();
    QTest::newRow("wrong hash") << u"hash"_s << u"SHA-256 uyuşmuyor"_s;
    QTest::newRow("malformed hash") << u"badhash"_s << u"SHA-256 değeri geçersiz"_s;
    QTest::newRow("path leaving the program folder") << u"escape"_s << u"program klasörünün dışını"_s;
    QTest::newRow("absolute path") << u"absolute"_s << u"program klasörünün dışını"_s;
    QTest::newRow("empty local part") << u"nolocal"_s << u"hedef yolu boş"_s;
    // ":" makes a resource path of it, which Qt's file classes resolve against the working folder.
    QTest::newRow("resource path") << u"resource"_s << u"program klasörünün dışını"_s;
    QTest::newRow("relative resource path") << u"resourcerelative"_s << u"program klasörünün dışını"_s;
    // A file line must not replace code without a hash: the next start would run it.
    QTest::newRow("file line naming the running programme") << u"running"_s << u"çalışan programın yerine"_s;
    // Files that would run, as programmes or executables, need a hash; without one the row expects
    // the missing-hash refusal.
    QTest::newRow("another programme of the suite without hash") << u"suite"_s << u"SHA-256 değeri yok"_s;
    QTest::newRow("executable file without hash") << u"executable"_s << u"SHA-256 değeri yok"_s;
    // A folder sits where the file should go, so writing it fails.
    QTest::newRow("target cannot be written") << u"unwritable"_s << u"Dosya yazılamadı"_s;
    QTest::newRow("main programme without hash") << u"mainnohash"_s << u"SHA-256 değeri yok"_s;
    QTest::newRow("main programme with wrong hash") << u"mainhash"_s << u"SHA-256 uyuşmuyor"_s;
    QTest::newRow("main programme missing") << u"main404"_s << QString();
    QTest::newRow("plain http payload address") << u"insecure"_s << QString();
    QTest::newRow("file scheme payload address") << u"filescheme"_s << QString();
}

void TestUpdateFrm::failedStepLeavesInstalledFilesUnchanged()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);

    const QByteArray a = "new a";
    const QByteArray second = QByteArray(3000, 'x');
    const QByteArray programme = "new programme";
    // Three entries: a.dll arrives fine, then comes the second file, which most rows break, then
    // the main programme, which rows starting with "main" break instead.
    QString first = u"files/a.dll;a.dll;"_s + QString::fromLatin1(sha(a));
    QString secondEntry = u"files/second.dat;sub\\second.dat"_s;
    QString mainEntry = u"bin/dorvika;dorvika;"_s + QString::fromLatin1(sha(programme));
    m_server->setBody(u"/dl/files/a.dll"_s, a);
    m_server->setBody(u"/dl/files/second.dat"_s, second);
    m_server->setBody(u"/dl/bin/dorvika"_s, programme);

    HttpTestServer::Response broken;
    broken.body = second;
    // For 404 the entry names a path the server does not have.
    if (failure == u"404"_s)
        secondEntry = u"files/missing.dat;sub\\second.dat"_s;
    else if (failure == u"500"_s)
        broken.status = 500;
    else if (failure == u"truncated"_s)
        broken.cutAfter = 1000;
    else if (failure == u"stalled"_s) {
        broken.stallAfter = 1000;
        m_timeoutMs = 1000;
    }
    // Only these three rows replace the second file's response; the rest serve it normally and
    // break the entry line instead.
    if (failure == u"500"_s || failure == u"truncated"_s || failure == u"stalled"_s)
        m_server->setResponse(u"/dl/files/second.dat"_s, broken);
    if (failure == u"hash"_s)
        secondEntry += u";"_s + QString::fromLatin1(sha("something else"));
    if (failure == u"badhash"_s)
        secondEntry += u";1234"_s;
    if (failure == u"escape"_s)
        secondEntry = u"files/second.dat;sub\\..\\..\\escaped.dat"_s;
    if (failure == u"absolute"_s)
        secondEntry = u"files/second.dat;/tmp/escaped.dat"_s;
    if (failure == u"nolocal"_s)
        secondEntry = u"files/second.dat"_s;
    if (failure == u"resource"_s)
        secondEntry = u"files/second.dat;:/kacak.dat"_s;
    if (failure == u"resourcerelative"_s)
        secondEntry = u"files/second.dat;:kacak.dat"_s;
    if (failure == u"running"_s)
        secondEntry = u"files/second.dat;dorvika;"_s + QString::fromLatin1(sha(second));
    if (failure == u"suite"_s)
        secondEntry = u"files/second.dat;Brevana"_s;
    if (failure == u"executable"_s) {
        // A script marked executable for its owner. It is taken into a new m_before, so its
        // presence is not counted as a change.
        const QString tool = m_dir->filePath(u"yardimci.sh"_s);
        writeFile(tool, "#!/bin/sh\n");
        QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner);
        m_before = snapshot(m_dir->path());
        secondEntry = u"files/second.dat;yardimci.sh"_s;
    }
    if (failure == u"unwritable"_s) {
        // The new snapshot leaves the folder out, since snapshot() lists files only.
        QDir(m_dir->path()).mkpath(u"sub/second.dat"_s); // a folder where the file should go
        m_before = snapshot(m_dir->path());
    }
    if (failure == u"mainnohash"_s)
        mainEntry = u"bin/dorvika;dorvika"_s;
    if (failure == u"mainhash"_s)
        mainEntry = u"bin/dorvika;dorvika;"_s + QString::fromLatin1(sha("tampered"));
    if (failure == u"main404"_s)
        mainEntry = u"bin/absent;dorvika;"_s + QString::fromLatin1(sha(programme));
    // When the main entry breaks, both payload files install before the failure.
    const bool mainFails = failure.startsWith(u"main"_s);
    QString text = versionFile({first, secondEntry}, mainEntry);
    const bool badSite = failure == u"insecure"_s || failure == u"filescheme"_s;
    // SiteRoot is rewritten to plain http on another host, or to a file URL into the programme
    // folder. Either address is refused before any payload is fetched.
    if (badSite)
        text.replace(m_server->baseUrl() + u"/dl/"_s, failure == u"insecure"_s
                                                          ? u"http://192.0.2.1/dl/"_s
                                                          : u"file://"_s + m_dir->path() + u"/"_s);
    m_server->setBody(u"/update/dorvika.xml"_s, text.toUtf8());

    auto window = makeWindow();
    QVERIFY(window->GetUpdateEp());
    // The window runs its own steps on the 5 ms timer; waitForEnd returns when the close button
    // shows.
    QVERIFY(waitForEnd(*window));

    // The sequence stopped and says so; the window can be closed.
    QVERIFY(!window->findChild<QPushButton*>(u"btnCancel"_s)->isHidden());
    QVERIFY(!window->findChild<QLabel*>(u"LDosya"_s)->text().isEmpty());
    QCOMPARE(m_terminated, 0);
    QVERIFY(m_launched.isEmpty());
    // No file operation at all: the swap never started.
    QVERIFY(m_files->calls.isEmpty());
    // Only a wrong main hash means the programme was downloaded and then refused; every other row
    // stops before asking for it.
    QVERIFY(!m_server->requests().contains(u"/dl/bin/dorvika"_s) || failure == u"mainhash"_s);
    if (message.isEmpty()) {
        QVERIFY(platform::MessageBox::shown().isEmpty());
        // Transfer failures leave Cancel in the log instead of a box.
        QVERIFY2(window->log().contains(u"Cancel"_s), qPrintable(window->log()));
    } else {
        QCOMPARE(platform::MessageBox::shown().size(), 1);
        QVERIFY2(platform::MessageBox::lastText().contains(message),
                 qPrintable(platform::MessageBox::lastText()));
    }

    // Installed files unchanged, except the payload files that arrived complete before the failure.
    Snapshot expected = m_before;
    // a.dll came complete before the failure and stays installed, unless the site address itself
    // was refused.
    if (!badSite)
        expected.insert(u"a.dll"_s, a);
    else
        QVERIFY(window->log().contains(u"Güvenli olmayan adres"_s));
    if (mainFails)
        expected.insert(u"sub/second.dat"_s, second);
    QCOMPARE(snapshot(m_dir->path()), expected);
    // None of the escape attempts wrote a file outside: not beside the temporary folder, not in
    // /tmp, not in the working folder.
    QVERIFY(!QFile::exists(QFileInfo(m_dir->path()).absolutePath() + u"/escaped.dat"_s));
    QVERIFY(!QFile::exists(u"/tmp/escaped.dat"_s));
    QVERIFY(!QFile::exists(u"kacak.dat"_s));
}

void TestUpdateFrm::swapRollsBack_data()
{
    QTest::addColumn<int>("failRename");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("message");
    // Shared by rows 2 and 3: the move fails, and the rollback rename of .BAK back to dorvika is
    // attempted.
    const QStringList moved{u"chmod dorvika.new"_s, u"rename dorvika dorvika.BAK"_s,
                            u"rename dorvika.new dorvika"_s, u"rename dorvika.BAK dorvika"_s};
    // With the backup rename failing, no other rename is tried.
    QTest::newRow("backup rename fails")
        << 1 << QStringList{u"chmod dorvika.new"_s, u"rename dorvika dorvika.BAK"_s} << u"yedeklenemedi"_s;
    QTest::newRow("move of the new programme fails") << 2 << moved << u"Eski program geri yüklendi"_s;
    QTest::newRow("move and rollback fail") << 3 << moved << u"geri yüklenemedi. Yedek: "_s;
}

void TestUpdateFrm::swapRollsBack()
{
    QFETCH(int, failRename);
    QFETCH(QStringList, calls);
    QFETCH(QString, message);
    m_files->failRename = failRename;
    const QByteArray programme = "new programme";
    m_server->setBody(u"/dl/bin/dorvika"_s, programme);
    // No payload files, only the hashed main programme, so the sequence goes straight to the swap.
    m_server->setBody(
        u"/update/dorvika.xml"_s,
        versionFile({}, u"bin/dorvika;dorvika;"_s + QString::fromLatin1(sha(programme))).toUtf8());

    auto window = makeWindow();
    QVERIFY(window->GetUpdateEp());
    QVERIFY(waitForEnd(*window));
    QCOMPARE(m_files->calls, calls);
    // A failed swap neither restarts nor ends the process.
    QVERIFY(m_launched.isEmpty());
    QCOMPARE(m_terminated, 0);
    QVERIFY2(platform::MessageBox::lastText().contains(message),
             qPrintable(platform::MessageBox::lastText()));
    QVERIFY(!window->findChild<QPushButton*>(u"btnCancel"_s)->isHidden());
    const Snapshot after = snapshot(m_dir->path());
    if (failRename == 3) {
        // Nothing could be put back: the old programme is kept as the backup, never deleted.
        QVERIFY(!after.contains(u"dorvika"_s));
        QCOMPARE(after.value(u"dorvika.BAK"_s), QByteArray("old programme"));
        return;
    }
    // Rows 1 and 2 end with the old programme in place and no backup left.
    QCOMPARE(after.value(u"dorvika"_s), QByteArray("old programme"));
    QVERIFY(!after.contains(u"dorvika.BAK"_s));
}

void TestUpdateFrm::withoutMainProgrammeWindowCloses_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::newRow("payload files only") << true;
    QTest::newRow("nothing listed") << false;
}

void TestUpdateFrm::withoutMainProgrammeWindowCloses()
{
    QFETCH(bool, withFiles);
    m_server->setBody(u"/dl/k/afis.png"_s, "picture");
    m_server->setBody(
        u"/update/dorvika.xml"_s,
        versionFile(withFiles ? QStringList{u"k/afis.png;images\\afis.png"_s} : QStringList{}, {}).toUtf8());
    auto window = makeWindow();
    QVERIFY(window->GetUpdateEp());
    QVERIFY(waitForEnd(*window));
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(window->InenDosya, 9992);
    QVERIFY(m_files->calls.isEmpty());
    QCOMPARE(m_terminated, 0);
    // value() gives an empty array for an absent file, which the nothing-listed row expects.
    QCOMPARE(snapshot(m_dir->path()).value(u"images/afis.png"_s),
             withFiles ? QByteArray("picture") : QByteArray());
}

void TestUpdateFrm::closingStopsStalledTransfer()
{
    HttpTestServer::Response stalled;
    stalled.body = QByteArray(4000, 's');
    stalled.stallAfter = 100;
    // The payload stalls after 100 of 4000 bytes. A 60 s file timeout keeps the window from giving
    // up by itself, so only reject() can end the transfer.
    m_server->setResponse(u"/dl/a.dll"_s, stalled);
    // One entry without a hash and no main programme; its remote name resolves under /dl/.
    m_server->setBody(u"/update/dorvika.xml"_s, versionFile({u"a.dll;a.dll"_s}, {}).toUtf8());
    auto env = environment();
    env.timings.fileTimeoutMs = 60000;
    TUpdateFrm window(nullptr, env);
    window.AUrl = m_server->baseUrl() + u"/update/dorvika.xml"_s;
    QVERIFY(window.GetUpdateEp());
    QVERIFY(QTest::qWaitFor([&] { return m_server->requests().contains(u"/dl/a.dll"_s); }, 3000));
    // A short wait lets the first bytes arrive, so the transfer is under way.
    QTest::qWait(50);
    QCOMPARE(window.downloadState(), app::dsBusy);
    window.reject();
    // reject() cancels at once, not on a later event.
    QCOMPARE(window.downloadState(), app::dsCanceled);
    QTest::qWait(30);
    // The partly received a.dll never replaced the installed one.
    QCOMPARE(snapshot(m_dir->path()), m_before);
}

void TestUpdateFrm::progressProperties()
{
    TUpdateFrm window(nullptr, environment());
    window.show();
    auto* position = window.findChild<QLabel*>(u"LPosition"_s);
    // After Execute() the maximum is 1, as 100 % at progress 1 shows.
    window.Execute();
    window.setIntProgress(1);
    QCOMPARE(position->text(), u"100 %"_s);
    // Positions beyond the maximum are held at it: 2 of 1 still shows 100 % and reads back as 1.
    window.setIntProgress(2);
    QCOMPARE(position->text(), u"100 %"_s);
    QCOMPARE(window.IntProgress(), 1);
    window.setMaximum(8);
    window.setIntProgress(1); // 12.5 rounds to the even neighbour
    QCOMPARE(position->text(), u"12 %"_s);
    window.setProgress(u"Yükleniyor"_s);
    QCOMPARE(position->text(), u"Yükleniyor"_s);
    // "Disconnected." clears the label instead of being shown.
    window.setProgress(u"Disconnected."_s);
    QVERIFY(position->text().isEmpty());
    window.hide();

    // Bytes are shown in Kb with dot thousands and comma decimals, the total first. 12288 bytes
    // are 12,00 Kb, and an unknown total of -1 shows as 0,00.
    QCOMPARE(TUpdateFrm::transferStatusText(12288, -1), u"Yükleniyor: 0,00 >> 12,00 Kb"_s);
    // 1536000 bytes received of 2048000 show as 1.500,00 after 2.000,00.
    QCOMPARE(TUpdateFrm::transferStatusText(1536000, 2048000), u"Yükleniyor: 2.000,00 >> 1.500,00 Kb"_s);
}

// ---- the start-up entry ------------------------------------------------------------------------

void TestUpdateFrm::startupCheckShowsWindowAndChecksAgain()
{
    // The setting holds the server address with a trailing slash and a newline. Requests below
    // still go to /update/..., so both are dropped.
    writeFile(m_dir->filePath(app::UpdateServerFileName), (m_server->baseUrl() + u"/\n"_s).toUtf8());
    m_server->setBody(u"/dl/k/a.txt"_s, "payload");
    m_server->setBody(u"/update/dorvika.xml"_s, versionFile({u"k/a.txt;a.txt"_s}, {}, 5).toUtf8());
    QTimer guard; // never hang the suite on a modal window
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] {
        if (auto* w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(8000);
    // Installed version 1 against 5 offered: runUpdateCheck opens the modal window and returns
    // only when it closes.
    app::runUpdateCheck(nullptr, app::UpdateTarget::dorvika(), 1, environment());
    // Still active means the window closed by itself, not through the guard.
    QVERIFY(guard.isActive());
    // The version file is fetched twice, by the check and again when the window shows, then the
    // one payload.
    QCOMPARE(m_server->requests(),
             (QStringList{u"/update/dorvika.xml"_s, u"/update/dorvika.xml"_s, u"/dl/k/a.txt"_s}));
    QCOMPARE(snapshot(m_dir->path()).value(u"a.txt"_s), QByteArray("payload"));
}

void TestUpdateFrm::startupCheckUpToDateShowsNothing()
{
    writeFile(m_dir->filePath(app::UpdateServerFileName), m_server->baseUrl().toUtf8());
    // The campaign target's version file on the server and its local copy both hold version 1.
    m_server->setBody(u"/telmarin/kampanya.xml"_s, "[Update]\r\nVersiyon=1\r\n");
    const app::UpdateEnvironment env = environment();
    writeFile(m_dir->filePath(u"kampanya.xml"_s), "[Update]\r\nVersiyon=1\r\n");
    // checkForUpdates returns true here whether or not a window was needed.
    QVERIFY(app::checkForUpdates(nullptr, app::UpdateTarget::telmarinCampaign(), env));
    QCOMPARE(m_server->requests(), QStringList{u"/telmarin/kampanya.xml"_s}); // no window, no second fetch

    // Without a local copy the installed number is 0: the window is shown, checks again and,
    // with nothing listed, closes by itself.
    QVERIFY(QFile::remove(m_dir->filePath(u"kampanya.xml"_s)));
    QVERIFY(app::checkForUpdates(nullptr, app::UpdateTarget::telmarinCampaign(), env));
    // Three requests in all: the first check, then this one and its repeat when the window shows.
    QCOMPARE(m_server->requests().size(), 3);
    QVERIFY(m_files->calls.isEmpty());
}

void TestUpdateFrm::failedCheckOnShowLeavesClosableWindow()
{
    writeFile(m_dir->filePath(app::UpdateServerFileName), m_server->baseUrl().toUtf8());
    m_server->setBody(u"/dl/a.dll"_s, "new a");
    m_server->setBody(u"/update/dorvika.xml"_s, versionFile({u"a.dll;a.dll"_s}, {}).toUtf8());
    // requested fires once per request. At the second, the check repeated on show, the version
    // file turns into a 500 reply.
    connect(m_server.get(), &HttpTestServer::requested, this, [this](const QString&) {
        if (m_server->requests().size() == 2) // the check repeated when the window shows
            m_server->setBody(u"/update/dorvika.xml"_s, "gone", 500);
    });
    QString shownText;
    QTimer poll;
    // Every 20 ms the modal update window is closed as soon as its close button shows, keeping the
    // text it displayed.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* window = qobject_cast<TUpdateFrm*>(QApplication::activeModalWidget());
        if (window && !window->findChild<QPushButton*>(u"btnCancel"_s)->isHidden()) {
            shownText = window->findChild<QLabel*>(u"LDosya"_s)->text();
            window->findChild<QPushButton*>(u"btnCancel"_s)->click();
        }
    });
    poll.start(20);
    const CloseButtonTexts shownTexts;
    const Snapshot before = snapshot(m_dir->path());
    QVERIFY(app::checkForUpdates(nullptr, app::UpdateTarget::dorvika(), environment()));
    QVERIFY(shownText.startsWith(u"Web sitesine bağlanılamıyor!"_s));
    // A failed check page is no broken download: the sequence's own refusal never comes up.
    QCOMPARE(shownTexts.texts.size(), 1);
    QVERIFY(shownTexts.texts.constFirst().startsWith(u"Web sitesine bağlanılamıyor!"_s));
    // Only the two checks: no payload was asked for after the failed one.
    QCOMPARE(m_server->requests(), (QStringList{u"/update/dorvika.xml"_s, u"/update/dorvika.xml"_s}));
    QCOMPARE(snapshot(m_dir->path()), before);
}

// The refusal on show named the version file's address, which has no blank to wrap at, and ran
// to five lines in a window of three: the text was cut off.
void TestUpdateFrm::refusalTextIsShownWhole()
{
    const QString folder = u"/guncelleme-dosyalari/alt-klasor"_s;
    // A long folder makes the address longer, and that address appears in the refusal text with no
    // blank to break it at.
    writeFile(m_dir->filePath(app::UpdateServerFileName), (m_server->baseUrl() + folder).toUtf8());
    m_server->setBody(folder + u"/update/dorvika.xml"_s, versionFile({u"a.dll;a.dll"_s}, {}).toUtf8());
    connect(m_server.get(), &HttpTestServer::requested, this, [&](const QString&) {
        if (m_server->requests().size() == 2) // checked again on show: no values this time
            m_server->setBody(folder + u"/update/dorvika.xml"_s, "[Update]\r\nVersiyon=0\r\n");
    });
    QString text;
    int widest = 0, width = 0, needed = 0, height = 0, windowWidth = 0, screenWidth = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* window = qobject_cast<TUpdateFrm*>(QApplication::activeModalWidget());
        if (!window || window->findChild<QPushButton*>(u"btnCancel"_s)->isHidden())
            return;
        // Stopped first, so the measurement runs once even if processEvents below lets the timer
        // fire again.
        poll.stop();
        QCoreApplication::processEvents(); // the layout settles
        const auto* label = window->findChild<QLabel*>(u"LDosya"_s);
        text = label->text();
        // Setting UPDATE_WINDOW_SHOT saves a picture of the window to that path.
        if (!qEnvironmentVariableIsEmpty("UPDATE_WINDOW_SHOT"))
            window->grab().save(qEnvironmentVariable("UPDATE_WINDOW_SHOT"));
        const QFontMetrics metrics(label->font());
        // The widest blank-separated word must fit the label's content width, or it would be cut
        // rather than wrapped.
        for (const QString& word : text.split(QRegularExpression(u"\\s+"_s)))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        width = label->contentsRect().width();
        // heightForWidth gives the height the wrapped text needs at the label's current width; it
        // must not exceed the height the label got.
        needed = label->heightForWidth(label->width());
        height = label->height();
        windowWidth = window->frameGeometry().width();
        screenWidth = window->screen()->availableGeometry().width();
        window->findChild<QPushButton*>(u"btnCancel"_s)->click();
    });
    poll.start(20);
    QVERIFY(app::checkForUpdates(nullptr, app::UpdateTarget::dorvika(), environment()));
    QVERIFY2(text.contains(folder), qPrintable(text));
    QVERIFY2(widest <= width, qPrintable(u"widest word %1 > %2"_s.arg(widest).arg(width)));
    QVERIFY2(needed <= height, qPrintable(u"text needs %1 > %2"_s.arg(needed).arg(height)));
    QVERIFY(windowWidth <= screenWidth);
}

void TestUpdateFrm::unreadableLocalCopySkipsCheck()
{
    // A version that is not a number stops the check before any request, with one message box that
    // quotes it.
    writeFile(m_dir->filePath(u"dorvika.xml"_s), "[Update]\r\nVersiyon=abc\r\n");
    writeFile(m_dir->filePath(app::UpdateServerFileName), m_server->baseUrl().toUtf8());
    QVERIFY(!app::checkForUpdates(nullptr, app::UpdateTarget::dorvika(), environment()));
    QCOMPARE(platform::MessageBox::shown().size(), 1);
    QVERIFY(platform::MessageBox::lastText().contains(u"abc"_s));
    QVERIFY(m_server->requests().isEmpty());
}

void TestUpdateFrm::updateServerSetting()
{
    // No setting file in the folder: the built-in default address.
    QCOMPARE(app::updateServer(m_dir->path()), app::DefaultUpdateServer);
    // Blank lines, surrounding spaces and a trailing slash are all dropped from the address.
    writeFile(m_dir->filePath(app::UpdateServerFileName), "\r\n  https://guncelleme.okul.example/  \r\n");
    QCOMPARE(app::updateServer(m_dir->path()), u"https://guncelleme.okul.example"_s);
    // Each target pairs a remote path on the server with a local file name in the programme
    // folder.
    QCOMPARE(app::UpdateTarget::brevana().remotePath, u"/update/brevanavrx.xml"_s);
    QCOMPARE(app::UpdateTarget::telmarin().localFileName, u"telmarin.xml"_s);
}

QTEST_MAIN(TestUpdateFrm)
#include "TestUpdateFrm.moc"
