/*
 * Draws prepared pages with QPainter in a fixed logical unit, kReferenceDpi per inch. paint scales
 * the painter from those units to the caller's pixels per mm, then paintItem draws each item by
 * its kind and adds frame sides for texts and pictures. paintText keeps the last resolved font and
 * its metrics, and decoded keeps up to eight decoded pictures, so reusing one PagePainter across
 * pages saves look-ups. placeText and lineLeft are free functions, so other outputs can place text
 * lines the same way. renderPageImage paints a single page onto a white image with a new
 * PagePainter.
 */
#include "report/PagePainter.h"

#include "report/TextMetrics.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

// Units per mm are kReferenceDpi divided by 25.4 mm per inch. Every item's mm geometry is
// multiplied by this before drawing.
constexpr double kUnits = TextMetrics::kReferenceDpi / 25.4; // logical units per mm

QRectF units(const QRectF& mm)
{
    return QRectF(mm.x() * kUnits, mm.y() * kUnits, mm.width() * kUnits, mm.height() * kUnits);
}

QPen penOf(const FrameSpec& f)
{
    QPen pen(f.color.isValid() ? f.color : QColor(Qt::black));
    // Widths under 0.05 mm are raised to 0.05 mm, so a zero or negative frame width still gives a
    // pen with a positive width.
    pen.setWidthF(qMax(0.05, f.width) * kUnits);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

} // namespace

void PagePainter::paint(QPainter& painter, const PreparedPage& page, double pixelsPerMm, const QSet<int>& highlight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // After this, one unit covers pixelsPerMm / kUnits device pixels. An item 10 mm wide is drawn
    // 10 * kUnits units wide and so covers 10 * pixelsPerMm pixels.
    painter.scale(pixelsPerMm / kUnits, pixelsPerMm / kUnits);
    // A painter with no device, or a device reporting a dpi of zero or less, falls back to 96.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Point sizes are resolved against the device's dpi; this puts them back on our units.
    m_fontFactor = TextMetrics::kReferenceDpi / double(dpi > 0 ? dpi : 96);
    for (int i = 0; i < page.items.size(); ++i) {
        paintItem(painter, page.items[i]);
        // The marker is filled after the item, so its translucent yellow lies over the item.
        // Indexes in highlight are positions in page.items.
        if (highlight.contains(i)) {
            QColor mark(255, 200, 0, 110);
            painter.fillRect(units(page.items[i].rect), mark);
        }
    }
    painter.restore();
}

const QImage& PagePainter::decoded(const QByteArray& bytes)
{
    // Pages painted as they are laid out free their pictures before the next page: a cache
    // keyed by address alone would paint the previous pupil's photo for the next one, and
    // one keeping every picture would hold every photo of the report.
    for (qsizetype i = m_images.size() - 1; i >= 0; --i)
        if ((m_images[i].bytes.constData() == bytes.constData() && m_images[i].bytes.size() == bytes.size()) || m_images[i].bytes == bytes) {
            // A hit is the same data pointer and size, which is a cheap check, or else equal
            // contents. It is moved to the end as the most recent.
            m_images.move(i, m_images.size() - 1);
            return m_images.last().image;
        }
    m_images.append(Decoded{bytes, QImage::fromData(bytes)});
    // Past eight pictures the oldest is dropped. Because the list changes, the returned reference
    // holds only until the next call.
    if (m_images.size() > 8)
        m_images.removeFirst();
    return m_images.last().image;
}

void PagePainter::paintItem(QPainter& painter, const PageItem& item)
{
    // Boxes are converted to units once. Lines use p1 and p2 instead of rect.
    const QRectF r = units(item.rect);
    switch (item.kind) {
    case PageItem::Kind::Line:
        painter.setPen(penOf(item.frame));
        // Lines return early and never get the frame sides below: their frame is only their pen.
        painter.drawLine(item.p1 * kUnits, item.p2 * kUnits);
        return;
    case PageItem::Kind::Rect:
    case PageItem::Kind::Ellipse: {
        QBrush brush = Qt::NoBrush;
        // Two valid colours give a left-to-right gradient across the box. A valid fill alone gives
        // a solid brush. With no valid fill the shape is left unfilled.
        if (item.fill.isValid() && item.gradientEnd.isValid()) {
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, item.fill);
            g.setColorAt(1, item.gradientEnd);
            brush = QBrush(g);
        } else if (item.fill.isValid()) {
            brush = QBrush(item.fill);
        }
        painter.setBrush(brush);
        painter.setPen(item.frame.any() ? penOf(item.frame) : QPen(Qt::NoPen));
        // Rounded rectangles use a 2 mm corner radius.
        if (item.kind == PageItem::Kind::Ellipse)
            painter.drawEllipse(r);
        else if (item.rounded)
            painter.drawRoundedRect(r, 2 * kUnits, 2 * kUnits);
        else
            painter.drawRect(r);
        painter.setBrush(Qt::NoBrush);
        return;
    }
    case PageItem::Kind::Image: {
        if (item.fill.isValid())
            painter.fillRect(r, item.fill);
        // An empty byte array skips the cache and yields a null image. The const reference keeps
        // the result alive to the end of the block.
        const QImage& img = item.image.isEmpty() ? QImage() : decoded(item.image);
        if (!img.isNull()) { // an empty or undecodable picture draws only its frame
            QRectF target = r;
            if (item.fit != PictureFit::Stretch) {
                QSizeF s = img.size();
                // Pixels count as 96 per inch here. KeepAspect always scales to fit the box. Any
                // other non-Stretch fit keeps the natural size and shrinks only when it is too
                // big. For example, a 96×48 px picture is 25.4×12.7 mm: in a 50×50 mm box it stays
                // that size, but under KeepAspect it becomes 50×25 mm.
                if (item.fit == PictureFit::KeepAspect || s.width() * 25.4 / 96 * kUnits > r.width()
                    || s.height() * 25.4 / 96 * kUnits > r.height())
                    s.scale(r.size(), Qt::KeepAspectRatio);
                else
                    s *= 25.4 / 96 * kUnits;
                // The picture is centred in the box whatever size it ends up.
                target = QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
            }
            painter.drawImage(target, img);
        }
        break;
    }
    case PageItem::Kind::Text:
        if (item.fill.isValid())
            painter.fillRect(r, item.fill);
        paintText(painter, item, r);
        break;
    }
    // Frame sides of texts and pictures.
    if (item.frame.any()) {
        painter.setPen(penOf(item.frame));
        if (item.frame.left)
            painter.drawLine(r.topLeft(), r.bottomLeft());
        if (item.frame.top)
            painter.drawLine(r.topLeft(), r.topRight());
        if (item.frame.right)
            painter.drawLine(r.topRight(), r.bottomRight());
        if (item.frame.bottom)
            painter.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

void PagePainter::paintText(QPainter& painter, const PageItem& item, const QRectF& r)
{
    // Returns before any font work when there is nothing to draw.
    if (item.lines.isEmpty() || (item.lines.size() == 1 && item.lines[0].isEmpty()))
        return;
    // Neighbouring texts mostly share their font: resolving it once saves a font look-up per item.
    if (!m_font || m_font->spec != item.font || m_font->device != painter.device() || m_font->factor != m_fontFactor) {
        // The font is rebuilt only when the spec, device or factor changes. The point size is
        // scaled by m_fontFactor, so that once the device resolves points at its own dpi the
        // glyphs come out sized for the units.
        QFont font = toQFont(item.font);
        font.setPointSizeF(font.pointSizeF() * m_fontFactor);
        // Line height is taken from TextMetrics rather than these metrics, so the lines land where
        // layout placed them.
        m_font.emplace(FontState{item.font, painter.device(), m_fontFactor, font, QFontMetricsF(font, painter.device()),
                                 TextMetrics::lineHeight(item.font) * kUnits});
    }
    const QFontMetricsF& fm = m_font->metrics;
    // Font and pen are set only when they differ from the painter's current ones.
    if (painter.font() != m_font->font)
        painter.setFont(m_font->font);
    const QColor color = item.color.isValid() ? item.color : QColor(Qt::black);
    if (painter.pen().color() != color || painter.pen().style() != Qt::SolidLine)
        painter.setPen(color);
    const double lineH = m_font->lineHeight;
    const double pad = TextMetrics::kPadding * kUnits;

    // Clipping costs a saved state and a clip path per text in PDF and print output: a straight
    // text whose lines fit its box is drawn without one.
    const QRectF straightInner = r.adjusted(pad, pad, -pad, -pad);
    // -1 marks a width not yet measured. Widths measured here are reused for alignment below.
    QList<double> widths(item.lines.size(), -1);
    // Rotated texts always clip. So does a text whose total line height exceeds the padded box by
    // more than 0.01 units: for example, 3 lines of 100 units in a 290-unit inner height.
    bool clip = item.rotation != 0 || lineH * item.lines.size() > straightInner.height() + 0.01;
    for (qsizetype i = 0; i < item.lines.size() && !clip; ++i) {
        const QString& line = item.lines[i];
        // Left-aligned lines that surelyFits accepts skip measuring. Any other line is measured,
        // and one wider than the box by more than 0.01 turns clipping on and ends the loop.
        if (item.hAlign == HAlign::Left && TextMetrics::surelyFits(line, fm, straightInner.width()))
            continue;
        widths[i] = fm.horizontalAdvance(line);
        clip = widths[i] > straightInner.width() + 0.01;
    }

    if (clip)
        painter.save();
    // The text turns about the item's centre by -rotation degrees. placeText then supplies a box
    // centred on the origin.
    if (item.rotation != 0) {
        painter.translate(r.center());
        painter.rotate(-item.rotation);
    }
    const TextPlacement place = placeText(item, r, pad, lineH);
    if (clip)
        painter.setClipRect(place.box.adjusted(-pad, -pad / 2, pad, pad / 2), Qt::IntersectClip);
    double y = place.firstTop;
    // Ascent is scaled by lineH over the font's own line spacing, so the baseline keeps its share
    // of the line. For example, ascent 80, spacing 100 and lineH 120 give 96. qMax avoids dividing
    // by a zero spacing.
    const double ascent = fm.ascent() * (lineH / qMax(1.0, fm.lineSpacing()));
    for (qsizetype i = 0; i < item.lines.size(); ++i) {
        const QString& line = item.lines[i];
        double x = place.inner.left();
        if (item.hAlign != HAlign::Left)
            x = lineLeft(item.hAlign, place.inner, widths[i] >= 0 ? widths[i] : fm.horizontalAdvance(line));
        painter.drawText(QPointF(x, y + ascent), line);
        y += lineH;
    }
    if (clip)
        painter.restore();
}

TextPlacement placeText(const PageItem& item, const QRectF& r, double padding, double lineHeight)
{
    TextPlacement out;
    out.box = r;
    if (item.rotation != 0) {
        // Only 90 and 270 swap width and height. Every other angle keeps the unturned size.
        const bool sideways = item.rotation == 90 || item.rotation == 270;
        const QSizeF s = sideways ? r.size().transposed() : r.size();
        out.box = QRectF(QPointF(-s.width() / 2, -s.height() / 2), s);
    }
    out.inner = out.box.adjusted(padding, padding, -padding, -padding);
    const double total = lineHeight * double(item.lines.size());
    out.firstTop = out.inner.top();
    // A block taller than the inner box gets a firstTop above the inner top when centred. For
    // example, an inner box from 0 to 100 with a 140-unit block gives -20.
    if (item.vAlign == VAlign::Center)
        out.firstTop = out.inner.top() + (out.inner.height() - total) / 2;
    else if (item.vAlign == VAlign::Bottom)
        out.firstTop = out.inner.bottom() - total;
    return out;
}

double lineLeft(HAlign align, const QRectF& inner, double width)
{
    // Left, and any value not listed, returns inner.left(). Centre goes left of inner when width
    // exceeds inner.width().
    switch (align) {
    case HAlign::Center:
        return inner.left() + (inner.width() - width) / 2;
    case HAlign::Right:
        return inner.right() - width;
    case HAlign::Left:
        break;
    }
    return inner.left();
}

QImage renderPageImage(const PreparedPage& page, double dpi)
{
    const double pxPerMm = dpi / 25.4;
    // Each side is mm times pixels per mm rounded to the nearest pixel, and at least 1. For
    // example, 210 mm at 96 dpi gives int(793.7 + 0.5) = 794.
    QImage image(qMax(1, int(page.size.width() * pxPerMm + 0.5)), qMax(1, int(page.size.height() * pxPerMm + 0.5)),
                 QImage::Format_RGB32);
    // Dots per metre are dpi / 0.0254 rounded, so 96 dpi gives 3780 and the image carries its
    // resolution.
    const int dpm = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter().paint(painter, page, pxPerMm);
    return image;
}

} // namespace report
