/*
 * Pre-renders the footer caption and the centred programme name into one image, then copies pieces
 * of it at paint time instead of laying out text. paint draws the caption once and the name at
 * four cell sizes, one per width and height parity, crops each to its ink, stacks them vertically
 * and stores each piece's place, offset and extra numbers, plus font and resolution, as image text
 * keys; if every pixel is exactly its piece's colour at some alpha, only a grayscale coverage
 * image is kept. The constructor reads those keys back and rebuilds premultiplied colour from
 * coverage when needed. paintedFor decides whether the sheet fits the current font and screen, and
 * drawCaption and drawTitle then place the pieces.
 */
#include "telmarin/mainwindow/BackgroundText.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

const QString Caption = u"TELMARIN — Okuma Programı Anlık Değerlendirme"_s;
const QString Title = u"TELMARIN"_s;
const QColor TitleInk(0x1f, 0x4e, 0x8c);
constexpr int CaptionInset = 12;
/// Room around a text's bounds in its cell, for letters that reach past them.
constexpr int CellMargin = 16;

QRect captionRect(const QRect& strip) { return strip.adjusted(CaptionInset, 0, -CaptionInset, 0); }

QFont titleFont(QFont font)
{
    font.setPointSize(36);
    font.setBold(true);
    return font;
}

// Rounds up, then up again to an even number: 7.2 gives 8, 8.0 stays 8, 8.5 gives 9 and then 10.
int evenCeil(qreal v)
{
    const int n = int(std::ceil(v));
    return n + (n & 1);
}

/// The colour of each cell, in the sheet's order: the caption, then the name at each parity.
QColor inkOfCell(size_t index) { return index == 0 ? QColor(Qt::white) : TitleInk; }

/// The premultiplied pixel of `colour` drawn at each coverage, as text is blended onto a transparent canvas.
std::array<QRgb, 256> coverageTable(const QColor& colour)
{
    // Entry c is the colour at alpha c, premultiplied: white at 128 becomes about (128,128,128)
    // with alpha 128.
    std::array<QRgb, 256> table;
    for (int coverage = 0; coverage < 256; ++coverage)
        table[coverage] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), coverage));
    return table;
}

/// `sheet` as the coverage of its cells alone, each cell being one colour; null when a pixel is not its cell's
/// colour at its coverage.
QImage coverageOf(const QImage& sheet, const std::vector<QRect>& cells)
{
    // Starts all zero, so pixels outside every cell stay uncovered.
    QImage coverage(sheet.size(), QImage::Format_Grayscale8);
    coverage.fill(0);
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::array<QRgb, 256> covered = coverageTable(inkOfCell(i));
        for (int y = cells[i].top(); y <= cells[i].bottom(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
            uchar* to = coverage.scanLine(y);
            for (int x = cells[i].left(); x <= cells[i].right(); ++x) {
                // Any pixel that is not exactly the cell's ink at its own alpha aborts with a null
                // image, and paint then keeps the colour sheet.
                if (from[x] != covered[qAlpha(from[x])])
                    return {};
                to[x] = uchar(qAlpha(from[x]));
            }
        }
    }
    return coverage;
}

/// The premultiplied sheet back from its cells' coverage.
QImage colouredFrom(const QImage& coverage, const std::vector<QRect>& cells)
{
    QImage sheet = painted::transparentCanvas(coverage.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        // Each cell is cut to the image, so a rectangle read from image text cannot index past the
        // scan lines.
        const QRect cell = cells[i] & coverage.rect();
        const std::array<QRgb, 256> covered = coverageTable(inkOfCell(i));
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            const uchar* from = coverage.constScanLine(y);
            auto* to = reinterpret_cast<QRgb*>(sheet.scanLine(y));
            for (int x = cell.left(); x <= cell.right(); ++x)
                to[x] = covered[from[x]];
        }
    }
    return sheet;
}

/// A text painted on a transparent canvas: where its ink lies and where the canvas's origin is.
struct PaintedCell
{
    QImage canvas;
    QRect ink;
    QPoint origin; ///< the point the runtime places (the caption's text rectangle, the name's cell corner)
    QString extra; ///< what the runtime needs besides
};

// Letters touching the canvas edge may have been cut off, so the cell is rejected and reported
// instead of being stored.
bool inkInside(const PaintedCell& cell, const char* what)
{
    if (painted::inkClearOfEdges(cell.canvas, cell.ink))
        return true;
    std::fprintf(stderr, "the %s's letters reach the edge of their cell\n", what);
    return false;
}

} // namespace

namespace painted {

QImage transparentCanvas(const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// Joins a 1x1 rectangle for every pixel with non-zero alpha into their bounding box; a fully
// transparent canvas gives a null rectangle.
QRect inkOf(const QImage& canvas)
{
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(line[x]) != 0)
                ink |= QRect(x, y, 1, 1);
    }
    return ink;
}

bool inkClearOfEdges(const QImage& canvas, const QRect& ink)
{
    // The ink must leave at least one empty pixel on each side: on a 100x50 canvas it must lie
    // within (1,1) to (98,48).
    return canvas.rect().adjusted(1, 1, -1, -1).contains(ink);
}

QString numbersText(std::initializer_list<qreal> values)
{
    QStringList parts;
    for (const qreal v : values)
        parts << QString::number(v, 'g', 17);
    return parts.join(u' ');
}

// A missing key, a part that is not a number, or a count other than count all give an empty
// vector.
std::vector<qreal> numbersOf(const QImage& picture, const QString& key, size_t count)
{
    const QStringList parts = picture.text(key).split(u' ', Qt::SkipEmptyParts);
    std::vector<qreal> values;
    for (const QString& part : parts) {
        bool ok = false;
        values.push_back(part.toDouble(&ok));
        if (!ok)
            return {};
    }
    return values.size() == count ? values : std::vector<qreal>{};
}

QSize resolutionOf(const QPaintDevice& device)
{
    return {device.logicalDpiX(), device.logicalDpiY()};
}

void setPaintedResolution(QImage& sheet, const QSize& resolution)
{
    sheet.setText(u"dpi"_s, numbersText({qreal(resolution.width()), qreal(resolution.height())}));
}

QSize paintedResolution(const QImage& sheet)
{
    const std::vector<qreal> dpi = numbersOf(sheet, u"dpi"_s, 2);
    // Stored values are cut to int; no stored resolution gives an empty size.
    return dpi.empty() ? QSize() : QSize(int(dpi[0]), int(dpi[1]));
}

} // namespace painted

namespace background {

QRect footerStrip(const QRect& viewport)
{
    // QRect::bottom() is top + height - 1, hence the + 1: a viewport with rows 0 to 599 and a
    // FooterHeight of 40 gives a strip from row 560, 40 rows high.
    return QRect(viewport.left(), viewport.bottom() - FooterHeight + 1, viewport.width(), FooterHeight);
}

QRect pictureArea(const QRect& viewport) { return viewport.adjusted(0, 0, 0, -FooterHeight); }

void drawCaption(QPainter& p, const QRect& strip, QRectF* bounds)
{
    p.setPen(Qt::white);
    // bounds receives the rectangle the text really covers, which paint records for the caption.
    p.drawText(QRectF(captionRect(strip)), Qt::AlignVCenter | Qt::AlignLeft, Caption, bounds);
}

void drawTitle(QPainter& p, const QRect& area, const QFont& font, QRectF* bounds)
{
    p.setFont(titleFont(font));
    p.setPen(TitleInk);
    p.drawText(QRectF(area), Qt::AlignCenter, Title, bounds);
}

} // namespace background

QImage BackgroundTextSheet::paint(const QFont& font)
{
    std::vector<PaintedCell> cells;
    QSize resolution;
    {
        // The caption's text rectangle is made as wide as the caption, so that it is painted unclipped.
        QImage probe = painted::transparentCanvas(QSize(1, 1));
        QPainter p(&probe);
        p.setFont(font);
        // A one-pixel-wide rectangle without wrapping still reports the caption's full width.
        const QRectF bounds = p.boundingRect(QRectF(0, 0, 1, background::FooterHeight),
                                             Qt::AlignVCenter | Qt::AlignLeft, Caption);
        const int width = int(std::ceil(bounds.width()));
        PaintedCell cell{painted::transparentCanvas(QSize(width + 2 * CellMargin, background::FooterHeight + 2 * CellMargin)),
                         {}, QPoint(CellMargin, CellMargin), {}};
        QPainter c(&cell.canvas);
        c.setFont(font);
        QRectF drawn;
        // The strip is shifted left and widened by the inset on both sides, so captionRect() of it
        // is exactly (CellMargin, CellMargin, width, FooterHeight), the cell's origin.
        background::drawCaption(
            c, QRect(CellMargin - CaptionInset, CellMargin, width + 2 * CaptionInset, background::FooterHeight),
            &drawn);
        c.end();
        // The bounds are kept relative to the text rectangle, so drawCaption only adds the runtime
        // rectangle's corner.
        drawn.translate(-cell.origin);
        cell.extra = painted::numbersText({drawn.x(), drawn.y(), drawn.width(), drawn.height()});
        cell.ink = painted::inkOf(cell.canvas);
        if (!inkInside(cell, "caption"))
            return {};
        // Logical dpi of the image the caption was painted on, recorded for paintedFor.
        resolution = painted::resolutionOf(cell.canvas);
        cells.push_back(std::move(cell));
    }
    QRectF titleBounds;
    {
        QImage probe = painted::transparentCanvas(QSize(1, 1));
        QPainter p(&probe);
        p.setFont(titleFont(font));
        titleBounds = p.boundingRect(QRectF(0, 0, 1, 1), Qt::AlignCenter, Title);
    }
    // Bit 0 adds one to the width, bit 1 one to the height: title bounds of 181.3x54.0 with a
    // CellMargin of 16 give cells 214x86, 215x86, 214x87 and 215x87.
    for (int parity = 0; parity < 4; ++parity) {
        // The name is centred: an area of the cell's parities places it at whole pixels from the cell.
        const QSize size(2 * CellMargin + evenCeil(titleBounds.width()) + (parity & 1),
                         2 * CellMargin + evenCeil(titleBounds.height()) + (parity >> 1));
        // Origin (0,0): the name's offset is measured from the cell's corner.
        PaintedCell cell{painted::transparentCanvas(size), {}, QPoint(0, 0), {}};
        QPainter c(&cell.canvas);
        background::drawTitle(c, cell.canvas.rect(), font);
        c.end();
        // The full cell size, read back as the size drawTitle centres.
        cell.extra = painted::numbersText({qreal(size.width()), qreal(size.height())});
        cell.ink = painted::inkOf(cell.canvas);
        if (!inkInside(cell, "name"))
            return {};
        cells.push_back(std::move(cell));
    }

    // The sheet is as wide as the widest crop and as tall as all crops stacked without gaps.
    int width = 0;
    int height = 0;
    for (const PaintedCell& cell : cells) {
        width = std::max(width, cell.ink.width());
        height += cell.ink.height();
    }
    QImage sheet = painted::transparentCanvas(QSize(width, height));
    QPainter p(&sheet);
    // Source copies pixels, alpha included, instead of blending them onto the sheet.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    int y = 0;
    // Same order as cells, and the same key names the constructor reads.
    const QString keys[] = {u"caption"_s, u"title0"_s, u"title1"_s, u"title2"_s, u"title3"_s};
    std::vector<QRect> places;
    for (size_t i = 0; i < cells.size(); ++i) {
        const PaintedCell& cell = cells[i];
        p.drawImage(QPoint(0, y), cell.canvas, cell.ink);
        places.emplace_back(0, y, cell.ink.width(), cell.ink.height());
        // Where the crop starts relative to the origin; drawing the crop at origin + offset puts
        // the ink back where it was painted.
        const QPoint offset = cell.ink.topLeft() - cell.origin;
        // Six numbers (place x, y, width, height, offset x, y) then the extra: ten for the caption
        // and eight for each name, the counts the constructor demands.
        sheet.setText(keys[i], painted::numbersText({0, qreal(y), qreal(cell.ink.width()), qreal(cell.ink.height()),
                                        qreal(offset.x()), qreal(offset.y())}) +
                                   u' ' + cell.extra);
        y += cell.ink.height();
    }
    p.end();
    // Each cell is one colour: its coverage alone is a quarter of the bytes to unpack at start.
    QImage coverage = coverageOf(sheet, places);
    QImage& kept = coverage.isNull() ? sheet : coverage;
    // Image text was set on the colour sheet, so it is copied over when the coverage image is
    // kept.
    for (const QString& key : sheet.textKeys())
        kept.setText(key, sheet.text(key));
    kept.setText(u"font"_s, font.toString());
    painted::setPaintedResolution(kept, resolution);
    return kept;
}

BackgroundTextSheet::BackgroundTextSheet(const QImage& sheet)
{
    // The first four numbers are the piece's place in the sheet, the next two its offset.
    const auto cellOf = [](const std::vector<qreal>& v) {
        return Cell{QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3])), QPoint(int(v[4]), int(v[5]))};
    };
    const std::vector<qreal> caption = painted::numbersOf(sheet, u"caption"_s, 10);
    const QSize resolution = painted::paintedResolution(sheet);
    // Missing or malformed caption or resolution text returns before the sheet is set, leaving no
    // sheet to draw.
    if (caption.empty() || resolution.isEmpty())
        return;
    for (int parity = 0; parity < 4; ++parity) {
        // A malformed name entry also returns before m_sheet is assigned, even if earlier entries
        // were filled.
        const std::vector<qreal> title = painted::numbersOf(sheet, u"title"_s + QString::number(parity), 8);
        if (title.empty())
            return;
        m_titles[parity] = cellOf(title);
        m_titleCells[parity] = QSize(int(title[6]), int(title[7]));
    }
    m_caption = cellOf(caption);
    m_captionBounds = QRectF(caption[6], caption[7], caption[8], caption[9]);
    m_dpi = resolution;
    m_font = sheet.text(u"font"_s);
    // Kept premultiplied, as it was painted: blended without a conversion at every paint.
    if (sheet.format() == QImage::Format_Grayscale8) {
        // Caption first, then names 0 to 3: the order inkOfCell assigns colours in.
        std::vector<QRect> places{m_caption.source};
        for (const Cell& title : m_titles)
            places.push_back(title.source);
        m_sheet = colouredFrom(sheet, places);
    } else {
        m_sheet = sheet.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
}

bool BackgroundTextSheet::paintedFor(const QFont& font, const QPaintDevice& device) const
{
    // Needs the same logical dpi, a pixel ratio of exactly 1 and the same font string; otherwise
    // the caller draws live.
    return !isNull() && m_dpi == painted::resolutionOf(device) &&
           device.devicePixelRatio() == 1.0 && m_font == font.toString();
}

void BackgroundTextSheet::drawCaption(QPainter& p, const QRect& strip) const
{
    const QRect r = captionRect(strip);
    // Drawn text is clipped to its rectangle once its bounds leave it.
    const bool clip = !QRectF(r).contains(m_captionBounds.translated(r.topLeft()));
    // save and restore keep this clip from reaching later painting.
    if (clip) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    p.drawImage(r.topLeft() + m_caption.offset, m_sheet, m_caption.source);
    if (clip)
        p.restore();
}

bool BackgroundTextSheet::drawTitle(QPainter& p, const QRect& area) const
{
    // Bit 0 is the area's width parity, bit 1 its height parity: an 801x560 area picks index 1.
    const int parity = (area.width() & 1) | ((area.height() & 1) << 1);
    const QSize cell = m_titleCells[parity];
    // false tells the caller to draw the name live.
    if (area.width() < cell.width() || area.height() < cell.height())
        return false;
    // With matching parities both differences are even, so halving is exact: area 801x560 with
    // cell 215x86 puts the corner 293 and 237 pixels in.
    const QPoint corner = area.topLeft() + QPoint((area.width() - cell.width()) / 2, (area.height() - cell.height()) / 2);
    p.drawImage(corner + m_titles[parity].offset, m_sheet, m_titles[parity].source);
    return true;
}

} // namespace telmarin
