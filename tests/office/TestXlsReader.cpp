/*
 * Builds .xls files byte by byte with the XlsBuilder helpers, writes them into a temporary
 * directory and reads them back with office::readWorkbook. sharedStrings, sharedStringsRest and
 * sheets together describe one fixed workbook, which the cell, 1904-date and damaged-file tests
 * all reuse. The damaged cases either patch bytes of that workbook's stream or compound file, or
 * leave out one of its parts. Each damaged case must throw core::Error, and refusesDamagedRecords
 * also checks that the message names the file.
 */
#include "XlsBuilder.h"

#include "core/Error.h"
#include "office/WorkbookReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace xlsbuild;
using office::Cell;

// .xls files built record by record in the test: each shows one thing the reader must get
// right, with every byte visible in XlsBuilder.h.
class TestXlsReader final : public QObject
{
    Q_OBJECT

private slots:
    void readsCellsOfEveryKind();
    void readsDatesFrom1904();
    void refusesDamagedRecords_data();
    void refusesDamagedRecords();
    void refusesSheetListPointingAtOneSheetOverAndOver();

private:
    QString write(const QString& name, const QByteArray& bytes);
    static QByteArray sharedStrings();
    static QByteArray sharedStringsRest();
    static QList<Sheet> sheets();

    QTemporaryDir m_tmp;
};

// Files go under m_tmp, so they are removed with the test object; the path is returned for
// readWorkbook either way.
QString TestXlsReader::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_tmp.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Three strings; the third is cut by a CONTINUE record after five one-byte characters and
// goes on with two-byte ones.
QByteArray TestXlsReader::sharedStrings()
{
    QByteArray sst;
    // SST header: total and unique string counts, both 3 here.
    put32(sst, 3);
    put32(sst, 3);
    sst += unicodeString(u"Ayşe"_s) + unicodeString(u"Işık"_s);
    // The third string announces 10 characters but carries only five in this record; the other
    // five come from sharedStringsRest as a CONTINUE record.
    put16(sst, 10);
    // Flags byte 0 means one-byte characters for this first part.
    sst.append(char(0)).append("abcde");
    return sst;
}

QByteArray TestXlsReader::sharedStringsRest()
{
    QByteArray rest;
    // A continued string restarts with its own flags byte, and 1 switches the rest to two-byte
    // characters, so the reader must re-check the width at the record boundary.
    rest.append(char(1));
    for (QChar c : u"ğüşİı"_s)
        put16(rest, c.unicode());
    return rest;
}

QList<Sheet> TestXlsReader::sheets()
{
    // Counting the calls below gives the 16 cells checked in readsCellsOfEveryKind. Serial 45351
    // with format 1 or 2 is read as a date; 45351.75 adds three quarters of a day, which is 18:00.
    Sheet first{u"Öğrenciler"_s, 0, QByteArray()};
    first.cells = labelSst(0, 0, 0, 0) + labelSst(0, 1, 0, 1) + labelSst(0, 2, 0, 2) // texts
                  + rkInteger(1, 0, 0, 12) + number(1, 1, 0, 70.625)                 // numbers
                  + number(1, 2, 1, 45351) + number(1, 3, 2, 45351.75)               // dates
                  + formulaNumber(2, 0, 0, 24) + formulaString(2, 1, u"12x"_s)       // formulas
                  + formulaNumber(2, 2, 1, 45351)                                    // a date formula
                  + boolErr(3, 0, 1, false) + boolErr(3, 1, 0x07, true)              // TRUE, #DIV/0!
                  + formulaBoolOrError(3, 2, 1, 1) + formulaBoolOrError(3, 3, 2, 0x24) // formula TRUE, #NUM!
                  + formulaBoolOrError(3, 4, 1, 0)                                    // formula FALSE
                  + number(255, 200, 0, -2.5);
    // The chart sheet has 2 as its second field and no cells, and the reader is expected to skip
    // it.
    Sheet chart{u"Grafik"_s, 2, QByteArray()};
    Sheet second{u"İkinci"_s, 0, rkInteger(4, 4, 0, -7)};
    return {first, chart, second};
}

void TestXlsReader::readsCellsOfEveryKind()
{
    // Passing sharedStringsRest as the continuation list completes the third string.
    const QString path =
        write(u"liste.xls"_s, compoundFile(workbookStream(sheets(), sharedStrings(), {sharedStringsRest()})));

    const office::Workbook wb = office::readWorkbook(path);
    QCOMPARE(wb.sheetCount(), 2); // the chart sheet does not count
    const office::Sheet& s = wb.sheet(0);
    QCOMPARE(s.name(), u"Öğrenciler"_s);
    QCOMPARE(s.cell(0, 0), Cell::fromText(u"Ayşe"_s));
    QCOMPARE(s.cell(0, 1), Cell::fromText(u"Işık"_s));
    QCOMPARE(s.cell(0, 2), Cell::fromText(u"abcdeğüşİı"_s));
    QCOMPARE(s.cell(1, 0), Cell::fromNumber(12));
    QCOMPARE(s.formattedText(0, 1), u"12"_s);
    QCOMPARE(s.cell(1, 1), Cell::fromNumber(70.625));
    // In the 1900 date system, serial 45351 falls on the leap day 29 February 2024.
    QCOMPARE(s.cell(1, 2), Cell::fromDate(QDate(2024, 2, 29)));
    QCOMPARE(s.cell(1, 3), Cell::fromDate(QDate(2024, 2, 29), QTime(18, 0)));
    QCOMPARE(s.cell(2, 0), Cell::fromNumber(24));
    QCOMPARE(s.cell(2, 1), Cell::fromText(u"12x"_s));
    QCOMPARE(s.cell(2, 2), Cell::fromDate(QDate(2024, 2, 29)));
    QCOMPARE(s.cell(3, 0), Cell::fromBool(true));
    QCOMPARE(s.cell(3, 1), Cell::fromText(u"#DIV/0!"_s));
    QCOMPARE(s.cell(3, 2), Cell::fromBool(true));
    QCOMPARE(s.cell(3, 3), Cell::fromText(u"#NUM!"_s));
    QCOMPARE(s.cell(3, 4), Cell::fromBool(false));
    QCOMPARE(s.cell(255, 200), Cell::fromNumber(-2.5));
    QCOMPARE(s.lastRow(), 255);
    QCOMPARE(s.lastCol(), 200);
    QCOMPARE(s.cellCount(), 16);
    QCOMPARE(wb.sheet(1).name(), u"İkinci"_s);
    QCOMPARE(wb.sheet(1).cell(4, 4), Cell::fromNumber(-7));
}

void TestXlsReader::readsDatesFrom1904()
{
    const QString path = write(
        u"mac.xls"_s, compoundFile(workbookStream(sheets(), sharedStrings(), {sharedStringsRest()}, true)));
    // The final true switches to the 1904 date system, so the same serial lands 1462 days later.
    QCOMPARE(office::readWorkbook(path).sheet(0).cell(1, 2),
             Cell::fromDate(QDate(2024, 2, 29).addDays(1462)));
}

void TestXlsReader::refusesDamagedRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString corrupt = u"bozuk ya da eksik"_s;

    const QByteArray good = workbookStream(sheets(), sharedStrings(), {sharedStringsRest()});
    // Without the continuation the third string stops five characters short of its announced
    // length.
    QTest::newRow("string cut without its continuation")
        << compoundFile(workbookStream(sheets(), sharedStrings())) << corrupt;
    // Index 99 points into a table of only three strings.
    QTest::newRow("shared string index beyond the table")
        << compoundFile(workbookStream({{u"A"_s, 0, labelSst(0, 0, 0, 99)}}, sharedStrings())) << corrupt;
    QTest::newRow("record longer than the stream")
        << compoundFile(good.left(good.size() - 30) + "\x03\x02\xff\x7f") << corrupt;
    QTest::newRow("sheet offset past the end") << [] {
        QByteArray s = workbookStream({{u"A"_s, 0, QByteArray()}}, QByteArray());
        // 0x0085 is the sheet record, and skipping its 4-byte header lands on the sheet's 32-bit
        // stream offset.
        const qsizetype at = s.indexOf(QByteArray("\x85\x00", 2)) + 4;
        // Setting the high byte to 0x70 moves the offset to at least 0x70000000, beyond any stream
        // here.
        s[at + 3] = char(0x70);
        return compoundFile(s);
    }() << corrupt;
    // Record 0x002F marks an encrypted workbook, which must be refused with its own message.
    QTest::newRow("password protected")
        << compoundFile(workbookStream(sheets(), sharedStrings(), {sharedStringsRest()}, false,
                                       record(0x002F, QByteArray(6, '\1'))))
        << u"parola ile korunuyor"_s;
    QByteArray fatLoop = compoundFile(good);
    // The FAT starts right after the 512-byte header, and each entry takes 4 bytes, so byte 8 is
    // entry 2.
    fatLoop[512 + 8] = 2; // the stream's first sector points at itself
    fatLoop[512 + 9] = fatLoop[512 + 10] = fatLoop[512 + 11] = 0;
    QTest::newRow("sector chain loops") << fatLoop << corrupt;
    // Sector numbers below the FAT's length (128 entries per FAT sector) but past the file's
    // last sector: each chain and directory entry must be checked against the file itself.
    const auto setFat = [](QByteArray& file, int index, quint32 value) {
        // Writes the little-endian value into FAT entry index, which sits at byte 512 + 4 × index.
        for (int k = 0; k < 4; ++k)
            file[512 + 4 * index + k] = char((value >> (8 * k)) & 0xFF);
    };
    QByteArray miniFatPastEnd = compoundFile(good);
    // For a 4096-byte file there are 8 blocks counting the header, so the appended sector is
    // number 7.
    const int extraSector = int(miniFatPastEnd.size() / 512) - 1; // appended below
    miniFatPastEnd.append(QByteArray(512, '\xFF'));
    setFat(miniFatPastEnd, extraSector, 100); // the mini FAT's chain: extra sector, then sector 100
    // 0xFFFFFFFE ends a chain, so sector 100 looks like a valid last link.
    setFat(miniFatPastEnd, 100, 0xFFFFFFFE);
    // Header fields 0x3C and 0x40 hold the mini FAT's first sector and its sector count.
    miniFatPastEnd[0x3C] = char(extraSector);
    miniFatPastEnd[0x40] = 1;
    QTest::newRow("mini FAT chain past the last sector") << miniFatPastEnd << corrupt;
    QByteArray dirPastEnd = compoundFile(good);
    // Sector 1 holds the directory; chaining it to sector 120 sends the reader past the file's
    // end.
    setFat(dirPastEnd, 1, 120); // the directory continues in sector 120
    setFat(dirPastEnd, 120, 0xFFFFFFFE);
    QTest::newRow("directory chain past the last sector") << dirPastEnd << corrupt;
    QByteArray streamPastEnd = compoundFile(good);
    setFat(streamPastEnd, 2, 127); // the stream's second sector lies beyond the file
    setFat(streamPastEnd, 127, 0xFFFFFFFE);
    QTest::newRow("stream chain past the last sector") << streamPastEnd << corrupt;
    QByteArray noStream = compoundFile(good);
    // The directory starts at byte 1024, and each entry is 128 bytes long, so this overwrites the
    // first character of the second entry's name.
    noStream[1024 + 128] = 'X'; // "Workbook" renamed
    QTest::newRow("no workbook stream") << noStream << corrupt;
}

void TestXlsReader::refusesDamagedRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = write(u"bozuk.xls"_s, bytes);
    // Reaching QFAIL means the file was read instead of refused.
    try {
        office::readWorkbook(path);
        QFAIL("read a damaged file");
    } catch (const core::Error& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(u"bozuk.xls"_s), qPrintable(e.message()));
    }
}

void TestXlsReader::refusesSheetListPointingAtOneSheetOverAndOver()
{
    // 20000 sheet records all naming one sheet of 100000 records: walking it each time would
    // take minutes.
    QByteArray cells;
    for (int i = 0; i < 100000; ++i)
        cells += record(0x0201, cellHead(i % 60000, 0, 0)); // blank cells
    const QList<Sheet> one{{u"A"_s, 0, cells}};
    QByteArray stream = workbookStream(one, QByteArray());
    const qsizetype sheetRecord = stream.indexOf(QByteArray("\x85\x00", 2));
    const qsizetype sheetRecordSize = 4 + 8 + 1 + 2;
    const QByteArray copy = stream.mid(sheetRecord, sheetRecordSize);
    QByteArray many;
    for (int i = 0; i < 20000; ++i)
        many += copy;
    // The copies shift the sheet: point them all at its new place.
    const quint32 shift = quint32(many.size() - sheetRecordSize);
    // Only the low three bytes of the old offset are read, which is enough for a stream this size.
    const quint32 oldAt = quint32(quint8(copy[4]) | quint8(copy[5]) << 8 | quint8(copy[6]) << 16);
    const quint32 newAt = oldAt + shift;
    // Each copy gets the same new offset, so all 20000 records name the one sheet.
    for (qsizetype i = 0; i < many.size(); i += sheetRecordSize) {
        for (int k = 0; k < 4; ++k)
            many[i + 4 + k] = char((newAt >> (8 * k)) & 0xFF);
    }
    stream.replace(sheetRecord, sheetRecordSize, many);
    const QString path = write(u"tekrar.xls"_s, compoundFile(stream));
    QElapsedTimer t;
    t.start();
    try {
        office::readWorkbook(path);
        QFAIL("read a sheet list that names one sheet 20000 times");
    } catch (const core::Error& e) {
        QVERIFY2(e.message().contains(u"bozuk ya da eksik"_s), qPrintable(e.message()));
    }
    // The 20-second bound fails a reader that walks the 100000 records again for every one of the
    // 20000 sheet records.
    QVERIFY2(t.elapsed() < 20000, "walked the same sheet over and over");
}

QTEST_GUILESS_MAIN(TestXlsReader)
#include "TestXlsReader.moc"
