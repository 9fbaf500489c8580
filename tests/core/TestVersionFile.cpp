/*
 * Tests the update metadata helpers: strict integer parsing, the section-and-key version file
 * reader, semicolon field extraction, and payload entries with optional hashes. It also covers
 * confining local names to the program folder, byte-to-text decoding, and reading the installed
 * version from a file in a given folder. Rejected paths, hashes and installed files surface as
 * core::Error exceptions. The installed-version tests write real files into temporary folders.
 */
#include "core/Error.h"
#include "core/VersionFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestVersionFile final : public QObject
{
    Q_OBJECT

private slots:
    void strToInt_data();
    void strToInt();
    void versionFile_data();
    void versionFile();
    void filesKeys();
    void extractField_data();
    void extractField();
    void payloadEntry();
    void confinedPath_data();
    void confinedPath();
    void confinedTarget();
    void decodeText();
    void installedVersion_data();
    void installedVersion();
    void installedVersionReadsProgramFolderNotWorkingDirectory();
};

void TestVersionFile::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -999 stands for "not an integer"
    QTest::newRow("decimal") << u"12"_s << 12;
    QTest::newRow("leading blanks") << u"  7"_s << 7;
    QTest::newRow("signed") << u"-5"_s << -5;
    QTest::newRow("plus sign") << u"+5"_s << 5;
    // Hex digits are accepted after 0x, 0X or $, in either letter case.
    QTest::newRow("0x hex") << u"0x1F"_s << 31;
    QTest::newRow("0X hex") << u"0X1f"_s << 31;
    QTest::newRow("dollar hex") << u"$ff"_s << 255;
    QTest::newRow("largest") << u"2147483647"_s << 2147483647;
    QTest::newRow("smallest") << u"-2147483648"_s << int(-2147483648LL);
    // One past the largest int is rejected, not wrapped around.
    QTest::newRow("overflow") << u"2147483648"_s << -999;
    QTest::newRow("letters") << u"abc"_s << -999;
    // The whole text must be consumed: leading blanks are skipped, but trailing ones are rejected.
    QTest::newRow("trailing blank") << u"12 "_s << -999;
    QTest::newRow("trailing letter") << u"12a"_s << -999;
    QTest::newRow("empty") << QString() << -999;
    QTest::newRow("sign only") << u"-"_s << -999;
    QTest::newRow("hex prefix only") << u"0x"_s << -999;
    QTest::newRow("decimal point") << u"1.5"_s << -999;
    // Only ASCII digits count as digits.
    QTest::newRow("arabic-indic digit") << u"\u0661"_s << -999;
}

void TestVersionFile::strToInt()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<int> value = core::strToInt(text);
    // The sentinel rows expect an empty optional. value_or keeps an unexpected empty result from
    // throwing during the comparison.
    if (expected == -999)
        QVERIFY(!value);
    else
        QCOMPARE(value.value_or(-999), expected);
}

void TestVersionFile::versionFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("versiyon");
    QTest::addColumn<QString>("siteRoot");
    QTest::addColumn<QString>("anaProgram");
    QTest::addColumn<QStringList>("dosyalar");

    // CR LF line ends, three sections, a SiteRoot URL, and one Dosya entry kept as its raw
    // "remote;local" text.
    QTest::newRow("full file, CR LF")
        << u"[Update]\r\nVersiyon=12\r\nAciklama=yeni\r\nSiteRoot=https://x/dl/\r\nFunc=f\r\n[APP]\r\n"
           u"AnaProgram=bin/dorvika;dorvika\r\n[Files]\r\nDosya1=a/b.dll;b.dll\r\n"_s
        << 12 << u"https://x/dl/"_s << u"bin/dorvika;dorvika"_s << QStringList{u"a/b.dll;b.dll"_s};
    // Without a Versiyon key the version is 1, and the absent strings stay null.
    QTest::newRow("no Versiyon means 1")
        << u"[Update]\nSiteRoot=s\n"_s << 1 << u"s"_s << QString() << QStringList();
    QTest::newRow("empty text means 1") << QString() << 1 << QString() << QString() << QStringList();
    // 0 is a valid integer, so it is kept rather than replaced by the default 1.
    QTest::newRow("Versiyon 0 stays 0")
        << u"[Update]\nVersiyon=0\n"_s << 0 << QString() << QString() << QStringList();
    QTest::newRow("hexadecimal Versiyon")
        << u"[Update]\nVersiyon=0x1F\n"_s << 31 << QString() << QString() << QStringList();
    // An unparsable Versiyon falls back to 1, like a missing one.
    QTest::newRow("not an integer means 1")
        << u"[Update]\nVersiyon=abc\n"_s << 1 << QString() << QString() << QStringList();
    // Section and key names match without regard to case, and a lone CR ends a line.
    QTest::newRow("names without regard to case, CR only")
        << u"[update]\rVERSIYON=3\r[app]\ranaprogram=x;y\r[FILES]\rdosya5=p;q\r"_s << 3 << QString()
        << u"x;y"_s << QStringList{u"p;q"_s};
    // Later duplicates of a key are ignored.
    QTest::newRow("first occurrence wins")
        << u"[Update]\nVersiyon=4\nVersiyon=9\n"_s << 4 << QString() << QString() << QStringList();
    // Blanks around the key and the value are trimmed, and one surrounding pair of double quotes
    // is removed.
    QTest::newRow("blanks and one pair of quotes removed")
        << u"[Update]\n  Versiyon =  5  \nSiteRoot=\"https://q/\"\n[Files]\nDosya1=   a;b   \n"_s << 5
        << u"https://q/"_s << QString() << QStringList{u"a;b"_s};
    // Only a line that starts with ';' is a comment, so semicolons inside a value are kept.
    QTest::newRow("semicolon comments only at line start")
        << u"; a comment\n[Update]\n;Versiyon=8\nVersiyon=2\n[Files]\nDosya1=x.dll;sub\\x.dll;abc\n"_s << 2
        << QString() << QString() << QStringList{u"x.dll;sub\\x.dll;abc"_s};
    QTest::newRow("comma value kept whole")
        << u"[Update]\nSiteRoot=a,b,c\n"_s << 1 << u"a,b,c"_s << QString() << QStringList();
    QTest::newRow("byte-order mark ignored")
        << u"\uFEFF[Update]\nVersiyon=6\n"_s << 6 << QString() << QString() << QStringList();
    // A key counts only inside its own section.
    QTest::newRow("key before any section ignored")
        << u"Versiyon=7\n[Update]\n"_s << 1 << QString() << QString() << QStringList();
}

void TestVersionFile::versionFile()
{
    QFETCH(QString, text);
    QFETCH(int, versiyon);
    QFETCH(QString, siteRoot);
    QFETCH(QString, anaProgram);
    QFETCH(QStringList, dosyalar);
    // parse takes text that is already decoded; decodeText is what turns file bytes into text.
    const core::VersionFile file = core::VersionFile::parse(text);
    QCOMPARE(file.versiyon, versiyon);
    QCOMPARE(file.siteRoot, siteRoot);
    QCOMPARE(file.anaProgram, anaProgram);
    QCOMPARE(file.dosyalar, dosyalar);
}

void TestVersionFile::filesKeys()
{
    // Keys Dosya1 to Dosya400 are collected in numeric order, not file order. Dosya01 and Dosya401
    // are not picked up, and a blank value is skipped.
    const core::VersionFile file = core::VersionFile::parse(
        u"[Files]\nDosya400=last;l\nDosya3=third;t\nDosya01=zero;z\nDosya401=over;o\nDosya1=first;f\nDosya2=   \n"_s);
    QCOMPARE(file.dosyalar, (QStringList{u"first;f"_s, u"third;t"_s, u"last;l"_s}));
    // Aciklama keeps non-ASCII text as given.
    QCOMPARE(core::VersionFile::parse(u"[Update]\nAciklama=yeni sürüm\nFunc=x\n"_s).aciklama,
             u"yeni sürüm"_s);
}

void TestVersionFile::extractField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    // Fields are numbered from 1.
    QTest::newRow("remote part") << u"a/b.dll;b.dll"_s << 1 << u"a/b.dll"_s;
    QTest::newRow("local part") << u"a/b.dll;b.dll"_s << 2 << u"b.dll"_s;
    QTest::newRow("no delimiter, field 1") << u"whole"_s << 1 << u"whole"_s;
    QTest::newRow("no delimiter, field 2") << u"whole"_s << 2 << QString();
    // The field stops at CR, so nothing after the line break is included.
    QTest::newRow("last cut at CR") << u"a;b\r\nrest"_s << 2 << u"b"_s;
    // Index 0, or any index past the last field, gives an empty string.
    QTest::newRow("field 0") << u"a;b"_s << 0 << QString();
    QTest::newRow("beyond the last") << u"a;b"_s << 3 << QString();
    QTest::newRow("empty middle field") << u"a;;c"_s << 2 << QString();
    QTest::newRow("empty first field") << u";b"_s << 1 << QString();
    // Blanks around a field are kept.
    QTest::newRow("not trimmed") << u"a ; b"_s << 2 << u" b"_s;
    QTest::newRow("hash field leaves field 2") << u"r;l;abc"_s << 2 << u"l"_s;
    QTest::newRow("hash field") << u"r;l;abc"_s << 3 << u"abc"_s;
    QTest::newRow("empty text") << QString() << 1 << QString();
}

void TestVersionFile::extractField()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(core::ExtractField(text, u';', index), expected);
}

void TestVersionFile::payloadEntry()
{
    const QString hash = u"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"_s;
    // The third field is the hash, preceded by a blank; it comes back trimmed and lower-cased.
    const core::PayloadEntry entry = core::PayloadEntry::parse(u"r/x.dll;sub\\x.dll; "_s + hash);
    QCOMPARE(entry.remote, u"r/x.dll"_s);
    QCOMPARE(entry.local, u"sub\\x.dll"_s);
    QCOMPARE(entry.sha256, hash.toLower());
    // A two-field entry has no hash.
    QVERIFY(core::PayloadEntry::parse(u"r;l"_s).sha256.isEmpty());
    // A short non-hash third field throws rather than being dropped.
    QVERIFY_THROWS_EXCEPTION(core::Error, core::PayloadEntry::parse(u"r;l;abc"_s));
}

void TestVersionFile::confinedPath_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("expected"); // empty: rejected
    QTest::newRow("plain name") << u"b.dll"_s << u"b.dll"_s;
    // Backslashes become forward slashes, and the result is cleaned and relative.
    QTest::newRow("backslash folders") << u"sub\\deep\\x.dll"_s << u"sub/deep/x.dll"_s;
    // A dot-dot segment is allowed as long as the path stays inside the folder.
    QTest::newRow("harmless dot-dot") << u"sub\\..\\x.dll"_s << u"x.dll"_s;
    QTest::newRow("dot segments") << u"./a/./b"_s << u"a/b"_s;
    QTest::newRow("leaves the folder") << u"..\\x.dll"_s << QString();
    QTest::newRow("leaves deeper") << u"a/../../x"_s << QString();
    QTest::newRow("absolute") << u"/etc/passwd"_s << QString();
    QTest::newRow("absolute backslash") << u"\\etc\\passwd"_s << QString();
    // Drive letters are rejected, with or without a following separator.
    QTest::newRow("drive letter") << u"C:\\x.dll"_s << QString();
    QTest::newRow("drive relative") << u"c:x.dll"_s << QString();
    QTest::newRow("empty") << QString() << QString();
    // A path that cleans down to the folder itself names no file, so it is rejected.
    QTest::newRow("the folder itself") << u"sub\\.."_s << QString();
    // Paths starting with ':' are rejected. This also applies after leading blanks, and when
    // cleaning brings the colon to the front.
    QTest::newRow("resource path") << u":/x"_s << QString();
    QTest::newRow("relative resource path") << u":x"_s << QString();
    QTest::newRow("resource after blanks") << u"  :x"_s << QString();
    QTest::newRow("resource once cleaned") << u"sub\\..\\:x"_s << QString();
    QTest::newRow("drive once cleaned") << u"sub/../c:x.dll"_s << QString();
    // A colon later in a name is kept as part of the name.
    QTest::newRow("colon inside a name") << u"sub\\a:b.txt"_s << u"sub/a:b.txt"_s;
}

void TestVersionFile::confinedPath()
{
    QFETCH(QString, local);
    QFETCH(QString, expected);
    if (expected.isEmpty())
        QVERIFY_THROWS_EXCEPTION(core::Error, core::confinedRelativePath(local));
    else
        QCOMPARE(core::confinedRelativePath(local), expected);
}

void TestVersionFile::confinedTarget()
{
    // A relative root such as "prog" is resolved against the current folder and cleaned before
    // joining.
    const QString root = QDir::cleanPath(QDir::currentPath() + u"/prog"_s);
    // A trailing slash on the root does not double the separator.
    QCOMPARE(core::confinedTargetPath(root + u"/"_s, u"sub\\x.dll"_s), root + u"/sub/x.dll"_s);
    QCOMPARE(core::confinedTargetPath(u"prog"_s, u"./x"_s), root + u"/x"_s);
    for (const QString& bad : {u":/x"_s, u":x"_s, u"..\\x"_s, u"sub/.."_s, u"/x"_s})
        QVERIFY_THROWS_EXCEPTION(core::Error, core::confinedTargetPath(root, bad));

    // Links inside the program folder that lead out of it.
    QTemporaryDir program, outside;
    // QFile::link creates a link; this one points at the other temporary folder.
    QVERIFY(QFile::link(outside.path(), program.filePath(u"folder-link"_s)));
    // The target x.dll is never created, so the rejection does not depend on the target existing.
    QVERIFY(QFile::link(outside.filePath(u"x.dll"_s), program.filePath(u"file-link"_s)));
    QVERIFY(QDir(program.path()).mkpath(u"sub"_s));
    QVERIFY_THROWS_EXCEPTION(core::Error, core::confinedTargetPath(program.path(), u"folder-link/x.dll"_s));
    // The link is still rejected when later segments do not exist yet.
    QVERIFY_THROWS_EXCEPTION(core::Error, core::confinedTargetPath(program.path(), u"folder-link/new/x.dll"_s));
    QVERIFY_THROWS_EXCEPTION(core::Error, core::confinedTargetPath(program.path(), u"file-link"_s));
    // Folders that do not exist yet, under a real subfolder, are accepted, and the result is the
    // cleaned absolute path.
    QCOMPARE(core::confinedTargetPath(program.path(), u"sub\\new\\x.dll"_s),
             QDir::cleanPath(program.path()) + u"/sub/new/x.dll"_s);
}

void TestVersionFile::decodeText()
{
    // A UTF-8 byte-order mark is dropped.
    QCOMPARE(core::decodeText(QByteArray("\xEF\xBB\xBF[Update]")), u"[Update]"_s);
    QCOMPARE(core::decodeText(QByteArray("A\xC3\xA7\xC4\xB1")), u"Açı"_s);
    // Not UTF-8: the Turkish code page.
    QCOMPARE(core::decodeText(QByteArray("\xDD\xFE\xF0\xE7")), u"İşğç"_s);
}

void TestVersionFile::installedVersion_data()
{
    QTest::addColumn<QByteArray>("content"); // "<absent>": no file
    QTest::addColumn<int>("expected");       // -1: an error
    // A missing file means version 0, not an error.
    QTest::newRow("absent") << QByteArray("<absent>") << 0;
    QTest::newRow("Versiyon=12") << QByteArray("[Update]\r\nVersiyon=12\r\n") << 12;
    // Only the first nine digits of the number are used.
    QTest::newRow("nine digits at most") << QByteArray("[Update]\r\nVersiyon=123456789012\r\n") << 123456789;
    QTest::newRow("LF line ends") << QByteArray("[Update]\nVersiyon=12\n") << 12;
    QTest::newRow("CR line ends") << QByteArray("[Update]\rVersiyon=12\r") << 12;
    // The number may end the file without a line break.
    QTest::newRow("no line end after the number") << QByteArray("[Update]\nVersiyon=7") << 7;
    // Every row expecting -1 must throw core::Error, including the empty file.
    QTest::newRow("one line only") << QByteArray("[Update]") << -1;
    QTest::newRow("not an integer") << QByteArray("[Update]\r\nVersiyon=abc\r\n") << -1;
    QTest::newRow("second line too short") << QByteArray("[Update]\r\nVersiyon=\r\n") << -1;
    QTest::newRow("empty file") << QByteArray() << -1;
}

void TestVersionFile::installedVersion()
{
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (content != "<absent>") {
        // The QFile is closed at the end of this block, before the file is read.
        QFile file(dir.filePath(u"dorvika.xml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    if (expected < 0) {
        // readInstalledVersion must throw, so reaching QFAIL means it returned normally.
        try {
            core::readInstalledVersion(dir.path(), u"dorvika.xml"_s);
            QFAIL("no error for a malformed local copy");
        } catch (const core::Error& e) {
            // The error message must name the file.
            QVERIFY(e.message().contains(u"dorvika.xml"_s));
        }
    } else {
        QCOMPARE(core::readInstalledVersion(dir.path(), u"dorvika.xml"_s), expected);
    }
}

void TestVersionFile::installedVersionReadsProgramFolderNotWorkingDirectory()
{
    // The same file name sits in two folders with different versions, which shows which one is
    // read.
    QTemporaryDir program;
    QTemporaryDir elsewhere;
    QFile local(program.filePath(u"telmarin.xml"_s));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.write("[Update]\r\nVersiyon=5\r\n");
    local.close();
    QFile decoy(elsewhere.filePath(u"telmarin.xml"_s));
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.write("[Update]\r\nVersiyon=9\r\n");
    decoy.close();
    const QString previous = QDir::currentPath();
    // While reading, the current folder points at the decoy's folder.
    QDir::setCurrent(elsewhere.path());
    const int version = core::readInstalledVersion(program.path(), u"telmarin.xml"_s);
    // Restored before QCOMPARE, which returns from the function on failure and would otherwise
    // leave the current folder changed for later tests.
    QDir::setCurrent(previous);
    QCOMPARE(version, 5);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, without GUI support, before running the slots.
QTEST_GUILESS_MAIN(TestVersionFile)
#include "TestVersionFile.moc"
