/*
 * Tests the workbook layer of office: serial-date conversion, date-format detection and number
 * formatting on their own, then whole packages built by HandMadeXlsx.h or read from TEST_DATA_DIR.
 * Further slots check that bad files are refused with their messages, that the format is chosen by
 * content, and that XlsxWriter round-trips through writeWorkbook and its streaming calls. Expected
 * texts use a comma decimal point and a dot between thousands unless displayText gets another
 * separator. Most slots write into m_tmp, each under its own file name, so no slot reads another's
 * file.
 */
#include "core/Error.h"
#include "office/NumberFormat.h"
#include "office/WorkbookReader.h"
#include "office/XlsxReader.h"
#include "office/XlsxWriter.h"

#include "HandMadeXlsx.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using office::Cell;

// Registers Cell with the metatype system so it can be a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(office::Cell)

class TestWorkbook final : public QObject
{
    Q_OBJECT

private slots:
    void serialDates_data();
    void serialDates();
    void dateFormats_data();
    void dateFormats();
    void formattedText_data();
    void formattedText();
    void numberFormats_data();
    void numberFormats();
    void handMadeXlsx();
    void handMadeXlsx1904();
    void refusedFiles_data();
    void refusedFiles();
    void knownBadFilesGiveTheirMessage_data();
    void knownBadFilesGiveTheirMessage();
    void chosenByFirstBytesNotName();
    void writtenWorkbookReadsBack();
    void writerKeepsTextAsText();
    void writerFailureLeavesTargetAlone();
    void writerRefusesBadSheetName();
    void writerInRowOrderRefusesAnEarlierRow();
    void writerInAnyOrderKeepsEveryCell();

private:
    // Lives as long as the test object, so files of all slots remain until the run ends.
    QTemporaryDir m_tmp;
};

void TestWorkbook::serialDates_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("from1904");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    // A whole serial gives a null QTime, not midnight; a time is set only when there is a
    // fraction.
    QTest::newRow("first day") << 1.0 << false << QDate(1900, 1, 1) << QTime();
    // Serial 60 is left out: the 1900 system counts a 29 February 1900, so 59 is 28 February and
    // 61 is 1 March.
    QTest::newRow("before the missing leap day") << 59.0 << false << QDate(1900, 2, 28) << QTime();
    QTest::newRow("first of march 1900") << 61.0 << false << QDate(1900, 3, 1) << QTime();
    QTest::newRow("2021") << 44197.0 << false << QDate(2021, 1, 1) << QTime();
    QTest::newRow("noon") << 44197.5 << false << QDate(2021, 1, 1) << QTime(12, 0);
    // A serial below 1 has no day part: the date stays invalid and only the time is set.
    QTest::newRow("time alone") << 0.25 << false << QDate() << QTime(6, 0);
    // 86399.9996 seconds is 0.4 ms short of midnight; rounding to the millisecond carries into 2
    // January 2021, a whole day and so a null time.
    QTest::newRow("rounds to the millisecond")
        << 44197.0 + 86399.9996 / 86400 << false << QDate(2021, 1, 2) << QTime();
    // In the 1904 system serial 0 is 1 January 1904, so 1 is the 2nd; the same day has a serial
    // 1462 lower than in the 1900 system.
    QTest::newRow("1904 day one") << 1.0 << true << QDate(1904, 1, 2) << QTime();
    QTest::newRow("1904 2021") << 44197.0 - 1462 << true << QDate(2021, 1, 1) << QTime();
}

void TestWorkbook::serialDates()
{
    QFETCH(double, serial);
    QFETCH(bool, from1904);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QDate d;
    QTime t;
    QVERIFY(office::serialToDateTime(
        serial, from1904 ? office::DateSystem::From1904 : office::DateSystem::From1900, &d, &t));
    QCOMPARE(d, date);
    QCOMPARE(t, time);
    // Negative, NaN and very large serials make the call return false; these checks run once per
    // data row.
    QVERIFY(!office::serialToDateTime(-1, office::DateSystem::From1900, &d, &t));
    QVERIFY(!office::serialToDateTime(std::nan(""), office::DateSystem::From1900, &d, &t));
    QVERIFY(!office::serialToDateTime(1e12, office::DateSystem::From1900, &d, &t));
}

void TestWorkbook::dateFormats_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("isDate");
    QTest::newRow("general") << 0 << QString() << false;
    QTest::newRow("built-in decimals") << 2 << QString() << false;
    // Built-in ids 14 to 22 and 45 to 47 count as dates; ids just outside those ranges, 13, 23 and
    // 48, are checked not to.
    QTest::newRow("built-in date") << 14 << QString() << true;
    QTest::newRow("built-in time") << 21 << QString() << true;
    QTest::newRow("built-in date and time") << 22 << QString() << true;
    QTest::newRow("built-in fraction before the dates") << 13 << QString() << false;
    QTest::newRow("built-in after the dates") << 23 << QString() << false;
    QTest::newRow("built-in mm:ss.0") << 47 << QString() << true;
    QTest::newRow("built-in exponent after the times") << 48 << QString() << false;
    QTest::newRow("built-in mm:ss") << 45 << QString() << true;
    // Custom ids from 164 on are judged by their code alone.
    QTest::newRow("custom date") << 164 << u"dd.mm.yyyy"_s << true;
    QTest::newRow("escaped dashes") << 165 << u"yyyy\\-mm\\-dd"_s << true;
    QTest::newRow("locale prefix") << 166 << u"[$-41F]d mmmm yyyy"_s << true;
    QTest::newRow("quoted letters") << 167 << u"\"Day \"0"_s << false;
    QTest::newRow("colour") << 168 << u"[Red]0.00"_s << false;
    QTest::newRow("currency text") << 169 << u"#,##0 \"TL\""_s << false;
    // An elapsed [hh] format is expected not to count as a date.
    QTest::newRow("elapsed hours") << 170 << u"[hh]:mm:ss"_s << false;
    QTest::newRow("general by code") << 171 << u"General"_s << false;
    QTest::newRow("text") << 49 << u"@"_s << false;
    // Only the section before the first ';' decides; the d and yy in the second do not make it a
    // date.
    QTest::newRow("only first section counts") << 172 << u"0;\"d\"yy"_s << false;
}

void TestWorkbook::dateFormats()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(bool, isDate);
    QCOMPARE(office::isDateFormat(id, code), isDate);
}

void TestWorkbook::formattedText_data()
{
    QTest::addColumn<Cell>("cell");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << Cell::fromNumber(12) << u"12"_s;
    QTest::newRow("negative decimal") << Cell::fromNumber(-3.25) << u"-3,25"_s;
    // 0.1 + 0.2 is not exactly 0.3 in binary, yet must print as 0,3.
    QTest::newRow("binary fraction noise") << Cell::fromNumber(0.1 + 0.2) << u"0,3"_s;
    QTest::newRow("large integer") << Cell::fromNumber(1234567890123.0) << u"1234567890123"_s;
    // Negative zero prints without a sign.
    QTest::newRow("zero") << Cell::fromNumber(-0.0) << u"0"_s;
    // Text is returned untrimmed, leading zero included.
    QTest::newRow("text as is") << Cell::fromText(u" 012 "_s) << u" 012 "_s;
    QTest::newRow("date") << Cell::fromDate(QDate(2024, 2, 29)) << u"29.02.2024"_s;
    QTest::newRow("date and time") << Cell::fromDate(QDate(2024, 2, 29), QTime(8, 5, 9))
                                   << u"29.02.2024 08:05:09"_s;
    QTest::newRow("time") << Cell::fromDate(QDate(), QTime(23, 0)) << u"23:00:00"_s;
    QTest::newRow("bool") << Cell::fromBool(true) << u"TRUE"_s;
    // An empty Cell gives a null string.
    QTest::newRow("empty") << Cell() << QString();
}

void TestWorkbook::formattedText()
{
    QFETCH(Cell, cell);
    QFETCH(QString, text);
    QCOMPARE(cell.formattedText(), text);
}

void TestWorkbook::numberFormats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two decimals") << 3.14159 << u"0.00"_s << u"3,14"_s;
    // 2.675 lies just below 2.675 in binary, yet rounds up to 2,68, so rounding works on the
    // decimal value, half away from zero.
    QTest::newRow("decimal half away from zero") << 2.675 << u"0.00"_s << u"2,68"_s;
    QTest::newRow("whole number rounds") << 2.5 << u"0"_s << u"3"_s;
    QTest::newRow("thousands") << 1234567.0 << u"#,##0"_s << u"1.234.567"_s;
    QTest::newRow("below a thousand") << 123.0 << u"#,##0"_s << u"123"_s;
    QTest::newRow("negative thousands") << -123456.0 << u"#,##0"_s << u"-123.456"_s;
    QTest::newRow("thousands and decimals") << -1234.5 << u"#,##0.00"_s << u"-1.234,50"_s;
    QTest::newRow("percent") << 0.5 << u"0%"_s << u"50%"_s;
    QTest::newRow("percent with decimals") << 0.12345 << u"0.00%"_s << u"12,35%"_s;
    // With a negative section the format supplies the sign: -1500 shows as (1.500) with no minus,
    // and 1500 keeps the trailing space of the first section.
    QTest::newRow("negative section") << -1500.0 << u"#,##0 ;(#,##0)"_s << u"(1.500)"_s;
    QTest::newRow("positive beside a negative section") << 1500.0 << u"#,##0 ;(#,##0)"_s << u"1.500 "_s;
    // The third section serves zero and shows only its quoted text.
    QTest::newRow("zero section text") << 0.0 << u"0;-0;\"yok\""_s << u"yok"_s;
    QTest::newRow("colour") << 2.0 << u"[Red]0.0"_s << u"2,0"_s;
    QTest::newRow("quoted unit") << 2500.0 << u"#,##0 \"TL\""_s << u"2.500 TL"_s;
    QTest::newRow("leading zeros") << 7.0 << u"000"_s << u"007"_s;
    // '#' before the point shows no integer zero, so 0.5 becomes ,50.
    QTest::newRow("no integer digit") << 0.5 << u"#.00"_s << u",50"_s;
    // -0.001 rounds to 0,00 and loses its sign.
    QTest::newRow("rounds to zero without sign") << -0.001 << u"0.00"_s << u"0,00"_s;
    // An exponent format is not applied; the value falls back to the general form.
    QTest::newRow("exponent: general form") << 12345.0 << u"0.00E+00"_s << u"12345"_s;
    QTest::newRow("General") << 1.5 << u"General"_s << u"1,5"_s;
    QTest::newRow("no format") << 1.5 << QString() << u"1,5"_s;
}

void TestWorkbook::numberFormats()
{
    QFETCH(double, value);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    // formatNumber and a Cell holding the same code must show the same text.
    QCOMPARE(office::formatNumber(value, code), shown);
    Cell cell = Cell::fromNumber(value);
    cell.numberFormat = code;
    QCOMPARE(cell.displayText(), shown);
    // Beside a '.' decimal point the thousands are grouped with ','.
    if (code == u"#,##0.00"_s)
        QCOMPARE(cell.displayText(u'.'), u"-1,234.50"_s);
}

void TestWorkbook::handMadeXlsx()
{
    const QString path = m_tmp.filePath(u"hand.xlsx"_s);
    writeZip(path, handMadeParts(false));
    // readWorkbook picks the reader by content, here the zip package.
    const office::Workbook wb = office::readWorkbook(path);
    QCOMPARE(wb.sheetCount(), 2); // the chart sheet does not count
    const office::Sheet& s = wb.sheet(0);
    QCOMPARE(s.name(), u"Öğrenciler"_s);
    QCOMPARE(s.cell(0, 0), Cell::fromText(u"Adı"_s));
    QCOMPARE(s.cell(0, 1), Cell::fromText(u"Ayşe "_s)); // runs joined, phonetic run left out
    // _x000D_ became a carriage return, while _x005F_ stands for an underscore, so the final
    // _x005F_x000D_ reads as the literal text _x000D_.
    QCOMPARE(s.cell(0, 2), Cell::fromText(u"a\rb_x000D_"_s));
    QCOMPARE(s.cell(0, 3), Cell::fromText(u"12"_s));
    QCOMPARE(s.cell(0, 4), Cell::fromText(u"sonA"_s)); // an escape that ends the text
    QCOMPARE(s.cell(1, 0), Cell::fromNumber(12));
    // formattedText takes column then row, the reverse of cell(): (3,0) is D1, the text "12", and
    // (0,1) is A2, the number 12.
    QCOMPARE(s.formattedText(3, 0), s.formattedText(0, 1)); // text "12" and number 12 show alike
    // Serial 45351 with style 1, built-in format 14, is 29 February 2024.
    QCOMPARE(s.cell(1, 1), Cell::fromDate(QDate(2024, 2, 29)));
    // Style 2 is the custom dd.mm.yyyy code; the fraction .75 gives 18:00.
    QCOMPARE(s.cell(1, 2), Cell::fromDate(QDate(2024, 2, 29), QTime(18, 0)));
    QCOMPARE(s.cell(1, 3), Cell::fromNumber(7)); // a quoted "No " is not a date
    QCOMPARE(s.cell(1, 3).displayText(), u"No 7"_s); // shown with its format, imported as 7
    QCOMPARE(s.cell(1, 3).formattedText(), u"7"_s);
    // 0.5 under a date style has no whole day: a null date at 12:00.
    QCOMPARE(s.cell(1, 4), Cell::fromDate(QDate(), QTime(12, 0)));
    QCOMPARE(s.cell(2, 0), Cell::fromNumber(1.5)); // no r: first column of the row after row 2
    QCOMPARE(s.cell(2, 1), Cell::fromText(u"içeri"_s));
    QVERIFY(s.cell(2, 2).isEmpty());                  // styled but without a value
    QCOMPARE(s.cell(4, 0), Cell::fromText(u"12x"_s)); // cached formula text
    QCOMPARE(s.cell(4, 1), Cell::fromBool(true));
    QCOMPARE(s.cell(4, 2), Cell::fromText(u"#DIV/0!"_s));
    QCOMPARE(s.cell(4, 3), Cell::fromNumber(24)); // cached formula number
    // t="d" holds an ISO date-time text; column AA is index 26, which also becomes lastCol.
    QCOMPARE(s.cell(4, 26), Cell::fromDate(QDate(2024, 2, 29), QTime(10, 30)));
    // Bounds come from the cells read, not from the dimension element, which claims only A1:B2.
    QCOMPARE(s.firstRow(), 0);
    QCOMPARE(s.lastRow(), 4);
    QCOMPARE(s.firstCol(), 0);
    QCOMPARE(s.lastCol(), 26);
    // Column 5 of row 0, past E1: a cell that does not exist gives a null string.
    QCOMPARE(s.formattedText(5, 0), QString()); // no such cell

    const office::Sheet& second = wb.sheet(1);
    QCOMPARE(second.name(), u"İkinci"_s);
    // Sheet2 has one cell, at index (2,2), and its bounds start there instead of at 0.
    QCOMPARE(second.cellCount(), 1);
    QCOMPARE(second.cell(2, 2), Cell::fromNumber(-2.5));
    QCOMPARE(second.firstRow(), 2);
    QCOMPARE(second.firstCol(), 2);
    // With two worksheets, index 2 throws core::Error instead of reaching the chart sheet.
    QVERIFY_THROWS_EXCEPTION(core::Error, wb.sheet(2));
}

void TestWorkbook::handMadeXlsx1904()
{
    const QString path = m_tmp.filePath(u"hand1904.xlsx"_s);
    writeZip(path, handMadeParts(true));
    const office::Sheet s = office::readWorkbook(path).sheet(0);
    // The same serial 45351, read in the 1904 system, falls 1462 days later.
    QCOMPARE(s.cell(1, 1), Cell::fromDate(QDate(2024, 2, 29).addDays(1462)));
}

void TestWorkbook::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<std::function<void(const QString&)>>("make");
    QTest::addColumn<qint64>("maxPart");
    QTest::addColumn<qint64>("maxCells");

    // Writes raw bytes as the file, for inputs that are no valid package.
    auto bytes = [](QByteArray data) {
        return std::function<void(const QString&)>([data](const QString& p) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        });
    };
    // Starts from the valid package and applies one change before zipping.
    auto parts = [](std::function<void(Parts&)> change) {
        return std::function<void(const QString&)>([change](const QString& p) {
            Parts ps = handMadeParts(false);
            change(ps);
            writeZip(p, ps);
        });
    };
    // Fragments of the messages the reader puts into core::Error; each row expects one of them,
    // together with the file name.
    const QString notWorkbook = u"bir Excel çalışma kitabı değil"_s;
    const QString corrupt = u"bozuk ya da eksik"_s;
    const QString tooLarge = u"okunamayacak kadar büyük"_s;
    // A 64 MiB part cap, high enough for the rows that do not test the cap.
    const qint64 big = 64LL << 20;

    QTest::newRow("html renamed") << u"liste.xls"_s << notWorkbook
                                  << bytes("<html><body><table><tr><td>1</td></tr></table></body></html>")
                                  << big << qint64(1000000);
    QTest::newRow("csv renamed") << u"liste.xlsx"_s << notWorkbook << bytes("No;Ad\n1;Ali\n") << big
                                 << qint64(1000000);
    QTest::newRow("empty file") << u"bos.xlsx"_s << notWorkbook << bytes(QByteArray()) << big
                                << qint64(1000000);
    // Begins like a zip local header with nothing valid behind it, so it is reported as corrupt,
    // not as a file of another kind.
    QTest::newRow("zip header only") << u"kesik.xlsx"_s << corrupt << bytes("PK\x03\x04garbage") << big
                                     << qint64(1000000);
    // The compound-file signature followed by 60 zero bytes: taken for .xls, then found corrupt.
    QTest::newRow("compound header only")
        << u"kesik.xls"_s << corrupt
        << bytes(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(60, 0)) << big
        << qint64(1000000);
    QTest::newRow("zip without workbook") << u"paket.xlsx"_s << corrupt << parts([](Parts& p) {
        p.removeIf([](const auto& e) { return e.first.contains(u"workbook.xml"); });
    }) << big << qint64(1000000);
    // Index 6 is sheet1.xml; cutting its last 40 bytes leaves the XML unclosed.
    QTest::newRow("broken sheet xml")
        << u"xml.xlsx"_s << corrupt << parts([](Parts& p) { p[6].second.chop(40); }) << big
        << qint64(1000000);
    // D1 then points at shared string 99, beyond the five entries.
    QTest::newRow("shared string out of range")
        << u"sst.xlsx"_s << corrupt << parts([](Parts& p) { p[6].second.replace("<v>3</v>", "<v>99</v>"); })
        << big << qint64(1000000);
    // 5000 spaces push sheet1.xml past the 4096-byte maxPartSize of this row.
    QTest::newRow("part beyond the cap") << u"bomba.xlsx"_s << tooLarge << parts([](Parts& p) {
        p[6].second.replace("<dimension", QByteArray(QByteArray(5000, ' ') + "<dimension"));
    }) << qint64(4096) << qint64(1000000);
    // The unchanged package holds more than five cells, so maxCells 5 refuses it.
    QTest::newRow("too many cells") << u"hucre.xlsx"_s << tooLarge << parts([](Parts&) {}) << big
                                    << qint64(5);
}

void TestWorkbook::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(std::function<void(const QString&)>, make);
    QFETCH(qint64, maxPart);
    QFETCH(qint64, maxCells);
    const QString path = m_tmp.filePath(name);
    make(path);
    office::ReadLimits limits;
    limits.maxPartSize = maxPart;
    limits.maxCells = maxCells;
    try {
        office::readWorkbook(path, limits);
        // QFAIL returns without throwing, so the catch sees only errors raised by the reader.
        QFAIL("read a file that should be refused");
    } catch (const core::Error& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        // Every refusal must also name the file it was given.
        QVERIFY2(e.message().contains(name), qPrintable(e.message()));
    }
}

void TestWorkbook::knownBadFilesGiveTheirMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // Files kept under TEST_DATA_DIR/workbooks; the two encrypted ones, one per format, share one
    // message.
    QTest::newRow("encrypted xls") << u"issue_385.xls"_s << u"parola ile korunuyor"_s;
    QTest::newRow("encrypted xlsx") << u"pass_protected.xlsx"_s << u"parola ile korunuyor"_s;
    QTest::newRow("68 bytes") << u"too_small.xls"_s << u"bir Excel çalışma kitabı değil"_s;
    QTest::newRow("zip checksum wrong") << u"issue252.xlsx"_s << u"bozuk ya da eksik"_s;
}

void TestWorkbook::knownBadFilesGiveTheirMessage()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    try {
        office::readWorkbook(QStringLiteral(TEST_DATA_DIR "/workbooks/") + file);
        QFAIL("read a file that should be refused");
    } catch (const core::Error& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TestWorkbook::chosenByFirstBytesNotName()
{
    // A zip package named .xls is still read as a package, since the first bytes decide.
    const QString asXls = m_tmp.filePath(u"gercekte-xlsx.xls"_s);
    writeZip(asXls, handMadeParts(false));
    QCOMPARE(office::readWorkbook(asXls).sheet(0).cell(1, 0), Cell::fromNumber(12));

    const QString asXlsx = m_tmp.filePath(u"gercekte-xls.xlsx"_s);
    // A real .xls copied to a .xlsx name is read as .xls; cell (0,1) of date.xls holds 15.
    QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/workbooks/date.xls"), asXlsx));
    QCOMPARE(office::readWorkbook(asXlsx).sheet(0).cell(0, 1), Cell::fromNumber(15));

    office::ReadLimits small;
    // A 100-byte maxFileSize refuses the package, and a file that does not exist also throws
    // core::Error.
    small.maxFileSize = 100;
    QVERIFY_THROWS_EXCEPTION(core::Error, office::readWorkbook(asXls, small));
    QVERIFY_THROWS_EXCEPTION(core::Error, office::readWorkbook(m_tmp.filePath(u"yok.xlsx"_s)));
}

void TestWorkbook::writtenWorkbookReadsBack()
{
    // Values with reasons to go wrong: Turkish letters, a negative fraction, a value with three
    // decimals, a large number, 1e-7, 1 March 1900 after the 1900 system's extra leap day, a time
    // without a date, booleans, 5000 characters in column 60 and a second sheet whose only cell is
    // in row 100.
    office::Workbook wb;
    office::Sheet& a = wb.addSheet(u"Sonuçlar"_s);
    a.setCell(0, 0, Cell::fromText(u"Sınıf:"_s));
    a.setCell(0, 1, Cell::fromText(u"8. Sınıf"_s));
    a.setCell(0, 3, Cell::fromText(u"ĞÜŞİÖÇ ğüşıöç"_s));
    a.setCell(1, 0, Cell::fromNumber(12));
    a.setCell(1, 1, Cell::fromNumber(-0.5));
    a.setCell(1, 2, Cell::fromNumber(70.625));
    a.setCell(1, 3, Cell::fromNumber(123456789.125));
    a.setCell(1, 4, Cell::fromNumber(1e-7));
    a.setCell(2, 0, Cell::fromDate(QDate(2024, 2, 29)));
    a.setCell(2, 1, Cell::fromDate(QDate(1900, 3, 1)));
    a.setCell(2, 2, Cell::fromDate(QDate(2023, 9, 1), QTime(8, 30, 15)));
    a.setCell(2, 3, Cell::fromDate(QDate(), QTime(13, 45)));
    a.setCell(3, 0, Cell::fromBool(true));
    a.setCell(3, 1, Cell::fromBool(false));
    a.setCell(3, 60, Cell::fromText(QString(5000, u'x')));
    office::Sheet& b = wb.addSheet(u"İkinci"_s);
    b.setCell(100, 2, Cell::fromText(u"son"_s));

    const QString path = m_tmp.filePath(u"yazilan.xlsx"_s);
    office::writeWorkbook(wb, path);
    const office::Workbook back = office::readWorkbook(path);
    QCOMPARE(back.sheetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const office::Sheet& want = wb.sheet(i);
        const office::Sheet& got = back.sheet(i);
        QCOMPARE(got.name(), want.name());
        // Equal counts, plus every written cell read back equal, mean nothing was lost or added.
        QCOMPARE(got.cellCount(), want.cellCount());
        want.forEachCell([&](int row, int col, const Cell& c) {
            if (!(got.cell(row, col) == c))
                QFAIL(qPrintable(u"sheet %1 cell %2,%3: %4 read back as %5"_s.arg(i).arg(row).arg(col).arg(
                    c.formattedText(), got.cell(row, col).formattedText())));
        });
    }
    // Dates are written with the dd.mm.yyyy format code in styles.xml.
    QVERIFY(readZipPart(path, "xl/styles.xml").contains("formatCode=\"dd.mm.yyyy\""));
}

void TestWorkbook::writerKeepsTextAsText()
{
    const QString path = m_tmp.filePath(u"metin.xlsx"_s);
    office::XlsxWriter w(path);
    w.addSheet(u"Sayfa1"_s);
    // Texts that look like a formula, a number with leading zeros, a function call and an exponent
    // must come back as text.
    w.writeText(0, 0, u"=1+2"_s);
    w.writeText(0, 1, u"00123"_s);
    w.writeText(0, 2, u"@SUM(A1)"_s);
    w.writeText(0, 3, u"1E5"_s);
    w.writeNumber(0, 4, std::nan("")); // left empty
    w.close();
    const office::Sheet s = office::readWorkbook(path).sheet(0);
    QCOMPARE(s.cell(0, 0), Cell::fromText(u"=1+2"_s));
    QCOMPARE(s.cell(0, 1), Cell::fromText(u"00123"_s));
    QCOMPARE(s.cell(0, 2), Cell::fromText(u"@SUM(A1)"_s));
    QCOMPARE(s.cell(0, 3), Cell::fromText(u"1E5"_s));
    QVERIFY(s.cell(0, 4).isEmpty());
    // No formula element in the sheet part, so none of these texts was written as a formula.
    QVERIFY(!readZipPart(path, "xl/worksheets/sheet1.xml").contains("<f>"));
}

void TestWorkbook::writerFailureLeavesTargetAlone()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"iyi.xlsx"_s);
    {
        office::Workbook good;
        good.addSheet(u"Eski"_s).setCell(0, 0, Cell::fromText(u"eski"_s));
        office::writeWorkbook(good, target);
    }
    {
        // Abandoned half way: the earlier file stays, no temporary file is left behind.
        office::XlsxWriter w(target);
        w.addSheet(u"Yeni"_s);
        w.writeText(0, 0, u"yeni"_s);
    }
    QCOMPARE(office::readWorkbook(target).sheet(0).cell(0, 0), Cell::fromText(u"eski"_s));
    // QDir::Hidden also lists dot files, so a hidden temporary file left behind would fail this
    // check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"iyi.xlsx"_s});

    // The folder vanishes before closing: closing reports it.
    const QString sub = dir.filePath(u"alt"_s);
    QVERIFY(QDir().mkpath(sub));
    office::XlsxWriter w(sub + u"/sonuc.xlsx"_s);
    w.addSheet(u"Sayfa1"_s);
    w.writeNumber(0, 0, 1);
    // Removing the folder after writing but before close makes close throw, and the target must
    // not appear.
    QVERIFY(QDir(sub).removeRecursively());
    QVERIFY_THROWS_EXCEPTION(core::Error, w.close());
    QVERIFY(!QFile::exists(sub + u"/sonuc.xlsx"_s));

    // A writer for a folder that does not exist throws already in its constructor.
    QVERIFY_THROWS_EXCEPTION(core::Error, office::XlsxWriter(dir.filePath(u"yok/klasor.xlsx"_s)));
}

void TestWorkbook::writerRefusesBadSheetName()
{
    office::XlsxWriter w(m_tmp.filePath(u"ad.xlsx"_s));
    // A '/' in the name and a 32-character name are refused, and so is a second sheet with a name
    // already used.
    QVERIFY_THROWS_EXCEPTION(core::Error, w.addSheet(u"a/b"_s));
    QVERIFY_THROWS_EXCEPTION(core::Error, w.addSheet(QString(32, u'x')));
    w.addSheet(u"Bir"_s);
    QVERIFY_THROWS_EXCEPTION(core::Error, w.addSheet(u"Bir"_s));
}

void TestWorkbook::writerInRowOrderRefusesAnEarlierRow()
{
    // Rows already on disk cannot change: a late write fails loudly instead of vanishing.
    office::XlsxWriter w(m_tmp.filePath(u"sira.xlsx"_s));
    w.addSheet(u"Sayfa1"_s);
    w.writeText(0, 0, u"baş"_s);
    w.writeText(5, 1, u"beşinci"_s);
    w.writeText(5, 0, u"aynı satır"_s); // earlier column, same row: still allowed
    // The writer without RowOrder::Any keeps rows in order: row 2 after row 5 throws.
    QVERIFY_THROWS_EXCEPTION(core::Error, w.writeText(2, 0, u"geç"_s));
}

void TestWorkbook::writerInAnyOrderKeepsEveryCell()
{
    const QString path = m_tmp.filePath(u"karisik.xlsx"_s);
    // With RowOrder::Any, rows may come in any order and all three cells must survive.
    office::XlsxWriter w(path, office::XlsxWriter::RowOrder::Any);
    w.addSheet(u"Sayfa1"_s);
    w.writeText(7, 2, u"sonra"_s);
    w.writeNumber(1, 0, 42);
    w.writeText(7, 0, u"önce"_s);
    w.close();
    const office::Sheet s = office::readWorkbook(path).sheet(0);
    QCOMPARE(s.cellCount(), 3);
    QCOMPARE(s.cell(1, 0), Cell::fromNumber(42));
    QCOMPARE(s.cell(7, 0), Cell::fromText(u"önce"_s));
    QCOMPARE(s.cell(7, 2), Cell::fromText(u"sonra"_s));
}

// GUI-less main: reading and writing workbooks needs no QGuiApplication.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "TestWorkbook.moc"
