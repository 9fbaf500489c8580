// The PDF writer against what the painter puts on a PDF page (both rasterised by poppler), its
// text read back with pdftotext, its pictures and fonts, and the two byte-level readers it
// uses (JPEG header, font subset) on hand-built inputs.
#include "report/FontSubset.h"
#include "report/PagePainter.h"
#include "report/PageStream.h"
#include "report/PdfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

// Runs an external tool and returns its standard output, or an empty array if it does not finish
// within 30 seconds. A tool that fails to start also fails waitForFinished, so callers see empty
// output rather than an error.
QByteArray run(const QString& program, const QStringList& args)
{
    QProcess proc;
    proc.start(program, args);
    if (!proc.waitForFinished(30000))
        return {};
    return proc.readAllStandardOutput();
}

// Encodes the image into memory in the given format at quality 90; the quality setting matters for
// the lossy JPEG cases.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

// The default RGB32 format has no alpha, so callers pass ARGB32 when they need transparent pixels.
QImage filled(int w, int h, QColor color, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(color);
    return image;
}

// Splits the text at '\n' into lines, so a multi-line string gives one line entry per row, all in
// Arial 14.
PageItem text(const QRectF& r, const QString& s, HAlign h = HAlign::Left, VAlign v = VAlign::Top)
{
    PageItem it;
    it.kind = PageItem::Kind::Text;
    it.rect = r;
    it.text = s;
    it.lines = s.split(u'\n');
    it.font.family = QStringLiteral("Arial");
    it.font.size = 14;
    it.hAlign = h;
    it.vAlign = v;
    return it;
}

// The frame is either on all four sides at 0.8 wide or off entirely. The gradient item passes
// false so that only its fill shows.
PageItem shape(PageItem::Kind kind, const QRectF& r, QColor fill, bool frame = true)
{
    PageItem it;
    it.kind = kind;
    it.rect = r;
    it.fill = fill;
    it.frame.setAll(frame);
    it.frame.width = 0.8;
    return it;
}

PageItem picture(const QRectF& r, const QByteArray& bytes, PictureFit fit = PictureFit::KeepAspect)
{
    PageItem it;
    it.kind = PageItem::Kind::Image;
    it.rect = r;
    it.image = bytes;
    it.fit = fit;
    return it;
}

/// A page with every kind of item, large enough to show in a coarse raster.
PreparedPage everyKind()
{
    PreparedPage page;
    page.size = QSizeF(210, 297);
    page.items.append(text({10, 10, 90, 12}, QStringLiteral("Sol hizalı ÇĞİÖŞÜ")));
    page.items.append(text({10, 25, 190, 12}, QStringLiteral("Ortada çğıöşü"), HAlign::Center));
    page.items.append(text({10, 40, 190, 12}, QStringLiteral("Sağda 123,45"), HAlign::Right, VAlign::Bottom));
    PageItem framed = text({10, 55, 60, 30}, QStringLiteral("Çerçeveli\nüç\nsatır"), HAlign::Left, VAlign::Center);
    framed.frame.setAll(true);
    framed.frame.width = 0.6;
    framed.fill = QColor(255, 230, 150);
    framed.font.bold = true;
    page.items.append(framed);
    // The text is much wider than its 25 mm box, so any overflow must be clipped the same way in
    // both outputs.
    PageItem cut = text({80, 55, 25, 10}, QStringLiteral("Kutusundan taşan uzun bir yazı"));
    page.items.append(cut);
    // A narrow, tall box holds text turned by 90 degrees, which only fits along its length.
    PageItem turned = text({120, 55, 12, 60}, QStringLiteral("Dikey yazı"));
    turned.rotation = 90;
    page.items.append(turned);
    PageItem underlined = text({140, 100, 60, 12}, QStringLiteral("Altı çizili"));
    underlined.font.underline = true;
    underlined.font.italic = true;
    underlined.color = QColor(200, 0, 0);
    page.items.append(underlined);
    page.items.append(shape(PageItem::Kind::Rect, {10, 130, 50, 30}, QColor(40, 90, 200)));
    page.items.append(shape(PageItem::Kind::Ellipse, {70, 130, 50, 30}, QColor(0, 160, 60)));
    PageItem rounded = shape(PageItem::Kind::Rect, {130, 130, 60, 30}, QColor(230, 120, 0));
    rounded.rounded = true;
    page.items.append(rounded);
    PageItem gradient = shape(PageItem::Kind::Rect, {10, 170, 180, 20}, QColor(Qt::white), false);
    gradient.gradientEnd = QColor(Qt::black);
    page.items.append(gradient);
    PageItem line;
    line.kind = PageItem::Kind::Line;
    line.p1 = QPointF(10, 200);
    line.p2 = QPointF(200, 215);
    line.frame.width = 1.5;
    line.frame.color = QColor(120, 0, 120);
    page.items.append(line);
    page.items.append(picture({10, 225, 60, 60}, encoded(filled(120, 80, QColor(200, 30, 30)), "JPG")));
    QImage halfClear = filled(100, 100, QColor(0, 0, 255), QImage::Format_ARGB32);
    // Clears the left 50 of the 100 columns, so a writer that ignored alpha would paint a full
    // blue square.
    QPainter(&halfClear).fillRect(0, 0, 50, 100, Qt::transparent);
    page.items.append(picture({80, 225, 50, 50}, encoded(halfClear, "PNG"), PictureFit::Stretch));
    // Center fit places the small 40 by 40 image in the middle of its 60 mm box without scaling it
    // to fill.
    page.items.append(picture({140, 225, 60, 60}, encoded(filled(40, 40, QColor(Qt::darkGray)), "PNG"), PictureFit::Center));
    return page;
}

// Rasterises the first page with pdftoppm at the given dpi in grey. With -singlefile the output is
// base.png with no page number. If the tool fails, the returned image is null, which the caller
// checks.
QImage raster(const QString& pdf, int dpi)
{
    const QString base = pdf + QStringLiteral(".r");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                      QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

/// A JPEG header as the cases need it: start, one frame header, a scan header and the end.
QByteArray jpegOf(quint8 frameMarker, quint8 precision, quint8 components, bool withEnd = true)
{
    QByteArray b("\xff\xd8", 2);
    b += QByteArray("\xff\xe0\x00\x04\x00\x00", 6); // an application segment is stepped over
    // The segment length counts its own two bytes, then precision (1), height (2), width (2) and
    // component count (1), making 8, plus 3 bytes per component: 3 components give 17.
    const int length = 8 + 3 * components;
    b += char(0xff);
    b += char(frameMarker);
    b += char(length >> 8);
    b += char(length & 0xff);
    b += char(precision);
    b += QByteArray("\x01\x02\x03\x04", 4); // height 258, width 772
    b += char(components);
    for (int c = 0; c < components; ++c)
        b += QByteArray("\x01\x11\x00", 3);
    // A scan header of length 2 has no body; 20 filler bytes follow before the optional end
    // marker.
    b += QByteArray("\xff\xda\x00\x02", 4);
    b += QByteArray(20, '\x55');
    // Leaving out the end marker produces the "cut short" case.
    if (withEnd)
        b += QByteArray("\xff\xd9", 2);
    return b;
}

} // namespace

class TestPdfWriter : public QObject
{
    Q_OBJECT

private:
    // One temporary directory serves the whole test object; every PDF written by the tests goes
    // there and is removed with the object.
    QTemporaryDir m_dir;

    // Writes the pages to a named file in the temporary directory. Returns the path, or an empty
    // string if the file cannot be opened or finish() reports failure; callers use the empty
    // string as the failure signal.
    QString write(const QList<PreparedPage>& pages, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        PdfWriter writer(file, QStringLiteral("Deneme Raporu"), QStringLiteral("OptikSuite"));
        for (const PreparedPage& p : pages)
            writer.addPage(p);
        return writer.finish() ? path : QString();
    }

private slots:
    void drawsWhatThePainterDraws()
    {
        // The same page through the painter onto Qt's PDF device and through the writer: at
        // 40 dpi the two rasters agree but for antialiasing seams. A missing or misplaced item
        // (a 50 x 30 mm shape is 2 % of the page, a text line about 0.5 %) shows in the count.
        const PreparedPage page = everyKind();
        const QString ours = write({page}, QStringLiteral("yazici.pdf"));
        QVERIFY(!ours.isEmpty());
        const QString painted = m_dir.filePath(QStringLiteral("boyanan.pdf"));
        {
            QPdfWriter device(painted);
            // A high device resolution keeps the painter's coordinate rounding far below what a 40
            // dpi raster can show.
            device.setResolution(1200);
            PageStream stream(device, QStringLiteral("yazılamadı"));
            stream.add(page);
            stream.finish();
        }
        // At 40 dpi an A4 page is about 331 x 468 pixels; that is coarse enough to hide
        // antialiasing differences but still shows whole items.
        const QImage a = raster(ours, 40), b = raster(painted, 40);
        QVERIFY(!a.isNull());
        QCOMPARE(a.size(), b.size());
        qint64 differing = 0, total = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const int d = qAbs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
                total += d;
                // Only a grey-level difference above 96 out of 255 counts as a differing pixel;
                // smaller ones add only to the total.
                differing += d > 96;
            }
        const double pixels = double(a.width()) * a.height();
        // Fewer than 0.1 % of pixels may differ strongly, and the mean absolute difference must
        // stay below 0.6 grey levels.
        QVERIFY2(differing / pixels < 0.001, qPrintable(QString::number(differing / pixels)));
        QVERIFY2(total / pixels < 0.6, qPrintable(QString::number(total / pixels)));
    }

    void textIsSearchableAndFontsAreSubsets()
    {
        const QString path = write({everyKind(), everyKind()}, QStringLiteral("metin.pdf"));
        const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
        for (const char* expected : {"Sol hizalı ÇĞİÖŞÜ", "Ortada çğıöşü", "Sağda 123,45", "Çerçeveli", "Altı çizili"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
        // pdftotext ends each page with a form feed, so two pages give exactly two.
        QCOMPARE(text.count(u'\f'), 2);
        const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
        QVERIFY(info.contains(QStringLiteral("Deneme Raporu")));
        // pdfinfo tags a 210 x 297 mm page size as A4.
        QVERIFY(info.contains(QStringLiteral("(A4)")));
        // Regular, bold and italic: each embedded once for both pages, as a subset, with its
        // characters mapped back to text.
        const QStringList fonts = QString::fromUtf8(run(QStringLiteral("pdffonts"), {path})).split(u'\n').mid(2);
        // mid(2) drops pdffonts' two header lines, and the trailing newline leaves exactly one
        // empty entry. The size minus one is therefore the number of fonts.
        QCOMPARE(fonts.count(QString()), 1);
        QCOMPARE(fonts.size() - 1, 3);
        for (const QString& line : fonts)
            if (!line.isEmpty())
                QVERIFY2(line.simplified().contains(QStringLiteral("Identity-H yes yes yes")), qPrintable(line));
        QVERIFY(QFileInfo(path).size() < 120 * 1024); // whole fonts would be over 1 MB
    }

    void repeatedTextsKeepTheirGlyphsAndWidths_data()
    {
        QTest::addColumn<QList<QStringList>>("pages");
        QTest::addColumn<bool>("alternateBold");
        const QStringList heading{QStringLiteral("ÖĞRENCİNİN TÜM SINAVLARI"), QStringLiteral("D"), QStringLiteral("Y"),
                                  QStringLiteral("N"), QStringLiteral("Sınav Adı"), QStringLiteral("D")};
        QTest::newRow("the same lines on every page") << QList<QStringList>{heading, heading, heading} << false;
        QTest::newRow("regular and bold take turns") << QList<QStringList>{heading, heading} << true;
        // More distinct lines than the writer keeps looked up, then the first ones again.
        QList<QStringList> many;
        for (int p = 0; p < 45; ++p) {
            QStringList lines;
            for (int i = 0; i < 100; ++i)
                lines.append(QStringLiteral("Öğrenci %1").arg(p * 100 + i + 1));
            many.append(lines);
        }
        many.append(many.first());
        QTest::newRow("more distinct lines than are kept") << many << true;
    }

    void repeatedTextsKeepTheirGlyphsAndWidths()
    {
        // Right-aligned lines in a box whose right edge is at 200 mm: with the 0.5 mm padding,
        // every line ends at 199.5 mm = 565.51 pt, on the first page and on the repeats, in
        // either font, whatever the line's width is.
        QFETCH(QList<QStringList>, pages);
        QFETCH(bool, alternateBold);
        QList<PreparedPage> prepared;
        for (const QStringList& lines : pages) {
            PreparedPage page;
            page.size = QSizeF(210, 297);
            for (int i = 0; i < lines.size(); ++i) {
                // Rows are 2.8 mm apart starting 5 mm down, with each box spanning 10 to 200 mm.
                PageItem it = text({10, 5 + i * 2.8, 190, 2.8}, lines[i], HAlign::Right);
                it.font.size = 6;
                it.font.bold = alternateBold && i % 2 == 1;
                page.items.append(it);
            }
            prepared.append(page);
        }
        const QString path = write(prepared, QStringLiteral("yinelenen.pdf"));
        QVERIFY(!path.isEmpty());
        const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
        // Splitting at "<page " leaves the document head in front, which mid(1) drops.
        const QStringList pageHtml = html.split(QStringLiteral("<page ")).mid(1);
        QCOMPARE(pageHtml.size(), pages.size());
        const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                     "yMax=\"[0-9.]+\">([^<]*)</word>"));
        const double rightEdge = 199.5 * 72 / 25.4;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            // Words grouped into lines by their top.
            QMap<int, QStringList> lineWords;
            QMap<int, double> lineEnd;
            for (auto m = word.globalMatch(pageHtml[p]); m.hasNext();) {
                const auto w = m.next();
                // Tops are scaled by 10 and rounded, so words on the same baseline group together,
                // and QMap keeps the lines in top-to-bottom order.
                const int top = qRound(w.captured(2).toDouble() * 10);
                // pdftotext writes & as &amp; in its bbox output, so it is turned back before
                // comparing with the source lines.
                lineWords[top].append(w.captured(4).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
                lineEnd[top] = qMax(lineEnd.value(top), w.captured(3).toDouble());
            }
            QStringList lines;
            for (const QStringList& words : std::as_const(lineWords))
                lines.append(words.join(u' '));
            QCOMPARE(lines, pages[p]);
            for (const double end : std::as_const(lineEnd))
                QVERIFY2(qAbs(end - rightEdge) < 0.3, qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(end)));
        }
    }

    void eachPictureIsStoredOnce()
    {
        // A logo on every page is one image object, whether the pages share its bytes or hold
        // copies; each pupil's own photo is its own. JPEG pictures go in as they are stored.
        const QByteArray logo = encoded(filled(60, 40, QColor(Qt::darkBlue)), "JPG");
        QList<PreparedPage> pages;
        QList<QByteArray> photos;
        for (int i = 0; i < 3; ++i) {
            photos.append(encoded(filled(30, 40, QColor::fromHsv(i * 100, 200, 200)), "JPG"));
            PreparedPage p;
            p.size = QSizeF(210, 297);
            p.items.append(picture({10, 10, 30, 40}, photos.last()));
            // On the second page the logo is a separate copy made from its raw bytes, so only
            // equal content, not a shared buffer, can make the writer reuse the image.
            p.items.append(picture({150, 10, 40, 30}, i == 1 ? QByteArray(logo.constData(), logo.size()) : logo));
            pages.append(p);
        }
        const QString path = write(pages, QStringLiteral("resimler.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        // Three photos plus one shared logo give four image objects, each a DCT stream.
        QCOMPARE(pdf.count("/Subtype /Image"), 4);
        QCOMPARE(pdf.count("/DCTDecode"), 4);
        // The exact JPEG bytes appear in the file, showing the pictures were embedded without
        // re-encoding.
        QVERIFY(pdf.contains(logo));
        for (const QByteArray& photo : photos)
            QVERIFY(pdf.contains(photo));
    }

    void picturesPaintedOneAfterTheOtherAreTheirOwn()
    {
        // Page by page, a page's pictures are freed before the next page comes; the next
        // pupil's photo often lands at the same address and must still be his own.
        PagePainter painter;
        for (const QColor color : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green), QColor(Qt::yellow)}) {
            // Each page lives on the heap and is destroyed at the end of its loop pass, freeing
            // its picture before the next one is made.
            auto page = std::make_unique<PreparedPage>();
            page->size = QSizeF(20, 20);
            page->items.append(picture({0, 0, 20, 20}, encoded(filled(16, 16, color), "PNG"), PictureFit::Stretch));
            QImage target(40, 40, QImage::Format_RGB32);
            target.fill(Qt::white);
            QPainter p(&target);
            // A scale of 2.0 maps the 20 by 20 page onto the 40 by 40 target, so the centre pixel
            // falls inside the stretched picture.
            painter.paint(p, *page, 2.0);
            p.end();
            QCOMPARE(target.pixelColor(20, 20), color);
        }
    }

    // A buffer opened read-only refuses every write, so finish must report failure instead of
    // success.
    void refusedWritesAreReported()
    {
        QByteArray bytes;
        QBuffer readOnly(&bytes);
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        PdfWriter writer(readOnly, QStringLiteral("x"), QStringLiteral("y"));
        writer.addPage(everyKind());
        QVERIFY(!writer.finish());
    }

    // Only 8-bit baseline, extended or progressive frames with 1 or 3 components are accepted.
    // CMYK, 12-bit, lossless, arithmetic, truncated, out-of-order, overlong, non-JPEG and empty
    // inputs must all give 0.
    void jpegHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("components");
        QTest::newRow("baseline grey") << jpegOf(0xc0, 8, 1) << 1;
        QTest::newRow("baseline colour") << jpegOf(0xc0, 8, 3) << 3;
        QTest::newRow("extended colour") << jpegOf(0xc1, 8, 3) << 3;
        QTest::newRow("progressive") << jpegOf(0xc2, 8, 3) << 3;
        QTest::newRow("CMYK") << jpegOf(0xc0, 8, 4) << 0;
        QTest::newRow("12-bit") << jpegOf(0xc1, 12, 3) << 0;
        QTest::newRow("lossless") << jpegOf(0xc3, 8, 3) << 0;
        QTest::newRow("arithmetic") << jpegOf(0xc9, 8, 3) << 0;
        QTest::newRow("cut short") << jpegOf(0xc0, 8, 3, false) << 0;
        QTest::newRow("scan before frame") << QByteArray("\xff\xd8\xff\xda\x00\x02\xff\xd9", 8) << 0;
        QTest::newRow("segment past the end") << QByteArray("\xff\xd8\xff\xc0\x7f\x00\x08\xff\xd9", 9) << 0;
        QTest::newRow("PNG") << encoded(filled(4, 4, Qt::red), "PNG") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void jpegHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, components);
        int w = 0, h = 0;
        // A result of 0 means the picture cannot be taken as it is; width and height are only
        // checked when a component count comes back.
        QCOMPARE(jpegComponents(bytes, &w, &h), components);
        if (components) {
            QCOMPARE(w, 772);
            QCOMPARE(h, 258);
        }
    }

    // Subsets seven TrueType tables of one font down to the glyphs for A and Ö. The kept outlines
    // must be drawable at their original glyph indexes, a glyph left out must be empty, and
    // damaged tables must give an empty result.
    void subsetKeepsTheUsedOutlines()
    {
        QFont font(QStringLiteral("Liberation Sans"));
        QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        raw.setPixelSize(100);
        FontTables tables;
        for (const char* t : {"head", "hhea", "maxp", "loca", "glyf", "hmtx", "cmap"})
            tables.insert(t, raw.fontTable(t));
        const QList<quint32> a = raw.glyphIndexesForString(QStringLiteral("A"));
        const QList<quint32> o = raw.glyphIndexesForString(QStringLiteral("Ö"));
        const QList<quint32> b = raw.glyphIndexesForString(QStringLiteral("B"));
        const QByteArray subset = subsetTrueType(tables, {a[0], o[0]});
        QVERIFY(!subset.isEmpty());
        // The subset as a whole must be under a quarter of the full glyph table, showing that
        // unused outlines were dropped.
        QVERIFY(subset.size() < tables.value("glyf").size() / 4);
        const QRawFont small(subset, 100);
        QVERIFY(small.isValid());
        QVERIFY(!small.pathForGlyph(a[0]).isEmpty());
        // The O with its dots: a composite glyph keeps its parts.
        QCOMPARE(small.pathForGlyph(o[0]).boundingRect().toRect(), raw.pathForGlyph(o[0]).boundingRect().toRect());
        // B was not asked for, so its index must draw nothing in the subset.
        QVERIFY(small.pathForGlyph(b[0]).isEmpty());

        FontTables broken = tables;
        // A location table cut to 10 bytes cannot index the glyphs, and the subsetter must return
        // empty rather than a broken font.
        broken.insert("loca", tables.value("loca").left(10));
        QVERIFY(subsetTrueType(broken, {a[0]}).isEmpty());
        broken = tables;
        broken.remove("glyf");
        QVERIFY(subsetTrueType(broken, {a[0]}).isEmpty());
    }
};

QTEST_MAIN(TestPdfWriter)
#include "TestPdfWriter.moc"
