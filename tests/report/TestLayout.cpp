/*
 * Runs prepareReport, which lays a Report design over named data sources and returns a
 * PreparedReport of pages holding placed bands and items, and checks the result page by page. Most
 * cases start from the shared class-list fixture and change one band or group setting. They then
 * read band texts back through textsOf or PreparedPage::bandTexts and compare them with
 * hand-worked totals, page counts and millimetre positions on a 297 mm page with 10 mm margins.
 * Other cases check three things: text measures match Qt's own font metrics, expression errors and
 * unknown fields are reported, and the beforePrintObject hook runs.
 */
#include "Fixtures.h"
#include "core/Error.h"
#include "report/PageBuilder.h"
#include "report/TextMetrics.h"

#include <QFontMetricsF>
#include <QImage>

#include <QTest>

using namespace report;
using namespace report::test;

namespace {

// Requires the design to hold a band named MasterData1, since the pointer from findBand is
// dereferenced as is.
Band& dataBand(Report& r)
{
    return *r.findBand(QStringLiteral("MasterData1"));
}

// Gives one string per printed instance of the band, in page order, with that instance's texts
// joined by |, so a data row reads like 1|Öğrenci 1|51.25|1.
QStringList textsOf(const PreparedReport& p, const QString& bandName)
{
    QStringList out;
    for (const PreparedPage& page : p.pages)
        for (const QStringList& inst : page.bandTexts(bandName))
            out.append(inst.join(u'|'));
    return out;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void measuresFollowTheirFont_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a word") << QStringLiteral("Matematik");
        QTest::newRow("Turkish letters") << QStringLiteral("ÖĞRENCİNİN TÜM SINAVLARI");
        QTest::newRow("empty") << QString();
    }

    void measuresFollowTheirFont()
    {
        // Texts take turns among more fonts than are kept at hand, and the same text comes
        // again: each measure is the font's own, as Qt measures it on a 600 dpi device.
        QFETCH(QString, text);
        // Four sizes times two weights, plus one family and one italic face, give ten fonts; three
        // rounds repeat every text and font, so a measure served a second time must still equal a
        // fresh one.
        QList<FontSpec> fonts;
        for (const double size : {6.0, 7.0, 9.0, 14.0})
            for (const bool bold : {false, true}) {
                FontSpec f;
                f.size = size;
                f.bold = bold;
                fonts.append(f);
            }
        FontSpec liberation;
        liberation.family = QStringLiteral("Liberation Serif");
        FontSpec italic;
        italic.italic = true;
        fonts << liberation << italic;
        QImage device(1, 1, QImage::Format_ARGB32);
        // 600 dpi expressed in dots per metre: 600 / 0.0254 = 23622.05, rounded to 23622; device
        // pixels are then divided by 600 / 25.4 ≈ 23.62 to give millimetres.
        device.setDotsPerMeterX(int(600 / 0.0254 + 0.5));
        device.setDotsPerMeterY(int(600 / 0.0254 + 0.5));
        const double unitsPerMm = 600 / 25.4;
        for (int round = 0; round < 3; ++round)
            for (const FontSpec& f : fonts) {
                const QFontMetricsF fm(toQFont(f), &device);
                QCOMPARE(TextMetrics::textWidth(text, f), fm.horizontalAdvance(text) / unitsPerMm);
                QCOMPARE(TextMetrics::lineHeight(f), fm.lineSpacing() / unitsPerMm);
            }
    }

    void groupsAggregatesAndLineNumbers()
    {
        // The expectations below assume three branches A, B and C of two rows each, with Puan = 50
        // + OgrNo × 1.25.
        MemoryDataSource src = classList(2);
        const Report r = classListReport();
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        QCOMPARE(p.pages.size(), 1);
        // The footers checked next average their two rows: A (51.25 + 52.5) / 2 = 51.875 shows as
        // 51.88, B 54.375 as 54.38 and C 56.875 as 56.88.
        QCOMPARE(textsOf(p, QStringLiteral("GroupHeader1")), strings({"Şube A", "Şube B", "Şube C"}));
        // Footers show their own group's last row, not the row that ended the group.
        QCOMPARE(textsOf(p, QStringLiteral("GroupFooter1")),
                 strings({"A ortalama 51.88 sayı 2", "B ortalama 54.38 sayı 2", "C ortalama 56.88 sayı 2"}));
        const QStringList rows = textsOf(p, QStringLiteral("MasterData1"));
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0], QStringLiteral("1|Öğrenci 1|51.25|1"));
        QCOMPARE(rows[2], QStringLiteral("3|Öğrenci 3|53.75|1")); // Line restarts in each group
        // All six Puan values sum to 326.25, so the overall average 54.375 prints as 54.38 and the
        // maximum is 57.5.
        QCOMPARE(textsOf(p, QStringLiteral("Summary1")), strings({"Genel ortalama 54.38, en yüksek 57.5"}));
        QCOMPARE(textsOf(p, QStringLiteral("PageFooter1")), strings({"1 / 1"}));
        // Any warning, such as an unknown field, fails the test and prints the warnings.
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join(u'\n')));
        // Band order on the page: title, header, group A header, rows ...
        QCOMPARE(p.pages[0].bands[0].bandName, QStringLiteral("PageHeader1"));
        // The page header is placed ahead of the report title on the first page.
        QCOMPARE(p.pages[0].bands[1].bandName, QStringLiteral("ReportTitle1"));
        QCOMPARE(p.pages[0].bands[2].bandName, QStringLiteral("GroupHeader1"));
    }

    void newPagePerGroupWithoutBlankFirstPage()
    {
        MemoryDataSource src = classList(2);
        Report r = classListReport();
        // With startNewPage each group after the first begins a page, and the first group leaves
        // no blank page before it, so three branches give exactly three pages.
        dataBand(r).groups[0].header.startNewPage = true;
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        QCOMPARE(p.pages.size(), 3);
        QCOMPARE(p.pages[0].bandTexts(QStringLiteral("GroupHeader1")), QList<QStringList>{strings({"Şube A"})});
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("GroupHeader1")), QList<QStringList>{strings({"Şube B"})});
        // The footer on the last page already knows the total page count.
        QCOMPARE(p.pages[2].bandTexts(QStringLiteral("PageFooter1")), QList<QStringList>{strings({"3 / 3"})});
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("PageHeader1")), QList<QStringList>{strings({"Sayfa 2"})});
        QVERIFY(p.pages[0].texts().contains(QStringLiteral("ÖĞRENCİ LİSTESİ")));
    }

    void keepTogetherMovesTheWholeGroup()
    {
        // Page body 277 mm - header 8 - footer 6 - title 12: room for group A (8 + 10*20 + 8)
        // but not for group B as well, so B starts page 2 whole.
        MemoryDataSource src = classList(10, 2);
        Report r = classListReport();
        Band& data = dataBand(r);
        data.height = 20;
        data.groups[0].header.keepTogether = true;
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        // Group B fits whole on page 2, since it needs 8 + 200 + 8 = 216 mm of the 251 mm body.
        QCOMPARE(p.pages.size(), 2);
        QCOMPARE(p.pages[0].bandTexts(QStringLiteral("MasterData1")).size(), 10);
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("GroupHeader1")), QList<QStringList>{strings({"Şube B"})});
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("MasterData1")).size(), 10);
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("GroupFooter1")).value(0).value(0), QStringLiteral("B ortalama 69.38 sayı 10"));
        // Without keep-together group B starts on page 1 and breaks.
        data.groups[0].header.keepTogether = false;
        const PreparedReport q = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        QCOMPARE(q.pages[0].bandTexts(QStringLiteral("GroupHeader1")).size(), 2);
    }

    void rowsFlowOntoNewPagesWithHeaders()
    {
        MemoryDataSource src = classList(60, 1);
        Report r = classListReport();
        Band& ph = *r.findBand(QStringLiteral("PageHeader1"));
        // The page header mixes the Page variable with the current Sorgu row, so on page 2 it must
        // show the first row printed there.
        ph.objects[0].text = QStringLiteral("Sayfa [Page] ilk [Sorgu.OgrNo]");
        // reprintOnNewPage repeats the group header at the top of each continuation page, which
        // the page-2 header count below checks.
        dataBand(r).groups[0].header.reprintOnNewPage = true;
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        QCOMPARE(p.pages.size(), 2);
        const int onFirst = int(p.pages[0].bandTexts(QStringLiteral("MasterData1")).size());
        const QString firstOnTwo = p.pages[1].bandTexts(QStringLiteral("MasterData1")).value(0).value(0);
        // Rows continue with nothing lost or repeated: the first row on page 2 is one past the
        // number printed on page 1.
        QCOMPARE(firstOnTwo, QString::number(onFirst + 1));
        // The page header on page 2 sees the row about to print there.
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("PageHeader1")).value(0).value(0),
                 QStringLiteral("Sayfa 2 ilk %1").arg(onFirst + 1));
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("GroupHeader1")).size(), 1); // reprinted
        // No band on page 1 may end below 287 mm, the page height less the 10 mm bottom margin,
        // with 1e-6 slack for rounding.
        for (const PlacedBand& b : p.pages[0].bands)
            QVERIFY(b.rect.bottom() <= 297 - 10 + 1e-6);
    }

    void stretchingMemoGrowsTheBand()
    {
        // Two rows: a short text that fits one 6 mm line, and 440 characters that must wrap inside
        // the 60 mm wide memo.
        MemoryDataSource src({QStringLiteral("Metin")}, {{QStringLiteral("kısa")}, {QString(QStringLiteral("uzun metin ")).repeated(40)}});
        Report r;
        Band data = band(BandKind::MasterData, QStringLiteral("MasterData1"), 6,
                         {memo(QStringLiteral("M"), {0, 0, 60, 6}, QStringLiteral("[Metin]"))});
        // stretch lets the memo grow with its wrapped text, and the band grows with it.
        data.objects[0].stretch = true;
        data.dataset = QStringLiteral("Sorgu");
        r.pages[0].bands.append(data);
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        const QList<PlacedBand>& bands = p.pages[0].bands;
        QCOMPARE(bands.size(), 2);
        // The short row keeps the design height of 6 mm; the long row grows past 20 mm over more
        // than four lines and starts exactly where the first ends, so grown bands never overlap.
        QCOMPARE(bands[0].rect.height(), 6.0);
        QVERIFY(bands[1].rect.height() > 20);
        // items[1] is the second row's memo, since each band here holds one object and the report
        // adds no page objects.
        QVERIFY(p.pages[0].items[1].lines.size() > 4);
        QCOMPARE(bands[1].rect.top(), bands[0].rect.bottom());
    }

    void zeroRowsGiveOnePageWithHeaders()
    {
        // With no rows the data band prints nothing, but the headers and summary still print, and
        // the summary's aggregates come out as empty text.
        MemoryDataSource src = classList(0);
        const PreparedReport p = prepareReport(classListReport(), {{QStringLiteral("Sorgu"), &src}});
        QCOMPARE(p.pages.size(), 1);
        QCOMPARE(textsOf(p, QStringLiteral("PageHeader1")), strings({"Sayfa 1"}));
        QCOMPARE(textsOf(p, QStringLiteral("Summary1")), strings({"Genel ortalama , en yüksek "}));
        QVERIFY(textsOf(p, QStringLiteral("MasterData1")).isEmpty());
    }

    void otherDatasetsShowTheirCurrentRow()
    {
        MemoryDataSource src = classList(1);
        MemoryDataSource ayar({QStringLiteral("Okul")}, {{QStringLiteral("Birinci")}, {QStringLiteral("İkinci Okul")}});
        // The second row is selected before preparing, and the header must show that row rather
        // than the first.
        ayar.setPosition(1);
        Report r = classListReport();
        // The quoted name Ayar must find the source registered as ayar, so dataset names compare
        // without regard to case; Sorgu.Yok is not a column, prints empty and raises a warning.
        r.findBand(QStringLiteral("PageHeader1"))->objects[0].text = QStringLiteral("[\"Ayar\".Okul] [Sorgu.Yok]");
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}, {QStringLiteral("ayar"), &ayar}});
        QCOMPARE(textsOf(p, QStringLiteral("PageHeader1")), strings({"İkinci Okul "}));
        QVERIFY(p.warnings.contains(QStringLiteral("Bilinmeyen alan: Sorgu.Yok")));
        QCOMPARE(ayar.position(), 1); // a dataset no band walks is left where the host put it
    }

    void pageObjectsOnEveryPage()
    {
        MemoryDataSource src = classList(2);
        Report r = classListReport();
        dataBand(r).groups[0].header.startNewPage = true;
        // Page objects use page-relative design coordinates; the expected position (110, 260) adds
        // the 10 mm margin on each axis, on every page.
        r.pages[0].objects.append(memo(QStringLiteral("Filigran"), {100, 250, 80, 6}, QStringLiteral("Sayfa [Page]")));
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        for (int i = 0; i < p.pages.size(); ++i) {
            QCOMPARE(p.pages[i].items.first().objectName, QStringLiteral("Filigran")); // drawn first, behind bands
            QCOMPARE(p.pages[i].items.first().text, QStringLiteral("Sayfa %1").arg(i + 1));
            QCOMPARE(p.pages[i].items.first().rect.topLeft(), QPointF(110, 260));
        }
    }

    void groupFooterChartCollectsTheGroupsLines()
    {
        MemoryDataSource src = classList(2);
        Report r = classListReport();
        ReportObject chart;
        chart.kind = ObjectKind::Chart;
        chart.name = QStringLiteral("Chart1");
        // The chart spans 8 to 58 mm, inside the 60 mm footer height set below.
        chart.geometry = QRectF(0, 8, 120, 50);
        // One series, taking values from Sorgu.Puan and category labels from Sorgu.OgrNo.
        chart.series = {ChartSeries{QStringLiteral("Puan"), QColor(Qt::green), QStringLiteral("Sorgu.Puan"), QStringLiteral("Sorgu.OgrNo")}};
        Group& g = dataBand(r).groups[0];
        g.footer.objects.append(chart);
        g.footer.height = 60;
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        const QList<QStringList> footers = p.pages[0].bandTexts(QStringLiteral("GroupFooter1"));
        QCOMPARE(footers.size(), 3);
        // footers[1] belongs to branch B, whose rows have Puan 53.75 and 55; A's 51.25 must be
        // absent, so the chart collects only its own group's rows.
        QVERIFY(footers[1].contains(QStringLiteral("53.75")));
        QVERIFY(footers[1].contains(QStringLiteral("55"))); // a whole value marks as an integer
        QVERIFY(footers[1].contains(QStringLiteral("3")));  // category labels: the group's OgrNo
        QVERIFY(!footers[1].contains(QStringLiteral("51.25")));
    }

    void expressionErrorNamesTheObject()
    {
        MemoryDataSource src = classList(1);
        Report r = classListReport();
        // A dangling operator inside the bracket makes preparation throw, with the object's name
        // put in front of the parse error.
        r.findObject(QStringLiteral("Ad"))->text = QStringLiteral("[Sorgu.Ad +]");
        try {
            prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
            QFAIL("no error");
        } catch (const core::Error& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("'Ad' nesnesinde İfade hatası")), qPrintable(e.message()));
        }
    }

    void pageFooterTotalsPerPageWhenRowsExactlyFillAPage()
    {
        // Body 297 - 10 - 10 = 277 mm: page header 7 and page footer 10 leave 260 mm, exactly 26 rows of 10.
        MemoryDataSource src = classList(30, 1);
        // A minimal design: a page header, a data band of 10 mm rows and a page footer whose SUM
        // and COUNT must cover only the rows on its own page.
        Report r;
        r.pages[0].bands.append(band(BandKind::PageHeader, QStringLiteral("PageHeader1"), 7,
                                     {memo(QStringLiteral("PH"), {0, 0, 190, 6}, QStringLiteral("Sayfa [Page]"))}));
        Band data = band(BandKind::MasterData, QStringLiteral("MasterData1"), 10,
                         {memo(QStringLiteral("No"), {0, 0, 20, 6}, QStringLiteral("[Sorgu.OgrNo]"))});
        data.dataset = QStringLiteral("Sorgu");
        r.pages[0].bands.append(data);
        r.pages[0].bands.append(band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 10,
                                     {memo(QStringLiteral("PF"), {0, 0, 190, 6},
                                           QStringLiteral("[SUM(Sorgu.OgrNo)] [COUNT(MasterData1)]"))}));
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        // 30 rows split as 26 on page 1 and the other 4 on page 2.
        QCOMPARE(p.pages.size(), 2);
        QCOMPARE(p.pages[0].bandTexts(QStringLiteral("MasterData1")).size(), 26);
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("MasterData1")).value(0).value(0), QStringLiteral("27"));
        // 1 + ... + 26 = 351 on page 1; 27 + 28 + 29 + 30 = 114 on page 2.
        QCOMPARE(p.pages[0].bandTexts(QStringLiteral("PageFooter1")), QList<QStringList>{strings({"351 26"})});
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("PageFooter1")), QList<QStringList>{strings({"114 4"})});
        for (const PreparedPage& page : p.pages) {
            double footerTop = -1;
            for (const PlacedBand& b : page.bands)
                if (b.kind == BandKind::PageFooter)
                    footerTop = b.rect.top();
            QCOMPARE(footerTop, 277.0); // 297 - 10 margin - 10 footer
            // No data row may reach into the page footer.
            for (const PlacedBand& b : page.bands)
                if (b.kind == BandKind::MasterData)
                    QVERIFY2(b.rect.bottom() <= footerTop + 1e-6, qPrintable(QString::number(b.rect.bottom())));
        }
    }

    void groupAggregatesMinAndRunningTotal()
    {
        // Puan = 50 + no · 1.25: A 51.25, 52.5; B 53.75, 55; C 56.25, 57.5.
        MemoryDataSource src = classList(2);
        Report r = classListReport();
        // Each group's own SUM is A 51.25 + 52.5 = 103.75, B 108.75 and C 113.75. Given the band
        // name and 2, the third SUM instead runs across groups: 103.75, then 212.5, then 326.25.
        dataBand(r).groups[0].footer.objects[0].text =
            QStringLiteral("[MIN(Sorgu.Puan)] [SUM(Sorgu.Puan)] [SUM(Sorgu.Puan, MasterData1, 2)]");
        // In the summary, MIN and MAX cover all six rows: 51.25 and 57.5.
        r.findObject(QStringLiteral("Toplam"))->text = QStringLiteral("[MIN(Sorgu.Puan)] [MAX(Sorgu.Puan)]");
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        QCOMPARE(textsOf(p, QStringLiteral("GroupFooter1")),
                 strings({"51.25 103.75 103.75", "53.75 108.75 212.5", "56.25 113.75 326.25"}));
        QCOMPARE(textsOf(p, QStringLiteral("Summary1")), strings({"51.25 57.5"}));
    }

    void keepTogetherCountsTheGroupHeader()
    {
        // One row of 112 mm per branch. Body 277 - title 12 - page header 8 - page footer 6 = 251 mm; group A
        // takes 8 + 112 + 8 = 128, leaving 123: group B's rows and footer (120) would fit, with its header (128)
        // it does not, so B starts page 2.
        MemoryDataSource src = classList(1, 2);
        Report r = classListReport();
        Band& data = dataBand(r);
        data.height = 112;
        data.groups[0].header.keepTogether = true;
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        QCOMPARE(p.pages.size(), 2);
        QCOMPARE(p.pages[0].bandTexts(QStringLiteral("GroupHeader1")), QList<QStringList>{strings({"Şube A"})});
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("GroupHeader1")), QList<QStringList>{strings({"Şube B"})});
        // Group B's single row moved with its header instead of staying behind on page 1.
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("MasterData1")).size(), 1);
    }

    void hostHookRunsPerObjectAndMovesCursors()
    {
        MemoryDataSource src = classList(2, 1);
        MemoryDataSource ogrenci({QStringLiteral("OgrNo"), QStringLiteral("Foto")}, {{1, QStringLiteral("bir")}, {2, QStringLiteral("iki")}});
        Report r;
        Band data = band(BandKind::MasterData, QStringLiteral("MasterData1"), 6,
                         {memo(QStringLiteral("Picture1"), {0, 0, 20, 6}, QString()),
                          memo(QStringLiteral("Foto"), {20, 0, 40, 6}, QStringLiteral("[\"Ogrenci Bilgileri\".Foto]"))});
        data.dataset = QStringLiteral("Sorgu");
        r.pages[0].bands.append(data);
        PrepareOptions options;
        // The hook runs for each object before it prints. Moving the Ogrenci Bilgileri cursor
        // while Picture1 prints only helps because Picture1 comes before Foto in the band. OgrNo
        // counts from 1 and positions from 0, so OgrNo 1 selects the first row.
        options.beforePrintObject = [&](const ReportObject& design, ReportObject&) {
            if (design.name == QLatin1String("Picture1"))
                ogrenci.setPosition(src.value(QStringLiteral("OgrNo")).toInt() - 1);
        };
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}, {QStringLiteral("Ogrenci Bilgileri"), &ogrenci}}, options);
        // Picture1 has empty text, so each row starts with an empty field before the |.
        QCOMPARE(textsOf(p, QStringLiteral("MasterData1")), strings({"|bir", "|iki"}));
    }
};

// QTEST_MAIN instead of the guiless form, because measuring fonts needs a GUI application.
QTEST_MAIN(TestLayout)
#include "TestLayout.moc"
