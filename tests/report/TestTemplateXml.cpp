/*
 * Checks that report templates survive saving to XML and loading back, and that bad input is
 * refused without harm. richReport sets non-default values on pages, bands, groups, resources and
 * several object kinds, and the round-trip slots compare the saved bytes. Table-driven slots feed
 * empty, malformed, out-of-range and deeply nested templates, each of which must raise a
 * core::Error with a given message and leave the target report byte-for-byte as it was. A seeded
 * mutation loop checks that damaged bytes yield either a report or a core::Error, and the last
 * slots cover copy-name truncation, the case-sensitive kind table and setMemoText.
 */
#include "Fixtures.h"
#include "core/Error.h"
#include "report/ReportKind.h"
#include "report/TemplateXml.h"

#include <QRandomGenerator>
#include <QTest>

using namespace report;
using namespace report::test;
using namespace Qt::StringLiterals;

namespace {

/// Every kind of object and band with non-default properties.
Report richReport()
{
    Report r = classListReport();
    // Baslik holds a quoted script string, so its value must round-trip with its quotes intact.
    r.variables = {Variable{QStringLiteral("D01"), QStringLiteral("0")}, Variable{QStringLiteral("Baslik"), QStringLiteral("'x'")}};
    r.script = QStringLiteral("function onStart() { D01 = 0; }\nfunction satir() { D01 = D01 + 1; }");
    // The explicit length of 11 keeps the bytes after the embedded zero byte, which a plain
    // C-string constructor would cut off.
    r.resources.insert(QStringLiteral("deco1"), Resource{QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n\0\x01\xff", 11)});
    Page& p = r.pages[0];
    p.landscape = true;
    p.margins = QMarginsF(5, 7.5, 5, 12);
    p.onStart = QStringLiteral("onStart");
    ReportObject logo;
    logo.kind = ObjectKind::Picture;
    logo.name = QStringLiteral("Logo");
    logo.geometry = QRectF(1, 2, 30, 20);
    logo.imageId = QStringLiteral("deco1");
    logo.fit = PictureFit::Stretch;
    p.objects.append(logo);
    // The third band is the data band with a group, and its object at index 1 is the memo the
    // round-trip slot later finds as Ad.
    Band& data = p.bands[2];
    data.onBeforePrint = QStringLiteral("satir");
    data.groups[0].header.startNewPage = true;
    data.groups[0].header.keepTogether = true;
    data.groups[0].header.outlineText = QStringLiteral("Sorgu.Sube");
    ReportObject& m = data.objects[1];
    // Leading and trailing spaces, CRLF, double quotes, an ampersand and angle brackets must all
    // survive XML escaping and whitespace handling unchanged.
    m.text = QStringLiteral("  iki satır\r\n\"tırnak\" & <açı> ");
    m.font = FontSpec{QStringLiteral("Courier New"), 8.5, true, false, true};
    m.frame.setAll(true);
    m.frame.width = 0.5;
    m.frame.color = QColor(0x11, 0x22, 0x33);
    m.fill = QColor(0xee, 0xee, 0xee);
    m.hAlign = HAlign::Right;
    m.vAlign = VAlign::Center;
    m.stretch = true;
    m.hideZeros = true;
    m.rotation = 90;
    m.format = DisplayFormat{QStringLiteral("%2.2f"), QLatin1Char(',')};
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.name = QStringLiteral("Cizgi");
    // A zero-height line checks that an empty extent is saved and read back.
    line.geometry = QRectF(0, 5.5, 190, 0);
    data.objects.append(line);
    ReportObject shape;
    shape.kind = ObjectKind::Shape;
    shape.name = QStringLiteral("grafik1");
    shape.geometry = QRectF(150, 0, 40, 5);
    shape.fill = QColor(Qt::green);
    shape.gradientEnd = QColor(Qt::darkGreen);
    shape.shape = ShapeKind::RoundRect;
    shape.onBeforePrint = QStringLiteral("satir");
    data.objects.append(shape);
    ReportObject chart;
    chart.kind = ObjectKind::Chart;
    chart.name = QStringLiteral("Chart1");
    chart.geometry = QRectF(0, 8, 190, 60);
    // The second series leaves its last member empty, so an empty value must also round-trip.
    chart.series = {ChartSeries{QStringLiteral("Dogru Toplamları"), QColor(Qt::green), QStringLiteral("Sorgu.Puan"), QStringLiteral("Sorgu.OgrNo")},
                    ChartSeries{QStringLiteral("Yanlış Toplamları"), QColor(Qt::red), QStringLiteral("Sorgu.Puan / 2"), {}}};
    chart.chartTitle = QStringLiteral("Başarı");
    data.groups[0].footer.objects.append(chart);
    // The chart sits at y 8 with height 60, so the footer is raised to 70 to hold its bottom edge
    // at 68.
    data.groups[0].footer.height = 70;
    return r;
}

} // namespace

class TestTemplateXml : public QObject
{
    Q_OBJECT

private slots:
    // Equality after one load plus an identical second save means every value the writer emits is
    // read back and written again in the same order.
    void roundTripIsByteIdentical()
    {
        const Report original = richReport();
        const QByteArray first = original.save();
        Report loaded;
        loaded.load(first);
        QVERIFY(loaded == original);
        QCOMPARE(loaded.save(), first);
        QVERIFY(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QCOMPARE(loaded.resources.value(QStringLiteral("deco1")).data, original.resources.value(QStringLiteral("deco1")).data);
        QCOMPARE(loaded.findObject(QStringLiteral("Ad"))->text, QStringLiteral("  iki satır\r\n\"tırnak\" & <açı> "));
    }

    // A default report is saved without margins or paper attributes, and loading must restore one
    // 210 x 297 mm page with 10 mm margins.
    void defaultsAreLeftOut()
    {
        Report r;
        const QByteArray bytes = r.save();
        QVERIFY(!bytes.contains("margins"));
        QVERIFY(!bytes.contains("paper"));
        Report back;
        back.load(bytes);
        QCOMPARE(back.pages.size(), 1);
        QCOMPARE(back.pages[0].size(), QSizeF(210, 297));
        QCOMPARE(back.pages[0].margins, QMarginsF(10, 10, 10, 10));
    }

    void badTemplateKeepsReport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("messageStart");
        QTest::addColumn<QString>("reason"); // what the message must name besides; empty: nothing asked
        // The rich template saved once here is cut in half for the truncated row.
        const QByteArray good = richReport().save();
        // Empty and whitespace-only input get their own "empty" message, separate from unreadable
        // input.
        QTest::newRow("empty") << QByteArray() << "Rapor şablonu boş" << QString();
        QTest::newRow("blanks") << QByteArray("  \n ") << "Rapor şablonu boş" << QString();
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage") << "Rapor şablonu okunamadı" << QString();
        QTest::newRow("truncated") << good.left(good.size() / 2) << "Rapor şablonu okunamadı" << QString();
        QTest::newRow("other root") << QByteArray("<html/>") << "Rapor şablonu okunamadı" << QString();
        // A format version above the reader's gets a different message from a malformed file.
        QTest::newRow("newer version")
            << QByteArray("<report formatVersion=\"9\"><page/></report>") << "Bu rapor şablonu" << QString();
        QTest::newRow("unknown band")
            << QByteArray("<report formatVersion=\"1\"><page><band kind=\"X\" height=\"1\"/></page></report>")
            << "Rapor şablonu okunamadı" << QString();
        QTest::newRow("bad rect")
            << QByteArray("<report formatVersion=\"1\"><page><band kind=\"MasterData\" height=\"1\">"
                          "<memo name=\"a\" rect=\"1 2 x\"/></band></page></report>")
            << "Rapor şablonu okunamadı" << QString();
        QTest::newRow("bad image")
            << QByteArray("<report formatVersion=\"1\"><resources><image id=\"a\" mime=\"image/png\">@@@"
                          "</image></resources><page/></report>")
            << "Rapor şablonu okunamadı" << QString();
        QTest::newRow("no page") << QByteArray("<report formatVersion=\"1\"></report>")
                                 << "Rapor şablonu okunamadı" << QString();
        // Any element after the closing root must be rejected, not ignored.
        QTest::newRow("trailing garbage") << QByteArray("<report formatVersion=\"1\"><page/></report><x>")
                                          << "Rapor şablonu okunamadı" << QString();

        // Numbers a damaged or hostile file may carry: each would cost gigabytes or overflow an int.
        const auto band = [](const QByteArray& attributes, const QByteArray& inner = {}) -> QByteArray {
            return "<report formatVersion=\"1\"><page><band kind=\"MasterData\" height=\"5\" " + attributes +
                   ">" + inner + "</band></page></report>";
        };
        // memo wraps one memo with a fixed 10 x 5 rect and the given attributes in such a band.
        const auto memo = [&](const QByteArray& attributes) -> QByteArray {
            return band({}, "<memo name=\"a\" rect=\"0 0 10 5\" " + attributes + "/>");
        };
        // rowCount must lie in 0..10000, so two billion, 1e300 and -5 all give the same range
        // message, while 2.5 is refused as a non-integer.
        QTest::newRow("two billion rows") << band("rowCount=\"2000000000\"") << "Rapor şablonu okunamadı"
                                          << u"rowCount değeri 0 ile 10000 arasında olmalı"_s;
        QTest::newRow("rowCount 1e300") << band("rowCount=\"1e300\"") << "Rapor şablonu okunamadı"
                                        << u"rowCount değeri 0 ile 10000 arasında olmalı"_s;
        QTest::newRow("negative rowCount") << band("rowCount=\"-5\"") << "Rapor şablonu okunamadı"
                                           << u"rowCount değeri 0 ile 10000 arasında olmalı"_s;
        QTest::newRow("fractional rowCount") << band("rowCount=\"2.5\"") << "Rapor şablonu okunamadı"
                                             << u"tam sayı beklenen değer: rowCount"_s;
        // The replace removes the default height so that the tested height is the band's only
        // height attribute.
        QTest::newRow("band height 1e300")
            << band("height=\"1e300\"").replace("height=\"5\" ", "") << "Rapor şablonu okunamadı"
            << u"height değeri 0 ile 10000 arasında olmalı"_s;
        // inf is refused as not being a number at all, before any range check.
        QTest::newRow("band height inf") << band("height=\"inf\"").replace("height=\"5\" ", "")
                                         << "Rapor şablonu okunamadı" << u"sayı beklenen değer: height"_s;
        QTest::newRow("huge rotation") << memo("rotation=\"1e300\"") << "Rapor şablonu okunamadı"
                                       << u"rotation değeri -360 ile 360 arasında olmalı"_s;
        // 4294967386 is 2^32 + 90: narrowed to 32 bits it would become 90 and pass, so the range
        // check must see the full value.
        QTest::newRow("rotation past int") << memo("rotation=\"4294967386\"") << "Rapor şablonu okunamadı"
                                           << u"rotation değeri -360 ile 360 arasında olmalı"_s;
        QTest::newRow("frame width 1e9")
            << memo("frameWidth=\"1e9\"") << "Rapor şablonu okunamadı" << u"frameWidth değeri"_s;
        QTest::newRow("font size 1e300")
            << memo("font=\"Arial;1e300;-\"") << "Rapor şablonu okunamadı" << u"yazı tipi"_s;
        QTest::newRow("rect 1e300") << band({}, "<memo name=\"a\" rect=\"0 0 1e300 5\"/>")
                                    << "Rapor şablonu okunamadı" << u"ölçü"_s;
        QTest::newRow("rect nan") << band({}, "<memo name=\"a\" rect=\"0 0 nan 5\"/>")
                                  << "Rapor şablonu okunamadı" << u"hatalı ölçü"_s;
        QTest::newRow("margins 1e300")
            << QByteArray("<report formatVersion=\"1\"><page margins=\"1e300 0 0 0\"/></report>")
            << "Rapor şablonu okunamadı" << u"ölçü"_s;
        // A custom page of size 0 x 0 is refused as a bad measure.
        QTest::newRow("custom size 0")
            << QByteArray("<report formatVersion=\"1\"><page paper=\"Custom\" size=\"0 0\"/></report>")
            << "Rapor şablonu okunamadı" << u"ölçü"_s;

        // Group bands nested thousands deep overflowed the stack of the recursive reader.
        QByteArray nested;
        // 20000 group and band pairs are opened and never closed; the expected reason is the
        // 32-level limit, so the depth check must fire before the reader reaches the unclosed end.
        for (int i = 0; i < 20000; ++i)
            nested += "<group><band kind=\"MasterData\" height=\"1\">";
        QTest::newRow("thousands of nested groups")
            << band({}, nested) << "Rapor şablonu okunamadı" << u"bantlar 32 düzeyden fazla iç içe"_s;
    }
    void badTemplateKeepsReport()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, messageStart);
        QFETCH(QString, reason);
        Report r = richReport();
        // The state before the load is kept as saved bytes so the check after the failure compares
        // everything the writer emits.
        const QByteArray before = r.save();
        try {
            // r already holds the rich template, so a load that failed halfway would show up in
            // the comparison below.
            loadReportFromBytes(bytes, r);
            QFAIL("no error");
        } catch (const core::Error& e) {
            QVERIFY2(e.message().startsWith(messageStart), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        QCOMPARE(r.save(), before);
    }

    void mutatedTemplatesNeverCrash()
    {
        // Flipped, dropped and repeated bytes: every outcome is a report or a core::Error.
        const QByteArray good = richReport().save();
        // The fixed seed gives the same 300 mutated inputs on every run, so a failure can be
        // reproduced.
        QRandomGenerator rng(20240601);
        int failures = 0;
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes = good;
            // 1 + round % 4 applies 1 to 4 mutations per round, cycling through the counts.
            for (int k = 0; k < 1 + round % 4; ++k) {
                const int at = int(rng.bounded(quint32(bytes.size())));
                switch (rng.bounded(3)) {
                case 0: bytes[at] = char(rng.bounded(256)); break;
                // Removal takes 0 to 39 bytes at the position; the default case re-inserts a copy
                // of up to 39 bytes taken from that same position.
                case 1: bytes.remove(at, int(rng.bounded(40u))); break;
                default: bytes.insert(at, bytes.mid(at, int(rng.bounded(40u)))); break;
                }
            }
            Report r;
            try {
                // Saving the loaded report also exercises whatever state a damaged file produced.
                r.load(bytes);
                (void)r.save();
            } catch (const core::Error&) {
                ++failures;
            }
        }
        // At least one rejection shows the loop reached the error path and did not load every
        // input unchanged.
        QVERIFY(failures > 0);
    }

    void copyNameIsCutTo45Characters()
    {
        const QString longName = QStringLiteral("ORJ QZW Öğrenci Karnesi ŞİĞÜÇÖ ışık ğüşiöç xyz"); // 46 characters
        const QString copy = copyTemplateName(longName);
        // The prefix Kopya adds 5 characters, so 5 + 46 = 51 is cut to 45.
        QCOMPARE(copy.size(), 45);
        QVERIFY(copy.startsWith(QStringLiteral("KopyaORJ QZW Öğrenci")));
        // A short name gets only the prefix, with no separator.
        QCOMPARE(copyTemplateName(QStringLiteral("Kısa")), QStringLiteral("KopyaKısa"));
        const ReportKindTable kinds({ReportKind{QStringLiteral("QZWKarne"), QStringLiteral("RKarne"), QStringLiteral("ORJ QZW Öğrenci Karnesi")}});
        QVERIFY(kinds.contains(QStringLiteral("QZWKarne")));
        // Kind lookup is case-sensitive, so lowercase letters find nothing.
        QVERIFY(!kinds.contains(QStringLiteral("qzwkarne")));
        QCOMPARE(kinds.find(QStringLiteral("QZWKarne"))->reportName, QStringLiteral("RKarne"));
    }

    void setMemoTextIsLiteral()
    {
        Report r = classListReport();
        // setMemoText returns true for an existing memo and turns off allowExpressions, so
        // [SUM(x)] prints as written; for an unknown name it returns false.
        QVERIFY(setMemoText(r, QStringLiteral("Baslik"), QStringLiteral("[SUM(x)] 9-A")));
        QVERIFY(!r.findObject(QStringLiteral("Baslik"))->allowExpressions);
        QVERIFY(!setMemoText(r, QStringLiteral("Yok"), QStringLiteral("x")));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, since no slot here needs a window.
QTEST_GUILESS_MAIN(TestTemplateXml)
#include "TestTemplateXml.moc"
