/*
 * Checks the catalogue's on-disk configuration and its book-file naming rules: the settings file
 * round trip and its defaults, the separate password file with its owner-only mode and its refusal
 * of links and missing folders, and the code check and the URL and path builders that book
 * transfers use. Every test works in its own temporary folder, so none depends on another or on
 * the programme folder.
 */
#include "telmarin/catalogue/CatalogueSettings.h"

#include "core/Error.h"
#include "telmarin/catalogue/BookFiles.h"
#include "telmarin/catalogue/RemoteCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestCatalogueSettings final : public QObject
{
    Q_OBJECT

private slots:
    void settingsRoundTripAndDefaults();
    void passwordFileOwnerOnly_data();
    void passwordFileOwnerOnly();
    void passwordLinkIsRefused();
    void writtenPasswordFileIsOwnerOnly();
    void bookCodes_data();
    void bookCodes();
    void bookAddresses();
};

void TestCatalogueSettings::settingsRoundTripAndDefaults()
{
    QTemporaryDir dir;
    // An empty folder has no settings file, so load returns the defaults: port 3306 and no server.
    const auto defaults = telmarin::CatalogueSettings::load(dir.path());
    QCOMPARE(defaults.CataloguePort, 3306);
    QVERIFY(defaults.CatalogueServer.isEmpty());

    telmarin::CatalogueSettings s;
    s.CatalogueServer = u"katalog.example"_s;
    s.CataloguePort = 3307;
    s.CatalogueDatabase = u"kitaplık"_s;
    s.CatalogueUser = u"okur"_s;
    s.CatalogueFileRoot = u"https://dosya.example/kök"_s; // no trailing "/"
    s.save(dir.path());
    const auto read = telmarin::CatalogueSettings::load(dir.path());
    QCOMPARE(read.CatalogueServer, s.CatalogueServer);
    QCOMPARE(read.CataloguePort, 3307);
    QCOMPARE(read.CatalogueDatabase, u"kitaplık"_s);
    QCOMPARE(read.CatalogueUser, u"okur"_s);
    // The round trip adds the missing '/', so the root given without one comes back ending in '/'.
    QCOMPARE(read.CatalogueFileRoot, u"https://dosya.example/kök/"_s);
    // The password never goes into the settings file.
    QFile file(dir.filePath(telmarin::CatalogueSettingsFileName));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lowercased first, so the word is absent in any letter case.
    QVERIFY(!file.readAll().toLower().contains("parola"));
}

void TestCatalogueSettings::passwordFileOwnerOnly_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("accepted");
    // Accepted only when no group or other bit is set; owner read alone is enough, as the 0400 row
    // shows.
    QTest::newRow("0600 owner read and write") << 0600 << true;
    QTest::newRow("0400 owner read only") << 0400 << true;
    QTest::newRow("0644 readable by everyone") << 0644 << false;
    QTest::newRow("0640 readable by the group") << 0640 << false;
    QTest::newRow("0602 writable by others") << 0602 << false;
}

void TestCatalogueSettings::passwordFileOwnerOnly()
{
    QFETCH(int, mode);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath(telmarin::CataloguePasswordFileName);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two lines ending in CRLF; only the first line, without its \r, is the expected password.
        f.write("gizli-Şifre-42\r\nikinci satır yok sayılır\n");
    }
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    // An accepted mode must read without throwing; a refused one must throw a core::Error that
    // names 0600 and quotes nothing of the file's contents.
    try {
        const QString password = telmarin::readCataloguePassword(dir.path());
        QVERIFY(accepted);
        QCOMPARE(password, u"gizli-Şifre-42"_s);
    } catch (const core::Error& e) {
        QVERIFY2(!accepted, qPrintable(e.message()));
        QVERIFY(e.message().contains(u"0600"_s));
        QVERIFY(!e.message().contains(u"gizli"_s));
    }
}

void TestCatalogueSettings::passwordLinkIsRefused()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(u"baska-dosya"_s);
    {
        QFile f(real);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("gizli\n");
    }
    ::chmod(QFile::encodeName(real).constData(), 0600);
    // A symbolic link is refused even though the file it points to has mode 0600.
    QVERIFY(QFile::link(real, dir.filePath(telmarin::CataloguePasswordFileName)));
    QVERIFY_THROWS_EXCEPTION(core::Error, telmarin::readCataloguePassword(dir.path()));
    // A folder that does not exist throws too, rather than giving an empty password.
    QVERIFY_THROWS_EXCEPTION(core::Error, telmarin::readCataloguePassword(dir.filePath(u"yok"_s)));
}

void TestCatalogueSettings::writtenPasswordFileIsOwnerOnly()
{
    QTemporaryDir dir;
    telmarin::writeCataloguePassword(dir.path(), u"yeni-parola"_s);
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(dir.filePath(telmarin::CataloguePasswordFileName)).constData(), &st), 0);
    // Masked with 0777 so the file-type bits drop; the written file must be exactly 0600.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(telmarin::readCataloguePassword(dir.path()), u"yeni-parola"_s);
    // A second write replaces the first password.
    telmarin::writeCataloguePassword(dir.path(), u"ikinci"_s);
    QCOMPARE(telmarin::readCataloguePassword(dir.path()), u"ikinci"_s);
    telmarin::CatalogueSettings s;
    s.CatalogueServer = u"katalog.example"_s;
    s.save(dir.path());
    // Reads the settings file and the password file together into one connection.
    const telmarin::RemoteConnection c = telmarin::loadRemoteConnection(dir.path());
    QCOMPARE(c.settings.CatalogueServer, u"katalog.example"_s);
    QCOMPARE(c.password, u"ikinci"_s);
}

void TestCatalogueSettings::bookCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << u"K001"_s << true;
    QTest::newRow("dash, underscore and dot inside") << u"AB-12_c.v2"_s << true;
    // 30 characters is the longest accepted code; 31 is refused.
    QTest::newRow("exactly 30 characters") << QString(30, u'A') << true;
    QTest::newRow("31 characters") << QString(31, u'A') << false;
    QTest::newRow("empty") << QString() << false;
    // Codes become file names and URL parts, so anything that could leave the book folder or
    // change the address is refused.
    QTest::newRow("parent folder") << u"../evil"_s << false;
    QTest::newRow("two dots inside") << u"a..b"_s << false;
    QTest::newRow("leading dot") << u".gizli"_s << false;
    QTest::newRow("leading dash") << u"-rf"_s << false;
    QTest::newRow("absolute") << u"/etc"_s << false;
    QTest::newRow("backslash") << u"a\\b"_s << false;
    QTest::newRow("slash") << u"a/b"_s << false;
    QTest::newRow("space") << u"K 001"_s << false;
    QTest::newRow("Turkish letter") << u"KİTAP"_s << false;
    QTest::newRow("control character") << u"K\n01"_s << false;
    QTest::newRow("percent") << u"K%2e"_s << false;
}

void TestCatalogueSettings::bookCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(telmarin::isValidBookCode(code), valid);
}

void TestCatalogueSettings::bookAddresses()
{
    // root + "pirvek/" + code + extension; the root given already ends in '/'.
    QCOMPARE(telmarin::bookFileUrl(u"https://dosya.example/"_s, u"K001"_s, u".zip"_s).toString(),
             u"https://dosya.example/pirvek/K001.zip"_s);
    // programme folder + "/kitaplar/" + code + extension.
    QCOMPARE(telmarin::bookFilePath(u"/opt/telmarin"_s, u"K001"_s, u".rtf"_s), u"/opt/telmarin/kitaplar/K001.rtf"_s);
}

QTEST_GUILESS_MAIN(TestCatalogueSettings)
#include "TestCatalogueSettings.moc"
