// Pages kept out of memory: written to the store and read back field for field, only a few
// pages held whatever the report's length, and a stored report shown and exported like a
// report whose pages are in a list.
#include "Fixtures.h"
#include "core/Error.h"
#include "report/Export.h"
#include "report/PageBuilder.h"
#include "report/PageStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace report::test;

namespace {

// Builds a one-item page whose only text is "Sayfa n". Odd n gets a landscape size (297 x 210) and
// even n a portrait one, so both the text and the size show which page came back. For example, n =
// 199 is odd and so landscape, which is what index 198 is later checked against.
PreparedPage numbered(int n)
{
    PreparedPage page;
    page.size = n % 2 ? QSizeF(297, 210) : QSizeF(210, 297);
    PageItem it;
    it.kind = PageItem::Kind::Text;
    it.text = QStringLiteral("Sayfa %1").arg(n);
    it.lines = {it.text};
    page.items.append(it);
    return page;
}

} // namespace

class TestPageStore : public QObject
{
    Q_OBJECT

private slots:
    // Sets almost every PageItem field, plus one band, to a value other than its default. The page
    // is stored second, after a numbered page, and compared field by field when read back. Page 0
    // is read last, to show that reading page 1 left it intact.
    void pagesComeBackAsTheyWere()
    {
        PreparedPage page;
        page.size = QSizeF(148, 210);
        PageItem text;
        text.kind = PageItem::Kind::Text;
        text.rect = QRectF(1.5, 2.25, 30, 6);
        text.text = QStringLiteral("Öğrenci: Ayşe\nŞube 8/A");
        text.lines = {QStringLiteral("Öğrenci: Ayşe"), QStringLiteral("Şube 8/A")};
        text.font = FontSpec{QStringLiteral("Times New Roman"), 9.5, true, false, true};
        text.color = QColor(10, 20, 30);
        text.hAlign = HAlign::Right;
        text.vAlign = VAlign::Bottom;
        text.rotation = 90;
        text.frame = FrameSpec{true, false, true, false, 0.7, QColor(Qt::red)};
        text.fill = QColor(250, 240, 200, 128);
        text.objectName = QStringLiteral("Memo1");
        text.bandName = QStringLiteral("MasterData1");
        PageItem picture;
        picture.kind = PageItem::Kind::Image;
        picture.image = QByteArray("\xff\xd8 resim baytları \xff\xd9", 22);
        picture.fit = PictureFit::Center;
        PageItem shape;
        shape.kind = PageItem::Kind::Rect;
        shape.rounded = true;
        shape.fill = QColor(Qt::white);
        shape.gradientEnd = QColor(Qt::black);
        PageItem line;
        line.kind = PageItem::Kind::Line;
        line.p1 = QPointF(3, 4);
        line.p2 = QPointF(100.125, 4);
        page.items = {text, picture, shape, line};
        // The band's first item 1 and count 3 cover the picture, shape and line, so the read-back
        // band must still point at those three items.
        page.bands.append(PlacedBand{QStringLiteral("MasterData1"), BandKind::GroupFooter, QRectF(10, 20, 190, 5), 1, 3});

        PageStore store;
        store.append(numbered(1));
        store.append(page);
        QCOMPARE(store.count(), 2);
        // The size is asked for before any page is read back from the store.
        QCOMPARE(store.pageSize(1), QSizeF(148, 210));
        const PreparedPage back = store.page(1);
        QCOMPARE(back.size, page.size);
        QCOMPARE(back.items.size(), 4);
        const PageItem& t = back.items[0];
        QCOMPARE(t.kind, PageItem::Kind::Text);
        QCOMPARE(t.rect, text.rect);
        QCOMPARE(t.text, text.text);
        QCOMPARE(t.lines, text.lines);
        QVERIFY(t.font == text.font);
        QCOMPARE(t.color, text.color);
        QCOMPARE(t.hAlign, HAlign::Right);
        QCOMPARE(t.vAlign, VAlign::Bottom);
        QCOMPARE(t.rotation, 90);
        QVERIFY(t.frame == text.frame);
        QCOMPARE(t.fill, text.fill);
        QCOMPARE(t.objectName, text.objectName);
        QCOMPARE(t.bandName, text.bandName);
        QCOMPARE(back.items[1].kind, PageItem::Kind::Image);
        QCOMPARE(back.items[1].image, picture.image);
        QCOMPARE(back.items[1].fit, PictureFit::Center);
        QVERIFY(back.items[2].rounded);
        QCOMPARE(back.items[2].gradientEnd, QColor(Qt::black));
        QCOMPARE(back.items[3].kind, PageItem::Kind::Line);
        QCOMPARE(back.items[3].p2, QPointF(100.125, 4));
        QCOMPARE(back.bands.size(), 1);
        QCOMPARE(back.bands[0].kind, BandKind::GroupFooter);
        QCOMPARE(back.bands[0].rect, QRectF(10, 20, 190, 5));
        QCOMPARE(back.bands[0].firstItem, 1);
        QCOMPARE(back.bands[0].itemCount, 3);
        QCOMPARE(store.page(0).texts(), QStringList{QStringLiteral("Sayfa 1")});
    }

    // Stores 200 pages with a limit of 3 passed to the constructor. No page may be held right
    // after appending. Each page in a mixed reading order must then come back with its own text,
    // and no more than 3 pages may be held at any moment.
    void onlyAFewPagesStayInMemory()
    {
        PageStore store(3);
        for (int n = 1; n <= 200; ++n)
            store.append(numbered(n));
        QCOMPARE(store.pagesInMemory(), 0);
        // Forwards, backwards and jumping about, as a teacher scrolls.
        QList<int> order;
        for (int i = 0; i < 200; ++i)
            order.append(i);
        // Stepping back by 7 from 199 visits 199, 192, ... down to 3 (199 - 28 * 7), 29 pages in
        // all, none of them neighbours.
        for (int i = 199; i >= 0; i -= 7)
            order.append(i);
        order.append({0, 199, 100, 0, 199});
        for (const int i : order) {
            QCOMPARE(store.page(i).texts(), QStringList{QStringLiteral("Sayfa %1").arg(i + 1)});
            QVERIFY(store.pagesInMemory() <= 3);
        }
        // Index 198 holds page 199, which is odd and therefore landscape.
        QCOMPARE(store.pageSize(198), QSizeF(297, 210));
        // Index 200 is one past the 200 stored pages, so reading it must throw core::Error.
        QVERIFY_THROWS_EXCEPTION(core::Error, store.page(200));
    }

    // Rows sit either side of the collector's limit of 10: 10 pages stay in the list, and 11 is
    // the first count that goes to the store.
    void collectorStoresOnlyLongReports_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("stored");
        QTest::newRow("short: in the list") << 10 << false;
        QTest::newRow("one page more: stored") << 11 << true;
        QTest::newRow("long: stored") << 120 << true;
    }
    // Feeds the given number of pages to a PageCollector with a threshold of 10, then moves them
    // into a PreparedReport. countPages, pageAt and findText must give the same answers whether
    // the pages ended up in the store or in the list.
    void collectorStoresOnlyLongReports()
    {
        QFETCH(int, pages);
        QFETCH(bool, stored);
        PageCollector collector(10);
        for (int n = 1; n <= pages; ++n)
            collector.add(numbered(n));
        PreparedReport report;
        collector.moveInto(report);
        QCOMPARE(bool(report.store), stored);
        // The list is empty exactly when the store is used, so the two never both hold the pages.
        QCOMPARE(report.pages.isEmpty(), stored);
        QCOMPARE(report.countPages(), pages);
        for (int i = 0; i < pages; ++i)
            QCOMPARE(report.pageAt(i).texts().value(0), QStringLiteral("Sayfa %1").arg(i + 1));
        // The search text starts with lower-case "sayfa" while the pages hold "Sayfa", so the
        // match must ignore case. In the 120-page row, the last page is found at index 119.
        QCOMPARE(report.findText(QStringLiteral("sayfa %1").arg(pages)), pages - 1);
    }

    // Prepares the same 60-pupil class list twice: once into the ordinary page list, and once with
    // every page sent through pageSink to a collector whose threshold is 2. The text and HTML
    // exports of the two reports must then be equal byte for byte.
    void storedReportExportsLikeAListedOne()
    {
        MemoryDataSource source = classList(60);
        const Report design = classListReport();
        const PreparedReport listed = prepareReport(design, {{QStringLiteral("Sorgu"), &source}});
        PageCollector collector(2);
        PrepareOptions options;
        // The sink's second argument is ignored; pages reach the collector in the order the sink
        // is called.
        options.pageSink = [&collector](const PreparedPage& page, int) { collector.add(page); };
        PreparedReport stored = prepareReport(design, {{QStringLiteral("Sorgu"), &source}}, options);
        // The collected pages go into the report only after preparation has returned.
        collector.moveInto(stored);
        QVERIFY(stored.store);
        // The listed report must have more than 2 pages, so that the threshold of 2 is crossed and
        // the stored path is really taken.
        QVERIFY(listed.pages.size() > 2);
        QCOMPARE(stored.pageTexts(), listed.pageTexts());
        QTemporaryDir dir;
        exportText(listed, dir.filePath(QStringLiteral("a.txt")));
        exportText(stored, dir.filePath(QStringLiteral("b.txt")));
        exportHtml(listed, dir.filePath(QStringLiteral("a.html")));
        exportHtml(stored, dir.filePath(QStringLiteral("b.html")));
        for (const char* ext : {"txt", "html"}) {
            QFile a(dir.filePath(QStringLiteral("a.") + QLatin1String(ext)));
            QFile b(dir.filePath(QStringLiteral("b.") + QLatin1String(ext)));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            const QByteArray bytes = a.readAll();
            // A known row text must be present, so that two equal files cannot come from two empty
            // exports.
            QVERIFY(bytes.contains("Öğrenci 180"));
            QCOMPARE(b.readAll(), bytes);
        }
    }
};

QTEST_MAIN(TestPageStore)
#include "TestPageStore.moc"
