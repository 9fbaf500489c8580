/*
 * Checks office::extractZipSafely against archives that writeZip builds in a temporary folder.
 * Each test extracts into a target folder, then compares the sorted file list below it and the
 * bytes of chosen files. The tests cover entry names decoded by their encoding flag, and unsafe
 * entries that are skipped and reported in the returned list. They also check that damaged
 * archives throw core::Error and leave no folder behind, and that limits on total bytes and entry
 * count stop the extraction.
 */
#include "office/ZipExtract.h"

#include "core/Error.h"
#include "office/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using testsupport::writeZip;

namespace {

// Walks root recursively, hidden and system files included, and returns paths relative to root.
// Only files are listed, so empty folders never show up. The list is sorted, which makes
// comparisons independent of iteration order.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Gives an empty array when the file cannot be opened, so a missing file fails any comparison with
// non-empty content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestZipExtract final : public QObject
{
    Q_OBJECT

private slots:
    void namesDecodeByTheirFlag();
    void unsafeEntriesAreSkipped();
    void damagedArchiveLeavesNoFolder_data();
    void damagedArchiveLeavesNoFolder();
    void limitsStopTheExtraction();
};

void TestZipExtract::namesDecodeByTheirFlag()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"K001.zip"_s);
    // "Öğrenci Şık.doc" in code page 857, by hand: Ö 99, ğ A7, Ş 9E, ı 8D.
    const QByteArray cp857("\x99\xa7renci \x9e\x8dk.doc");
    writeZip(archive, {{cp857, "dos", ZIP_FL_ENC_CP437},
                       {u"Ödev ğüşiöç.doc"_s.toUtf8(), "utf", ZIP_FL_ENC_UTF_8},
                       {"KS.doc", "ks", ZIP_FL_ENC_GUESS},
                       {"alt/CS.doc", "cs", ZIP_FL_ENC_GUESS}});
    const QString target = dir.filePath(u"K001"_s);
    // The returned list names the entries that were not written; empty means all four were
    // extracted.
    const QStringList skipped = office::extractZipSafely(archive, target);
    QVERIFY(skipped.isEmpty());
    // QStringList::sort compares UTF-16 code units, so ASCII names come first and the names
    // starting with Ö (U+00D6) come last. Between those two, 'd' sorts before 'ğ'.
    QCOMPARE(filesBelow(target),
             QStringList({u"KS.doc"_s, u"alt/CS.doc"_s, u"Ödev ğüşiöç.doc"_s, u"Öğrenci Şık.doc"_s}));
    QCOMPARE(readAll(target + u"/Öğrenci Şık.doc"_s), QByteArray("dos"));
    QCOMPARE(readAll(target + u"/alt/CS.doc"_s), QByteArray("cs"));
    // No temporary folder stays beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{u"K001"_s});
}

void TestZipExtract::unsafeEntriesAreSkipped()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"K002.zip"_s);
    writeZip(archive, {{"../evil.doc", "x", ZIP_FL_ENC_GUESS},
                       {"alt/../../evil2.doc", "x", ZIP_FL_ENC_GUESS},
                       {"/abs.doc", "x", ZIP_FL_ENC_GUESS},
                       {"C:/win.doc", "x", ZIP_FL_ENC_GUESS},
                       {"sub\\win.doc", "win", ZIP_FL_ENC_GUESS},
                       {"link.doc", "/etc/passwd", ZIP_FL_ENC_GUESS, true},
                       {"DY.doc", "dy", ZIP_FL_ENC_GUESS}});
    // The parent folder kitaplar does not exist yet, so extraction has to create the whole path.
    const QString target = dir.filePath(u"kitaplar/K002"_s);
    const QStringList skipped = office::extractZipSafely(archive, target);
    // Five entries are skipped: the two paths that climb out, the absolute path, the drive-letter
    // path and the symbolic link. Of the seven entries, DY.doc and sub\win.doc remain.
    QCOMPARE(skipped.size(), 5);
    // "\" is a separator; nothing was written outside the folder, and no link was made.
    QCOMPARE(filesBelow(target), QStringList({u"DY.doc"_s, u"sub/win.doc"_s}));
    // Listing the whole temporary folder proves no escaped entry such as evil.doc landed beside
    // the target.
    QCOMPARE(filesBelow(dir.path()),
             QStringList({u"K002.zip"_s, u"kitaplar/K002/DY.doc"_s, u"kitaplar/K002/sub/win.doc"_s}));
}

// "crc" and "cut" are markers rather than archive bytes; the test body builds a real archive for
// them and then damages it.
void TestZipExtract::damagedArchiveLeavesNoFolder_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not an archive") << QByteArray("this is no zip file at all, only text");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("crc error") << QByteArray("crc");
    QTest::newRow("cut in the middle") << QByteArray("cut");
}

void TestZipExtract::damagedArchiveLeavesNoFolder()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"K003.zip"_s);
    if (bytes == "crc" || bytes == "cut") {
        const QByteArray content = "ONE KNOWN CONTENT THAT IS STORED AS IT STANDS";
        // BD.doc is stored uncompressed, so its content appears verbatim in the file and indexOf
        // can find it.
        writeZip(archive, {{"KS.doc", "first", ZIP_FL_ENC_GUESS}, {"BD.doc", content, ZIP_FL_ENC_GUESS, false, true}});
        QByteArray zip = readAll(archive);
        if (bytes == "crc") {
            const qsizetype at = zip.indexOf(content);
            QVERIFY(at > 0);
            // Replaces the space after "ONE" with 'X', so the stored bytes no longer match the
            // entry's recorded CRC.
            zip[at + 3] = 'X';
        } else {
            // Halving the file cuts off its end, where ZIP keeps the central directory.
            zip.truncate(zip.size() / 2);
        }
        // Opening with WriteOnly truncates the file, and the QFile closes at the end of this
        // block, before extraction reads it.
        QFile f(archive);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(zip);
    } else {
        QFile f(archive);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString target = dir.filePath(u"K003"_s);
    QVERIFY_THROWS_EXCEPTION(core::Error, office::extractZipSafely(archive, target));
    // Neither the target nor any temporary folder may remain. Hidden is included so that
    // dot-folders are counted too.
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // A good archive afterwards extracts.
    writeZip(archive, {{"KS.doc", "good", ZIP_FL_ENC_GUESS}});
    // Reusing the same archive and target shows the failed attempt left nothing that blocks a
    // later extraction.
    office::extractZipSafely(archive, target);
    QCOMPARE(readAll(target + u"/KS.doc"_s), QByteArray("good"));
}

void TestZipExtract::limitsStopTheExtraction()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"big.zip"_s);
    // Two entries of 600 bytes each, 1200 in all.
    writeZip(archive, {{"a.doc", QByteArray(600, 'a'), ZIP_FL_ENC_GUESS},
                       {"b.doc", QByteArray(600, 'b'), ZIP_FL_ENC_GUESS}});
    office::ZipExtractLimits bytes;
    // Each entry alone is below 1000, but the two together are 1200, so this must throw.
    bytes.maxTotalBytes = 1000;
    QVERIFY_THROWS_EXCEPTION(core::Error, office::extractZipSafely(archive, dir.filePath(u"x"_s), bytes));
    office::ZipExtractLimits entries;
    // Two entries exceed a limit of one.
    entries.maxEntries = 1;
    QVERIFY_THROWS_EXCEPTION(core::Error, office::extractZipSafely(archive, dir.filePath(u"x"_s), entries));
    // Neither failed attempt may leave the target behind.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"x"_s)));
    // With the default limits the same archive extracts fully.
    office::extractZipSafely(archive, dir.filePath(u"x"_s));
    QCOMPARE(filesBelow(dir.filePath(u"x"_s)), QStringList({u"a.doc"_s, u"b.doc"_s}));
}

QTEST_GUILESS_MAIN(TestZipExtract)
#include "TestZipExtract.moc"
