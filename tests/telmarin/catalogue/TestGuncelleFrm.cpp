/*
 * Tests the catalogue update window against a MariaDB test server, which supplies the remote book
 * list, and a local HTTP server, which serves the book files. Each test builds a fresh window
 * through makeWindow, which puts the per-test SQLite database, temporary program folder, MariaDB
 * reader connection and HTTP base URL into one CatalogueSyncEnvironment. A test starts the work
 * through the window's button or loader, then waits on a window or CatalogueSync signal. It then
 * checks the button captions, grid enabling, message-box text, status label and log that result.
 */
#include "telmarin/catalogue/ui/TGuncelleFrm.h"

#include "telmarin/CatalogueSchema.h"
#include "MariaDbTestServer.h"
#include "data/Database.h"
#include "platform/HttpTransport.h"
#include "platform/MessageBox.h"
#include "support/http/HttpTestServer.h"
#include "telmarin/catalogue/server/CatalogueServerReader.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using telmarin::CatalogueSync;
using telmarin::TGuncelleFrm;

class TestGuncelleFrm final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void remoteListFillsGrid();
    void runShowsPhasesAndEndsWithTheFailureCount();
    void closeDuringRunWaitsForTheBook();
    void remoteErrorRestoresIdle();

private:
    std::unique_ptr<TGuncelleFrm> makeWindow(const QString& database = u"katalog"_s);

    MariaDbTestServer m_mariadb;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<testsupport::HttpTestServer> m_http;
};

// Runs once before all tests: it registers the reader and ends the suite with the server's own
// error text if the MariaDB server object reports one.
void TestGuncelleFrm::initTestCase()
{
    // The server's reads straight from their library (the programme loads them from a module).
    telmarin::setRemoteCatalogueReader(&telmarin::catalogueServerReader);
    m_mariadb = MariaDbTestServer::fromEnvironment();
    if (!m_mariadb.error.isEmpty())
        QFAIL(qPrintable(m_mariadb.error));
    // In test mode the shown texts are recorded, and the tests read them back through lastText and
    // shown.
    platform::MessageBox::setTestMode(true);
}

void TestGuncelleFrm::init()
{
    // Each test gets a new folder, database and HTTP server, so downloaded files and the server's
    // request list never carry over between tests.
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<db::Database>();
    m_db->open(m_dir->filePath(u"Data"_s), u"telmarin.db"_s, testsupport::catalogueTables());
    m_http = std::make_unique<testsupport::HttpTestServer>();
    QVERIFY(m_http->start());
    // This serves nine paths, the three extensions for each of three codes, all with the body "x".
    // The nine "Başarılı :" lines counted in runShowsPhasesAndEndsWithTheFailureCount rest on
    // these nine files.
    for (const char* code : {"K001", "K002", "K003"})
        for (const char* ext : {".rtf", ".jpg", ".zip"})
            m_http->setBody(u"/pirvek/"_s + QLatin1StringView(code) + QLatin1StringView(ext), "x");
    // Clearing here makes lastText and shown reflect only what the current test showed.
    platform::MessageBox::clearShown();
}

// Members are released in reverse order of creation, so the database is closed before the
// temporary folder holding its file is removed.
void TestGuncelleFrm::cleanup()
{
    m_http.reset();
    m_db.reset();
    m_dir.reset();
}

std::unique_ptr<TGuncelleFrm> TestGuncelleFrm::makeWindow(const QString& database)
{
    telmarin::CatalogueSyncEnvironment env;
    env.database = m_db.get();
    env.programDir = m_dir->path();
    env.connection = m_mariadb.reader(database);
    // The trailing slash lets a file path such as pirvek/K001.rtf be appended directly to the
    // server's base URL.
    env.connection.settings.CatalogueFileRoot = m_http->baseUrl() + u'/';
    env.transport = std::make_shared<platform::NetworkHttpTransport>();
    auto window = std::make_unique<TGuncelleFrm>(env);
    window->resize(1000, 700);
    window->show();
    return window;
}

void TestGuncelleFrm::remoteListFillsGrid()
{
    auto w = makeWindow();
    QCOMPARE(w->statusLabel()->text(), u"Durum:"_s);
    // The spy is attached before loading so that an early remoteBooksLoaded signal is not missed.
    QSignalSpy loaded(w.get(), &TGuncelleFrm::remoteBooksLoaded);
    w->loadRemoteBooks();
    QVERIFY(loaded.wait(20000));
    // Five remote rows, the same count that the status line reports afterwards.
    QCOMPARE(w->grid()->rowCount(), 5);
    QCOMPARE(w->grid()->item(0, 1)->text(), u"KÜÇÜK İŞÇİ ĞÜŞÖ"_s);
    QCOMPARE(w->grid()->horizontalHeaderItem(0)->text(), u"KOD"_s);
    QCOMPARE(w->statusLabel()->text(), u"Durum : Sisteminizde şu an kayıtlı kitap sayısı 5 adet"_s);
}

void TestGuncelleFrm::runShowsPhasesAndEndsWithTheFailureCount()
{
    auto w = makeWindow();
    QStringList captions;
    QList<bool> gridEnabled;
    // Records the caption and grid state at every state change. The expected sequence is the idle
    // caption, then Durdur while running, then the idle caption again, with the grid re-enabled
    // only at the end.
    connect(&w->sync(), &CatalogueSync::stateChanged, this, [&] {
        captions << w->runButton()->text();
        gridEnabled << w->grid()->isEnabled();
    });
    QSignalSpy finished(&w->sync(), &CatalogueSync::finished);
    QTest::mouseClick(w->runButton(), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    QCOMPARE(captions, QStringList({u"Kitap Kayıtlarının Yüklenmesi"_s, u"Durdur"_s, u"Kitap Kayıtlarının Yüklenmesi"_s}));
    QCOMPARE(gridEnabled, QList<bool>({false, false, true}));
    QVERIFY(w->runButton()->isEnabled());
    // Two invalid codes were skipped; every file was there.
    QCOMPARE(platform::MessageBox::lastText(), u"Kitap Yükleme İşleminiz Tamamlanmıştır.\n2 dosya indirilemedi."_s);
    QCOMPARE(w->statusLabel()->text(), u"İşleminiz Tamamlanmıştır.\n2 dosya indirilemedi."_s);
    const QStringList lines = w->log()->toPlainText().split(u'\n');
    QCOMPARE(lines.filter(u"Başarılı :"_s).size(), 9);
    // The log is never cleared: a second run adds its lines below.
    QTest::mouseClick(w->runButton(), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    // The second run appends exactly two lines to the unchanged log of the first.
    QCOMPARE(w->log()->toPlainText().split(u'\n').size(), lines.size() + 2);
}

void TestGuncelleFrm::closeDuringRunWaitsForTheBook()
{
    auto w = makeWindow();
    bool closedWhileBusy = true;
    // The window is closed at the first HTTP request, while a book is still being fetched, and
    // close() returns false there.
    connect(m_http.get(), &testsupport::HttpTestServer::requested, this, [&] {
        if (m_http->requests().size() == 1)
            closedWhileBusy = w->close();
    });
    QSignalSpy finished(&w->sync(), &CatalogueSync::finished);
    QTest::mouseClick(w->runButton(), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    QVERIFY(!closedWhileBusy);
    // Three requests, the rtf, jpg and zip of a single book: the run stops after the book in
    // progress instead of at once.
    QCOMPARE(m_http->requests().size(), 3);
    QTRY_VERIFY(!w->isVisible());
    // A close during a run ends without showing any message box.
    QVERIFY(platform::MessageBox::shown().isEmpty());
}

void TestGuncelleFrm::remoteErrorRestoresIdle()
{
    // Points the reader at another schema, whose failure message is expected to name GunHafta.
    auto w = makeWindow(u"katalog_eksik"_s);
    QSignalSpy finished(&w->sync(), &CatalogueSync::finished);
    QTest::mouseClick(w->runButton(), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    QCOMPARE(w->sync().outcome(), CatalogueSync::Outcome::Failed);
    QVERIFY(platform::MessageBox::lastText().contains(u"GunHafta"_s));
    QCOMPARE(w->runButton()->text(), u"Kitap Kayıtlarının Yüklenmesi"_s);
    QVERIFY(w->runButton()->isEnabled());
    QVERIFY(w->grid()->isEnabled());
}

QTEST_MAIN(TestGuncelleFrm)
#include "TestGuncelleFrm.moc"
