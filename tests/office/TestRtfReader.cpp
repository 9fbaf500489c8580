/*
 * Checks office::readRtf through the plain text, the paragraph runs and the HTML of the documents
 * it returns. Data rows in text_data cover code pages, Unicode escapes, skipped groups and control
 * words. The other slots cover formatting runs and alignment, input that is not RTF or is cut
 * short, nesting a hundred thousand groups deep, and a replay of the stored fuzz inputs. Each case
 * reads from memory except the replay, which reads the files under SOURCE_DIR.
 */
#include "office/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRtfReader final : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void formatsAndParagraphs();
    void notRtfIsEmpty();
    void deepNestingKeepsWhatWasRead();
    void fuzzCorpusReplays();
};

void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // Code page 1254 by hand: ğ F0, ş FE, ı FD, İ DD, Ş DE, Ğ D0, ü FC, ö F6, ç E7.
    QTest::newRow("1254 letters through \\ansicpg")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1254 \\'f0\\'fe\\'fd\\'dd\\'de\\'d0\\'fc\\'f6\\'e7}") << u"ğşıİŞĞüöç"_s;
    // The header says 1252, but font f1 with charset 162 switches the same byte to code page 1254,
    // so one byte value gives two different letters.
    QTest::newRow("1254 through the font's charset 162")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset162 "
                      "Tahoma;}}\\f0 \\'fe\\f1 \\'fe}")
        << u"þş"_s;
    // Code page 857 by hand: Ö 99, ğ A7, Ş 9E, ı 8D.
    QTest::newRow("857 letters") << QByteArray("{\\rtf1\\ansi\\ansicpg857 \\'99\\'a7 \\'9e\\'8d}") << u"Öğ Şı"_s;
    QTest::newRow("\\u with its fallback skipped")
        << QByteArray("{\\rtf1\\uc1 Kitab\\u305?n \\u-10179\\'3f\\u-8704\\'3f}") << u"Kitabın 😀"_s;
    QTest::newRow("\\uc2 skips two fallback characters") << QByteArray("{\\rtf1\\uc2\\u287 gg x}") << u"ğ x"_s;
    QTest::newRow("tables and destinations skipped")
        << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title Başlık}}"
                      "{\\*\\generator Yazici 1.0;}{\\pict\\pngblip 89504e47}Metin}")
        << u"Metin"_s;
    QTest::newRow("escaped braces and backslash") << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << u"a{b}c\\d"_s;
    // Only the \fldrslt text is kept; the \* instruction group is skipped like the generator group
    // above.
    QTest::newRow("field result kept, instruction skipped")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt ba\\'f0lant\\'fd}}}") << u"bağlantı"_s;
    QTest::newRow("line break and tab") << QByteArray("{\\rtf1 a\\line b\\tab c}") << u"a\nb\tc"_s;
    // CR and LF in the source are not text, so the two words join.
    QTest::newRow("source line breaks are no text") << QByteArray("{\\rtf1 bir\r\niki}") << u"biriki"_s;
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(office::readRtf(rtf).plainText(), expected);
}

void TestRtfReader::formatsAndParagraphs()
{
    // Bold is scoped to the first group; \par closes paragraph one, \pard resets paragraph
    // settings and \qc centres the next; \b1 and \b0 switch bold without a group, and of the two
    // spaces after \b0 one ends the control word and one is text.
    const auto doc = office::readRtf("{\\rtf1\\ansi\\ansicpg1254 {\\b Kal\\'fdn}\\par\\pard\\qc Orta {\\i e\\'f0ik} "
                                     "\\b1 ve\\b0  d\\'fcz\\par}");
    QCOMPARE(doc.paragraphs.size(), size_t(2));
    QCOMPARE(doc.paragraphs[0].runs.size(), size_t(1));
    QCOMPARE(doc.paragraphs[0].runs[0].text, u"Kalın"_s);
    QVERIFY(doc.paragraphs[0].runs[0].bold);
    const auto& second = doc.paragraphs[1];
    QCOMPARE(second.align, office::RtfParagraph::Align::Center);
    // The second paragraph splits into 'Orta ', 'eğik', ' ', 've' and ' düz': a new run starts
    // where bold or italic changes.
    QCOMPARE(second.runs.size(), size_t(5));
    QCOMPARE(second.runs[1].text, u"eğik"_s);
    QVERIFY(second.runs[1].italic && !second.runs[1].bold);
    QCOMPARE(second.runs[3].text, u"ve"_s);
    QVERIFY(second.runs[3].bold);
    QCOMPARE(second.runs[4].text, u" düz"_s);
    QVERIFY(!second.runs[4].bold);
    const QString html = doc.toHtml();
    QVERIFY(html.contains(u"<b>Kalın</b>"_s));
    QVERIFY(html.contains(u"<i>eğik</i>"_s));
    QVERIFY(html.contains(u"align=\"center\""_s));
    // Markup in the text is escaped.
    QVERIFY(office::readRtf("{\\rtf1 <script>&}").toHtml().contains(u"&lt;script&gt;&amp;"_s));
}

void TestRtfReader::notRtfIsEmpty()
{
    // Input that does not open with an RTF header, an empty array among it, gives an empty
    // document instead of an error.
    QVERIFY(office::readRtf({}).isEmpty());
    QVERIFY(office::readRtf("just text").isEmpty());
    QVERIFY(office::readRtf("\xff\xd8\xff\xe0 jpeg").isEmpty());
    // Cut in the middle: what was read stays.
    QCOMPARE(office::readRtf("{\\rtf1 yar\\'fd").plainText(), u"yarı"_s);
    // A hex escape with one digit and a lone backslash at the end are dropped, and the text before
    // them stays.
    QCOMPARE(office::readRtf("{\\rtf1 a\\'f").plainText(), u"a"_s);
    QCOMPARE(office::readRtf("{\\rtf1 a\\").plainText(), u"a"_s);
}

void TestRtfReader::deepNestingKeepsWhatWasRead()
{
    // A hundred thousand nested groups: 'derin' inside them is not kept, while 'bas', read before
    // the nesting, is.
    QByteArray rtf = "{\\rtf1 bas";
    rtf += QByteArray(100000, '{');
    rtf += "derin";
    rtf += QByteArray(100000, '}');
    QCOMPARE(office::readRtf(rtf).plainText(), u"bas"_s);
}

void TestRtfReader::fuzzCorpusReplays()
{
    // Every input the fuzzer kept must read without a crash or a hang.
    const QDir corpus(QStringLiteral(SOURCE_DIR "/tests/fuzz/corpus/rtf"));
    // An empty corpus fails, so a missing or moved folder cannot make the test pass without
    // replaying anything.
    const QStringList files = corpus.entryList(QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString& name : files) {
        QFile f(corpus.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto doc = office::readRtf(f.readAll());
        (void)doc.toHtml();
    }
}

// GUI-less main: the reader is tested without a QGuiApplication.
QTEST_GUILESS_MAIN(TestRtfReader)
#include "TestRtfReader.moc"
