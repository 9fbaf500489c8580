/*
 * Drives CatalogueSync and the remote reader against a shared database server and a local HTTP
 * file server, then checks the local tables, the book folder and the log. Each test gets a new
 * temporary programme folder, local database and HTTP server from init; run builds a sync
 * environment from them, starts the sync, waits for finished and keeps the log lines and error
 * text. AdminSession opens a second account on the same server to change rows, take table locks
 * and kill the reader's connection, and cleanup restores the one row a test changes.
 * localCatalogue snapshots every local table and book file so a failed run can be shown to change
 * nothing.
 */
#include "telmarin/catalogue/CatalogueSync.h"

#include "telmarin/CatalogueSchema.h"
#include "MariaDbTestServer.h"
#include "data/Database.h"
#include "data/Query.h"
#include "platform/HttpTransport.h"
#include "support/http/HttpTestServer.h"
#include "telmarin/catalogue/LocalCatalogueStore.h"
#include "telmarin/catalogue/server/CatalogueServerReader.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using telmarin::CatalogueSync;
using testsupport::HttpTestServer;

namespace {

// An unreadable or missing file gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A session of the account that may change the fixture, open for as long as the object lives:
/// a table lock it takes is held until then.
class AdminSession final
{
public:
    // Every instance uses the one connection name from name(), so the tests keep at most one alive
    // at a time.
    explicit AdminSession(const telmarin::RemoteConnection& c)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QMYSQL"_s, name());
        db.setHostName(c.settings.CatalogueServer);
        db.setPort(c.settings.CataloguePort);
        db.setDatabaseName(c.settings.CatalogueDatabase);
        db.setUserName(c.settings.CatalogueUser);
        db.setPassword(c.password);
        // A failed open is only logged; exec and value then fail on the closed connection.
        if (!db.open())
            qWarning("admin session: %s", qPrintable(db.lastError().text()));
    }
    ~AdminSession()
    {
        // Closed and its handle dropped before removeDatabase, which expects no copy of the
        // connection still in use.
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    AdminSession(const AdminSession&) = delete;
    AdminSession& operator=(const AdminSession&) = delete;

    bool exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        if (q.exec(sql))
            return true;
        qWarning("admin session: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    /// The first column of the first row, or a null value.
    QVariant value(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        // A failed query or an empty result both give a null QVariant, which toInt turns into 0.
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    static QString name() { return u"yonetim"_s; }
};

} // namespace

class TestCatalogueSync final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void remoteReadKeepsTextsNullsAndDecimals();
    void remoteErrorsNameNoSecret_data();
    void remoteErrorsNameNoSecret();
    void firstRunFillsTablesAndFiles();
    void secondRunFetchesNoExistingFileAndUpdatesRows();
    void refreshAllReplacesFilesByteExact();
    void failedTransfersKeepGoodFiles();
    void stopDuringFirstBookStoresOneBook();
    void remoteErrorLeavesLocalTablesUntouched();
    void emptyCatalogueCompletesAtOnce();
    void existingCodeIsUpdatedNotDuplicated();
    void connectionCutDuringTheReadChangesNothingLocally();
    void serverThatStopsAnsweringEndsTheRunAtItsTimeOut();

private:
    CatalogueSync::Outcome run(bool refreshExisting, const QString& database = u"katalog"_s,
                               std::function<void(CatalogueSync&)> onFirstRequest = {});
    int rowCount(const QString& table);
    QVariant value(const QString& sql, const db::Params& params = {});
    void adminExec(const QString& sql);
    void serveDefaultFiles();
    QStringList localCatalogue();
    int readerWaitingForLock(AdminSession& admin);

    MariaDbTestServer m_mariadb;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<HttpTestServer> m_http;
    QStringList m_log;
    // Both time-outs go back to these defaults in init; the tests that change them do so before
    // calling run.
    int m_fileTimeoutMs = 5000;
    int m_readTimeoutSeconds = 10;
    QString m_errorText; // of the last run
};

void TestCatalogueSync::initTestCase()
{
    // The server's reads straight from their library (the programme loads them from a module).
    telmarin::setRemoteCatalogueReader(&telmarin::catalogueServerReader);
    m_mariadb = MariaDbTestServer::fromEnvironment();
    if (!m_mariadb.error.isEmpty())
        QFAIL(qPrintable(m_mariadb.error));
}

void TestCatalogueSync::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<db::Database>();
    // Opened in the Data folder of the new temporary directory, so each test starts from its own
    // local database.
    m_db->open(m_dir->filePath(u"Data"_s), u"telmarin.db"_s, testsupport::catalogueTables());
    m_http = std::make_unique<HttpTestServer>();
    QVERIFY(m_http->start());
    serveDefaultFiles();
    m_log.clear();
    m_fileTimeoutMs = 5000;
    m_readTimeoutSeconds = 10;
}

void TestCatalogueSync::cleanup()
{
    // Undo what a test changed on the shared server.
    adminExec(u"UPDATE kitaplar SET urun_Ad = 'KÜÇÜK İŞÇİ ĞÜŞÖ' WHERE Urun_Kod = 'K001'"_s);
    m_http.reset();
    m_db.reset();
    m_dir.reset();
}

void TestCatalogueSync::serveDefaultFiles()
{
    // Eight bodies for three codes: every file of K001 and K003, and two of K002.
    m_http->setBody(u"/pirvek/K001.rtf"_s, "{\\rtf1 K001}");
    m_http->setBody(u"/pirvek/K001.jpg"_s, "jpg-K001");
    m_http->setBody(u"/pirvek/K001.zip"_s, "zip-K001");
    m_http->setBody(u"/pirvek/K002.rtf"_s, "{\\rtf1 K002}");
    m_http->setBody(u"/pirvek/K002.jpg"_s, "jpg-K002");
    // K002 has no archive on the server.
    m_http->setBody(u"/pirvek/K003.rtf"_s, "{\\rtf1 K003}");
    m_http->setBody(u"/pirvek/K003.jpg"_s, "jpg-K003");
    m_http->setBody(u"/pirvek/K003.zip"_s, "zip-K003");
}

CatalogueSync::Outcome TestCatalogueSync::run(bool refreshExisting, const QString& database,
                                              std::function<void(CatalogueSync&)> onFirstRequest)
{
    telmarin::CatalogueSyncEnvironment env;
    env.database = m_db.get();
    env.programDir = m_dir->path();
    // The reader account for the given database, so a test can point a run at another database.
    env.connection = m_mariadb.reader(database);
    env.connection.settings.CatalogueFileRoot = m_http->baseUrl() + u'/';
    env.connection.readTimeoutSeconds = m_readTimeoutSeconds;
    // A new transport for every run.
    env.transport = std::make_shared<platform::NetworkHttpTransport>();
    env.fileTimeoutMs = m_fileTimeoutMs;
    CatalogueSync sync(env);
    sync.setRefreshExisting(refreshExisting);
    connect(&sync, &CatalogueSync::logLine, this, [this](const QString& line) { m_log << line; });
    QMetaObject::Connection hook;
    // The hook disconnects itself on its first call, so the callback runs once, on the first file
    // request; the lambda holds hook by reference, so by then it sees the handle assigned here.
    if (onFirstRequest)
        hook = connect(m_http.get(), &HttpTestServer::requested, this, [&, onFirstRequest] {
            disconnect(hook);
            onFirstRequest(sync);
        });
    QSignalSpy finished(&sync, &CatalogueSync::finished);
    sync.start();
    // A run that does not finish in 60 s only warns; its outcome at that moment is still returned.
    if (!finished.wait(60000))
        qWarning("catalogue run did not finish");
    // Also covers a run that made no request, where the hook is still connected.
    disconnect(hook);
    // Kept because sync is destroyed when run returns.
    m_errorText = sync.errorText();
    return sync.outcome();
}

int TestCatalogueSync::rowCount(const QString& table)
{
    // Gives 0 when the count query yields no row, since value returns a null QVariant then.
    return value(u"SELECT COUNT(*) FROM \""_s + table + u'"').toInt();
}

QVariant TestCatalogueSync::value(const QString& sql, const db::Params& params)
{
    db::Query q(*m_db);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    // Only the first column of the first row; null when there are no rows.
    return q.recordCount() > 0 ? q.valueAt(0, 0) : QVariant();
}

void TestCatalogueSync::adminExec(const QString& sql)
{
    // Each call opens its own admin session and closes it on return.
    AdminSession admin(m_mariadb.admin());
    QVERIFY(admin.exec(sql));
}

QStringList TestCatalogueSync::localCatalogue()
{
    QStringList lines;
    // Five tables in a fixed order, rows by rowid, each row as "table|value|value…"; then each
    // file of the book folder, hidden ones included, as "name=hex bytes". Two snapshots are equal
    // only if no row or file byte changed and no file was added or removed.
    for (const char* table : {"kitaplar", "Bayi", "Brans", "Kitapsetleri", "GunHafta"}) {
        db::Query q(*m_db);
        q.setSql(u"SELECT * FROM \""_s + QLatin1StringView(table) + u"\" ORDER BY rowid"_s);
        q.open();
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList values{QLatin1StringView(table)};
            for (int c = 0; c < q.fieldCount(); ++c)
                values << q.valueAt(r, c).toString();
            lines << values.join(u'|');
        }
    }
    const QDir folder(m_dir->filePath(u"kitaplar"_s));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        lines << name + u'=' + QString::fromLatin1(fileBytes(folder.filePath(name)).toHex());
    return lines;
}

int TestCatalogueSync::readerWaitingForLock(AdminSession& admin)
{
    // The process id of a reader session waiting on a lock, or 0 when there is none yet.
    return admin
        .value(u"SELECT ID FROM information_schema.PROCESSLIST WHERE USER = 'okur' AND STATE LIKE '%lock%'"_s)
        .toInt();
}

void TestCatalogueSync::remoteReadKeepsTextsNullsAndDecimals()
{
    // Read straight from the server, without the sync or the local tables.
    const telmarin::RemoteCatalogue c = telmarin::readRemoteCatalogue(m_mariadb.reader());
    QCOMPARE(c.books.rows.size(), size_t(5));
    const auto column = [](const char* name) { return size_t(telmarin::bookColumn(QString::fromLatin1(name))); };
    const auto& k001 = c.books.rows[0];
    QCOMPARE(k001[column("Urun_Kod")].toString(), u"K001"_s);
    QCOMPARE(k001[column("urun_Ad")].toString(), u"KÜÇÜK İŞÇİ ĞÜŞÖ"_s);
    // Decimals come back as text with their scale, 12.50 and not 12.5.
    QCOMPARE(k001[column("Fiyat")].toString(), u"12.50"_s);
    QCOMPARE(k001[column("SayfaSay")].toString(), u"96"_s);
    const auto& k002 = c.books.rows[1];
    QCOMPARE(k002[column("urun_Ad")].toString(), u"D'ARTAGNAN'IN MACERALARI"_s);
    // Null values stay null, not empty text or 0.
    QVERIFY(k002[column("Fiyat")].isNull());
    QVERIFY(k002[column("SayfaSay")].isNull());
    QCOMPARE(c.lookupTables.size(), size_t(4));
    QCOMPARE(c.lookupTables[0].rows.size(), size_t(3)); // dealers
    // A 120-character text of a non-ASCII letter comes through whole.
    QCOMPARE(c.lookupTables[2].rows[0][1].toString(), QString(120, u'ş'));
    QCOMPARE(telmarin::countRemoteBooks(m_mariadb.reader()), 5);
}

void TestCatalogueSync::remoteErrorsNameNoSecret_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("portShift");
    QTest::addColumn<QString>("expected");
    // Each case has its own expected text: the server's error number for a bad password, a connect
    // failure for a closed port, and the table name for a database lacking GunHafta.
    QTest::newRow("wrong password") << u"katalog"_s << u"yanlis-parola-123"_s << 0 << u"1045"_s;
    QTest::newRow("closed port") << u"katalog"_s << u"okur-test-parolasi"_s << 1 << u"bağlanılamadı"_s;
    QTest::newRow("table missing on the server") << u"katalog_eksik"_s << u"okur-test-parolasi"_s << 0
                                                 << u"GunHafta tablosu okunamadı"_s;
}

void TestCatalogueSync::remoteErrorsNameNoSecret()
{
    QFETCH(QString, database);
    QFETCH(QString, password);
    QFETCH(int, portShift);
    QFETCH(QString, expected);
    telmarin::RemoteConnection c = m_mariadb.reader(database);
    c.password = password;
    c.settings.CataloguePort += portShift;
    // result() blocks until the asynchronous read ends.
    const auto outcome = telmarin::readRemoteCatalogueAsync(c).result();
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error.contains(expected), qPrintable(outcome.error));
    // Neither the password nor the user name may appear in the error.
    QVERIFY(!outcome.error.contains(password));
    QVERIFY(!outcome.error.contains(u"okur"_s)); // the driver's "user@host" text stays off the screen
}

void TestCatalogueSync::firstRunFillsTablesAndFiles()
{
    QCOMPARE(run(false), CatalogueSync::Outcome::Completed);
    // Tables: one local row per remote row.
    QCOMPARE(rowCount(u"Bayi"_s), 3);
    QCOMPARE(rowCount(u"Brans"_s), 2);
    QCOMPARE(rowCount(u"Kitapsetleri"_s), 2);
    QCOMPARE(rowCount(u"GunHafta"_s), 2);
    QCOMPARE(value(u"SELECT Adresi1 FROM Bayi WHERE FirmaAd = 'Işık Kitabevi'"_s).toString(), u"Çarşı Cad. No 5"_s);
    QCOMPARE(value(u"SELECT Sehir FROM Bayi WHERE FirmaAd = 'Işık Kitabevi'"_s).toString(), u"İSTANBUL"_s);
    QCOMPARE(value(u"SELECT COALESCE(KOD, '') FROM Bayi LIMIT 1"_s).toString(), QString());
    QCOMPARE(value(u"SELECT ACK FROM Kitapsetleri WHERE KOD = 'S1'"_s).toString(), QString(100, u'ş'));
    // Books: the two invalid codes are skipped, the rest stored with their values.
    QCOMPARE(rowCount(u"kitaplar"_s), 3);
    QCOMPARE(value(u"SELECT Fiyat FROM kitaplar WHERE Urun_Kod = 'K001'"_s).toDouble(), 12.5);
    QCOMPARE(value(u"SELECT urun_Ad FROM kitaplar WHERE Urun_Kod = 'K001'"_s).toString(), u"KÜÇÜK İŞÇİ ĞÜŞÖ"_s);
    QVERIFY(value(u"SELECT Fiyat FROM kitaplar WHERE Urun_Kod = 'K002'"_s).isNull());
    QCOMPARE(value(u"SELECT SayfaSay FROM kitaplar WHERE Urun_Kod = 'K002'"_s).toString(), QString());
    QCOMPARE(value(u"SELECT DCevapA FROM kitaplar WHERE Urun_Kod = 'K002'"_s).toString(),
             u"ABCDEABCDEABCDEABCDEABCDE"_s);
    // Files: bytes as served; the missing archive is a logged failure.
    const QString folder = QDir(m_dir->path()).filePath(u"kitaplar"_s);
    QCOMPARE(fileBytes(folder + u"/K001.rtf"_s), QByteArray("{\\rtf1 K001}"));
    QCOMPARE(fileBytes(folder + u"/K003.zip"_s), QByteArray("zip-K003"));
    QVERIFY(!QFile::exists(folder + u"/K002.zip"_s));
    // Each log line joins a prefix and the file's native path: one line per success and one per
    // failure.
    QVERIFY(m_log.contains(u"Başarılı :"_s + QDir::toNativeSeparators(folder + u"/K001.rtf"_s)));
    QVERIFY(m_log.contains(u"HATA :"_s + QDir::toNativeSeparators(folder + u"/K002.zip"_s)));
    QCOMPARE(m_log.filter(u"Geçersiz kitap kodu"_s).size(), 2);
    // Nothing was written beside the book folder by "../evil".
    QVERIFY(!QFile::exists(m_dir->filePath(u"evil.rtf"_s)));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 0);
    QVERIFY(!m_http->requests().join(u' ').contains(u"evil"_s));
    // Each of the three valid books asks for three files, K002's missing archive included: 3 × 3 =
    // 9.
    QCOMPARE(m_http->requests().size(), 9); // three books, three files each
}

void TestCatalogueSync::secondRunFetchesNoExistingFileAndUpdatesRows()
{
    QCOMPARE(run(false), CatalogueSync::Outcome::Completed);
    const int firstRequests = int(m_http->requests().size());
    // Changed on the server between runs; cleanup puts it back.
    adminExec(u"UPDATE kitaplar SET urun_Ad = 'YENİ BAŞLIK' WHERE Urun_Kod = 'K001'"_s);
    QCOMPARE(run(false), CatalogueSync::Outcome::Completed);
    // With refresh off, books already stored get no transfers, not even K002 whose archive is
    // still missing locally.
    QCOMPARE(int(m_http->requests().size()), firstRequests); // no file asked for again
    QCOMPARE(rowCount(u"kitaplar"_s), 3);
    QCOMPARE(rowCount(u"Bayi"_s), 3);
    QCOMPARE(value(u"SELECT urun_Ad FROM kitaplar WHERE Urun_Kod = 'K001'"_s).toString(), u"YENİ BAŞLIK"_s);
}

void TestCatalogueSync::refreshAllReplacesFilesByteExact()
{
    QCOMPARE(run(false), CatalogueSync::Outcome::Completed);
    // Bytes with embedded zeros; the explicit length 16 covers the 15 written bytes and the
    // literal's closing zero, so nothing is cut at the first zero.
    m_http->setBody(u"/pirvek/K001.jpg"_s, QByteArray("\xff\xd8 new cover \x00\x01", 16));
    const int before = int(m_http->requests().size());
    QCOMPARE(run(true), CatalogueSync::Outcome::Completed);
    // With refresh on, all nine files are asked for again.
    QCOMPARE(int(m_http->requests().size()) - before, 9);
    QCOMPARE(fileBytes(m_dir->filePath(u"kitaplar/K001.jpg"_s)), QByteArray("\xff\xd8 new cover \x00\x01", 16));
}

void TestCatalogueSync::failedTransfersKeepGoodFiles()
{
    QCOMPARE(run(false), CatalogueSync::Outcome::Completed);
    // Every file of K001 and K003 fails in its own way on the second, full run.
    m_http->setBody(u"/pirvek/K001.rtf"_s, "<html>not found</html>", 404);
    HttpTestServer::Response cut;
    cut.body = "jpg-K001 but longer";
    cut.cutAfter = 5;
    m_http->setResponse(u"/pirvek/K001.jpg"_s, cut);
    HttpTestServer::Response stall;
    stall.body = "zip-K001 stalls";
    stall.stallAfter = 3;
    m_http->setResponse(u"/pirvek/K001.zip"_s, stall);
    m_http->setBody(u"/pirvek/K003.rtf"_s, "server error", 500);
    // The stalled transfer ends at this time-out instead of the default 5000 ms.
    m_fileTimeoutMs = 700;
    m_log.clear();
    QCOMPARE(run(true), CatalogueSync::Outcome::Completed);
    // Each failed transfer leaves the earlier good file in place, byte for byte.
    QCOMPARE(fileBytes(m_dir->filePath(u"kitaplar/K001.rtf"_s)), QByteArray("{\\rtf1 K001}"));
    QCOMPARE(fileBytes(m_dir->filePath(u"kitaplar/K001.jpg"_s)), QByteArray("jpg-K001"));
    QCOMPARE(fileBytes(m_dir->filePath(u"kitaplar/K001.zip"_s)), QByteArray("zip-K001"));
    QCOMPARE(fileBytes(m_dir->filePath(u"kitaplar/K003.rtf"_s)), QByteArray("{\\rtf1 K003}"));
    // 4 failed here, K002's missing archive, and the two invalid codes.
    QCOMPARE(m_log.filter(u"HATA :"_s).size(), 7);
    // No temporary file stays behind.
    QCOMPARE(QDir(m_dir->filePath(u"kitaplar"_s)).entryList(QDir::Files).size(), 8);
}

void TestCatalogueSync::stopDuringFirstBookStoresOneBook()
{
    QString statusAtEnd;
    const auto outcome = run(false, u"katalog"_s, [&](CatalogueSync& sync) {
        // Called on the first HTTP request, while the first book is still in progress.
        QCOMPARE(sync.state(), CatalogueSync::State::BookPhase);
        sync.requestStop();
        QCOMPARE(sync.state(), CatalogueSync::State::StopRequested);
        // Read right after the stop request, while the first book's title is still shown.
        statusAtEnd = sync.status();
    });
    QCOMPARE(outcome, CatalogueSync::Outcome::Stopped);
    // Only the started book is stored, after its three files, and no further file is requested.
    QCOMPARE(rowCount(u"kitaplar"_s), 1);
    QCOMPARE(m_log.size(), 3); // the started book finishes its three files
    QVERIFY(statusAtEnd.contains(u"KÜÇÜK İŞÇİ ĞÜŞÖ"_s));
    QCOMPARE(m_http->requests().size(), 3);
}

void TestCatalogueSync::remoteErrorLeavesLocalTablesUntouched()
{
    QCOMPARE(run(false), CatalogueSync::Outcome::Completed);
    const int requests = int(m_http->requests().size());
    m_log.clear();
    // A database lacking a table fails the read before anything is stored or fetched.
    QCOMPARE(run(false, u"katalog_eksik"_s), CatalogueSync::Outcome::Failed);
    QCOMPARE(rowCount(u"Bayi"_s), 3);
    QCOMPARE(rowCount(u"Brans"_s), 2);
    QCOMPARE(rowCount(u"Kitapsetleri"_s), 2);
    QCOMPARE(rowCount(u"GunHafta"_s), 2);
    QCOMPARE(rowCount(u"kitaplar"_s), 3);
    QCOMPARE(int(m_http->requests().size()), requests);
    // No file line was logged, as no transfer was attempted.
    QVERIFY(m_log.isEmpty());
}

void TestCatalogueSync::emptyCatalogueCompletesAtOnce()
{
    telmarin::CatalogueSyncEnvironment env;
    env.database = m_db.get();
    env.programDir = m_dir->path();
    // A database with no rows: the run completes without any transfer.
    env.connection = m_mariadb.reader(u"katalog_bos"_s);
    env.connection.settings.CatalogueFileRoot = m_http->baseUrl() + u'/';
    env.transport = std::make_shared<platform::NetworkHttpTransport>();
    CatalogueSync sync(env);
    QSignalSpy finished(&sync, &CatalogueSync::finished);
    sync.start();
    QVERIFY(finished.wait(30000));
    QCOMPARE(sync.outcome(), CatalogueSync::Outcome::Completed);
    QCOMPARE(sync.status(), u"İşleminiz Başarıyla Tamamlanmıştır."_s);
    QCOMPARE(sync.completionMessage(), u"Kitap Yükleme İşleminiz Başarıyla Tamamlanmıştır."_s);
    QCOMPARE(rowCount(u"Bayi"_s), 0);
    QVERIFY(m_http->requests().isEmpty());
}

void TestCatalogueSync::existingCodeIsUpdatedNotDuplicated()
{
    // A local book whose code differs only in case is another book; an exact one is updated.
    m_db->execSql(u"INSERT INTO kitaplar (Urun_Kod, urun_Ad, ACK1) VALUES ('K001', 'ESKİ', 'yerel not'), "
                  u"('k001', 'küçük harfli', '')"_s);
    QCOMPARE(run(false), CatalogueSync::Outcome::Completed);
    // Three remote books plus the local k001.
    QCOMPARE(rowCount(u"kitaplar"_s), 4);
    QCOMPARE(value(u"SELECT urun_Ad FROM kitaplar WHERE Urun_Kod = 'K001'"_s).toString(), u"KÜÇÜK İŞÇİ ĞÜŞÖ"_s);
    // The local note in ACK1 survives the update.
    QCOMPARE(value(u"SELECT ACK1 FROM kitaplar WHERE Urun_Kod = 'K001'"_s).toString(), u"yerel not"_s);
    // The existing book's files were not fetched (only-new is the default).
    QVERIFY(!m_http->requests().contains(u"/pirvek/K001.rtf"_s));
}

void TestCatalogueSync::connectionCutDuringTheReadChangesNothingLocally()
{
    QCOMPARE(run(false), CatalogueSync::Outcome::Completed);
    const QStringList before = localCatalogue();
    const int requests = int(m_http->requests().size());
    // The reader gets the dealers and the branches, then waits for the book sets, which another
    // session holds; its connection is cut there.
    AdminSession admin(m_mariadb.admin());
    // The write lock makes the reader's read of KitapSetleri wait.
    QVERIFY(admin.exec(u"LOCK TABLES KitapSetleri WRITE"_s));
    m_readTimeoutSeconds = 120; // only the cut may end the read
    telmarin::CatalogueSyncEnvironment env;
    env.database = m_db.get();
    env.programDir = m_dir->path();
    env.connection = m_mariadb.reader();
    env.connection.readTimeoutSeconds = m_readTimeoutSeconds;
    env.connection.settings.CatalogueFileRoot = m_http->baseUrl() + u'/';
    env.transport = std::make_shared<platform::NetworkHttpTransport>();
    CatalogueSync sync(env);
    QSignalSpy finished(&sync, &CatalogueSync::finished);
    sync.start();
    // Polled up to 30 s until the waiting reader shows up in the process list; its id is then
    // killed.
    QTRY_VERIFY_WITH_TIMEOUT(readerWaitingForLock(admin) > 0, 30000);
    QVERIFY(admin.exec(u"KILL CONNECTION "_s + QString::number(readerWaitingForLock(admin))));
    QVERIFY(finished.wait(60000));
    // Released only after the run has ended.
    QVERIFY(admin.exec(u"UNLOCK TABLES"_s));
    QCOMPARE(sync.outcome(), CatalogueSync::Outcome::Failed);
    QVERIFY2(sync.errorText().contains(u"Katalog sunucusu ile bağlantı koptu"_s), qPrintable(sync.errorText()));
    QVERIFY2(sync.errorText().contains(u"KitapSetleri"_s), qPrintable(sync.errorText()));
    QVERIFY2(sync.errorText().contains(u"Yerel katalogda hiçbir değişiklik yapılmadı"_s), qPrintable(sync.errorText()));
    // A failed run returns to Idle.
    QCOMPARE(sync.state(), CatalogueSync::State::Idle);
    // Not a row and not a file changed; nothing was fetched.
    QCOMPARE(localCatalogue(), before);
    QCOMPARE(int(m_http->requests().size()), requests);
}

void TestCatalogueSync::serverThatStopsAnsweringEndsTheRunAtItsTimeOut()
{
    QCOMPARE(run(false), CatalogueSync::Outcome::Completed);
    const QStringList before = localCatalogue();
    AdminSession admin(m_mariadb.admin());
    QVERIFY(admin.exec(u"LOCK TABLES KitapSetleri WRITE"_s));
    // The reader's time-out is short here; the lock is held far longer than it.
    m_readTimeoutSeconds = 2;
    m_log.clear();
    const CatalogueSync::Outcome outcome = run(false);
    QVERIFY(admin.exec(u"UNLOCK TABLES"_s));
    QCOMPARE(outcome, CatalogueSync::Outcome::Failed);
    // The message gives the time-out in seconds, here 2.
    QVERIFY2(m_errorText.contains(u"Katalog sunucusu 2 saniye içinde yanıt vermedi"_s), qPrintable(m_errorText));
    QVERIFY2(m_errorText.contains(u"KitapSetleri"_s), qPrintable(m_errorText));
    QCOMPARE(localCatalogue(), before);
    // The run failed during the read, before any file line was logged.
    QVERIFY(m_log.isEmpty());
}

// No GUI is needed: the sync and the reader run under a core application.
QTEST_GUILESS_MAIN(TestCatalogueSync)
#include "TestCatalogueSync.moc"
