/*
 * Checks the bytes behind fixed-width result files: code page 1254 encoding and decoding, Turkish
 * upper-casing, padding and cutting of single fields by FixedWidthRecord, and the 183-byte line
 * from FixedWidthResultLine::toBytes. The result-line rows each start from one shared example row,
 * change one value, and compare only the columns that value touches, so each row pins one column
 * rule. Byte literals are split into adjacent strings wherever a hex escape would otherwise
 * swallow the letters that follow it.
 */
#include "core/Cp1254.h"
#include "core/FixedWidthRecord.h"
#include "core/FixedWidthResultLine.h"
#include "core/TurkishCase.h"

#include <QTest>

using namespace Qt::StringLiterals;
using core::FixedWidthResultLine;

class TestFixedWidth final : public QObject
{
    Q_OBJECT

private slots:
    void cp1254_data();
    void cp1254();
    void cp1254RoundTripsEveryDefinedByte();
    void turkishUpper_data();
    void turkishUpper();
    void record_data();
    void record();
    void resultLineExample();
    void resultLine_data();
    void resultLine();
    void resultLinesJoinIntoCrLfFile();
};

void TestFixedWidth::cp1254_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << u"Abc 12*"_s << QByteArray("Abc 12*");
    // Each row pairs text with the bytes expected from the code page, in the same order.
    QTest::newRow("turkish capitals") << u"ÇĞİÖŞÜ"_s << QByteArray("\xC7\xD0\xDD\xD6\xDE\xDC");
    QTest::newRow("turkish small") << u"çğıöşü"_s << QByteArray("\xE7\xF0\xFD\xF6\xFE\xFC");
    QTest::newRow("euro and quotes") << u"€‘’“”–—"_s << QByteArray("\x80\x91\x92\x93\x94\x96\x97");
    QTest::newRow("latin-1 letters") << u"âéß"_s << QByteArray("\xE2\xE9\xDF");
    // Each character that has no byte in the code page becomes one '?', and the characters around
    // it keep their positions.
    QTest::newRow("outside the code page") << u"aЖ中b"_s << QByteArray("a??b");
    // A letter outside the basic plane is one character, so one '?'.
    QTest::newRow("outside the basic plane") << QString::fromUcs4(U"x\U0001F600y") << QByteArray("x?y");
    // Ð and Ý of Latin-1 have no place in this code page: their bytes hold Ğ and İ.
    QTest::newRow("latin-1 letters replaced by turkish") << u"ÐÝÞðýþ"_s << QByteArray("??????");
}

void TestFixedWidth::cp1254()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(core::toCp1254(text), bytes);
    // Text that needed a '?' cannot decode back unchanged, so the reverse direction is checked
    // only for rows without one.
    if (!bytes.contains('?'))
        QCOMPARE(core::fromCp1254(bytes), text);
}

void TestFixedWidth::cp1254RoundTripsEveryDefinedByte()
{
    // These byte values are unassigned in the code page, and they decode to the replacement
    // character.
    const QList<int> undefined = {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E};
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        const QString decoded = core::fromCp1254(one);
        // Every single byte, assigned or not, decodes to exactly one character.
        QCOMPARE(decoded.size(), 1);
        if (undefined.contains(b)) {
            QCOMPARE(decoded.at(0), QChar(0xFFFD));
            // The replacement character is itself outside the code page, so it encodes as '?'
            // rather than as the original byte.
            QCOMPARE(core::toCp1254(decoded), QByteArray("?"));
        } else {
            // Every other byte survives a decode followed by a re-encode unchanged.
            QCOMPARE(core::toCp1254(decoded), one);
        }
    }
}

void TestFixedWidth::turkishUpper_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::newRow("dotted and dotless i") << u"işık ılık"_s << u"IŞIK ILIK"_s.replace(0, 1, QChar(0x0130));
    QTest::newRow("turkish letters") << u"çğöşü"_s << u"ÇĞÖŞÜ"_s;
    // ß is not widened to SS, so an upper-cased value keeps the character count its field width
    // was measured against.
    QTest::newRow("sharp s keeps its length") << u"straße"_s << u"STRAßE"_s;
    QTest::newRow("answers") << u"ab c*de"_s << u"AB C*DE"_s;
}

void TestFixedWidth::turkishUpper()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QCOMPARE(core::turkishUpper(text), upper);
}

void TestFixedWidth::record_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QByteArray>("bytes");
    // Each row gives a value, its width, an alignment flag, and the bytes expected for that field
    // alone.
    QTest::newRow("left padded") << u"ab"_s << 5 << false << QByteArray("ab   ");
    QTest::newRow("right padded") << u"12"_s << 5 << true << QByteArray("   12");
    QTest::newRow("cut left") << u"abcdefg"_s << 3 << false << QByteArray("abc");
    // A right-aligned value that is too long is still cut at its end, so it keeps its first
    // characters.
    QTest::newRow("cut right keeps the start") << u"12345"_s << 4 << true << QByteArray("1234");
    QTest::newRow("exact") << u"abc"_s << 3 << false << QByteArray("abc");
    QTest::newRow("empty") << QString() << 4 << false << QByteArray("    ");
    // CR and LF each become one space: "a\r\nb" gives a, two spaces, b, and then one pad space to
    // reach width 5.
    QTest::newRow("line break becomes space") << u"a\r\nb"_s << 5 << false << QByteArray("a  b ");
    QTest::newRow("tab becomes space") << u"\tx"_s << 2 << false << QByteArray(" x");
    // Cutting counts characters, not encoded bytes, so six Turkish letters at width 4 give four
    // bytes.
    QTest::newRow("turkish cut by characters") << u"ĞÜŞİÖÇ"_s << 4 << false << QByteArray("\xD0\xDC\xDE\xDD");
}

void TestFixedWidth::record()
{
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(bool, right);
    QFETCH(QByteArray, bytes);
    core::FixedWidthRecord r;
    // A one-byte "<" field comes first, so the checked field is placed after another field rather
    // than at the start of the record.
    r.add(u"<"_s, 1).add(value, width,
                         right ? core::FixedWidthRecord::Align::Right : core::FixedWidthRecord::Align::Left);
    // fields() holds the fields joined together; line() holds the same bytes followed by CR LF.
    QCOMPARE(r.fields(), QByteArray("<") + bytes);
    QCOMPARE(r.line(), QByteArray("<") + bytes + "\r\n");
}

// The baseline row fills every field, using values that are lowercase, too long or empty, so that
// every column rule shows up in one line.
static FixedWidthResultLine exampleRow()
{
    FixedWidthResultLine v;
    v.OgrAd = u"Ayşe"_s;
    v.OgrSoyad = u"Işık"_s;
    v.ilkd = u"06"_s;
    v.ilcekd = u"01"_s;
    v.Okulkd = u"123456"_s;
    v.Sinif = u"8"_s;
    v.Sube = u"A"_s;
    v.OgrNo = 12;
    v.Tckimlik = u"12345678901"_s;
    v.KT = u"A"_s;
    v.TCevap = u"abcdabcdabcdabcdabcdabcda"_s;
    v.MCevap = u"ABCD ABCD*"_s;
    v.FCevap = QString();
    // SCevap has 30 characters, and the expected line keeps only its first 25.
    v.SCevap = u"dddddddddddddddddddddddddEXTRA"_s;
    v.ingCevap = u"e"_s;
    return v;
}

void TestFixedWidth::resultLineExample()
{
    const QByteArray expected = QByteArray("AY\xDE"
                                           "E I\xDEIK") +
                                QByteArray(16, ' ')                        // 1-25
                                + "06" + "01" + "123456   "                // 26-38
                                + "8" + "A" + "12  " + "12345678901" + "A" // 39-56
                                + "ABCDABCDABCDABCDABCDABCDA"              // 57-81
                                + "ABCD ABCD*" + QByteArray(15, ' ')       // 82-106
                                + QByteArray(25, ' ')                      // 107-131
                                + "DDDDDDDDDDDDDDDDDDDDDDDDD"              // 132-156
                                + "E" + QByteArray(24, ' ')                // 157-181
                                + "\r\n";
    const QByteArray line = exampleRow().toBytes();
    // The line is 181 columns plus CR LF.
    QCOMPARE(line.size(), 183);
    QCOMPARE(line, expected);
}

// Each row changes one thing of the example and names the 1-based columns it expects.
void TestFixedWidth::resultLine_data()
{
    QTest::addColumn<FixedWidthResultLine>("row");
    QTest::addColumn<int>("from");
    QTest::addColumn<QByteArray>("bytes");

    // v is reset from exampleRow() before each row, so a change made for one row never carries
    // over to the next.
    FixedWidthResultLine v = exampleRow();
    v.OgrAd = u"Muhammed Abdullah"_s;
    v.OgrSoyad = u"Karaosmanoğlu"_s;
    // "MUHAMMED ABDULLAH KARAOSM" is exactly 25 characters, so the surname is cut mid-word and
    // ilkd's 06 follows at column 26.
    QTest::newRow("long name cut at 25") << v << 1 << QByteArray("MUHAMMED ABDULLAH KARAOSM06");

    v = exampleRow();
    v.OgrAd = u"Ali Rıza"_s;
    v.OgrSoyad = u"Şişli"_s;
    QTest::newRow("turkish name upper-cased")
        << v << 1 << QByteArray("AL\xDD RIZA \xDE\xDD\xDEL\xDD") + QByteArray(11, ' ') + "06";

    v = exampleRow();
    v.OgrAd = u"Çağrı\nNur"_s;
    // The line break inside the first name becomes a space, so the name area still ends in padding
    // and the line keeps a single LF.
    QTest::newRow("line break in a name") << v << 1
                                          << QByteArray("\xC7"
                                                        "A\xD0RI NUR I\xDEIK   ");

    v = exampleRow();
    v.OgrAd = QString();
    v.OgrSoyad = QString();
    // With both names empty, the joining space is simply part of the 25 blank columns.
    QTest::newRow("empty name still one space then padding") << v << 1 << QByteArray(25, ' ') + "06";

    v = exampleRow();
    v.KT = QString();
    // Column 55 holds the last id digit. An empty KT leaves column 56 blank, and the answers still
    // start at column 57.
    QTest::newRow("missing booklet is a space") << v << 55 << QByteArray("1 ABCD");

    v = exampleRow();
    v.Tckimlik = u"1234567890"_s;
    // Tckimlik is 11 columns wide and left-aligned, so a 10-digit value gets one pad space.
    QTest::newRow("ten digit id leaves a space") << v << 45 << QByteArray("1234567890 A");

    v = exampleRow();
    v.ilcekd = u"123"_s;
    v.Okulkd = QString();
    // ilcekd keeps only its first two characters, and an empty Okulkd becomes nine spaces before
    // Sinif and Sube.
    QTest::newRow("long district cut, empty institution") << v << 26 << QByteArray("0612         8A");

    v = exampleRow();
    v.OgrNo = 12345;
    // OgrNo takes four left-aligned columns, 41-44. 12345 keeps "1234", and Tckimlik's "1234"
    // follows at column 45.
    QTest::newRow("number above 9999 keeps four digits") << v << 41 << QByteArray("12341234");

    v = exampleRow();
    v.OgrNo.reset();
    // An unset OgrNo gives four spaces between Sube at column 40 and Tckimlik at column 45.
    QTest::newRow("no number is four spaces") << v << 40 << QByteArray("A    1234");

    v = exampleRow();
    v.Sinif = u"10"_s;
    v.Sube = u"ş"_s;
    // Column 38 is Okulkd's last pad space. Sinif is one column wide, so "10" keeps only "1", and
    // the small branch letter is upper-cased in column 40.
    QTest::newRow("class cut, small branch upper-cased") << v << 38
                                                         << QByteArray(" 1\xDE"
                                                                       "12");

    v = exampleRow();
    v.ingCevap = u"ab\u0416ß"_s;
    // The Cyrillic letter becomes one '?' and ß stays one byte, so the block still ends at column
    // 181, just before CR LF.
    QTest::newRow("character outside the code page keeps the width")
        << v << 157 << QByteArray("AB?\xDF") + QByteArray(21, ' ') + "\r\n";
}

void TestFixedWidth::resultLine()
{
    QFETCH(FixedWidthResultLine, row);
    QFETCH(int, from);
    QFETCH(QByteArray, bytes);
    const QByteArray line = row.toBytes();
    // Whatever the values, the line length is always Width plus the two bytes of CR LF.
    QCOMPARE(line.size(), FixedWidthResultLine::Width + 2);
    QVERIFY(line.endsWith("\r\n"));
    // A line break left inside a field would add a second LF, so finding exactly one shows they
    // were all replaced.
    QCOMPARE(line.count('\n'), 1);
    // from is 1-based while QByteArray::mid is 0-based, hence the minus one.
    QCOMPARE(line.mid(from - 1, bytes.size()), bytes);
}

void TestFixedWidth::resultLinesJoinIntoCrLfFile()
{
    FixedWidthResultLine second = exampleRow();
    second.OgrNo = 7;
    // Lines are simply concatenated, since each one already ends with its own CR LF.
    const QByteArray file = exampleRow().toBytes() + second.toBytes();
    QCOMPARE(file.size(), 2 * 183);
    // Offsets 181 and 182 are the first line's CR LF.
    QCOMPARE(file.mid(181, 2), QByteArray("\r\n"));
    QCOMPARE(file.right(2), QByteArray("\r\n"));
    // The second line starts at offset 183. OgrNo's 1-based column 41 is offset 40 within it, so 7
    // appears left-aligned and padded.
    QCOMPARE(file.mid(183 + 40, 4), QByteArray("7   "));
}

QTEST_GUILESS_MAIN(TestFixedWidth)
#include "TestFixedWidth.moc"
