#pragma once

#include <QFont>
#include <QImage>
#include <QRect>

#include <initializer_list>
#include <vector>

class QPainter;
class QPaintDevice;

namespace telmarin {

/// Pieces of the pictures painted at build time for the main window.
namespace painted {
/// A transparent premultiplied canvas of `size`.
QImage transparentCanvas(const QSize& size);
/// The smallest rectangle holding every pixel of `canvas` that is not fully transparent.
QRect inkOf(const QImage& canvas);
/// Whether `ink` keeps off the edges of `canvas`: ink on an edge may have been cut off there.
bool inkClearOfEdges(const QImage& canvas, const QRect& ink);
/// `values` as the text of a picture's key: numbers apart by spaces, exact.
QString numbersText(std::initializer_list<qreal> values);
/// `count` numbers from the picture's text `key`; empty when there are not as many.
std::vector<qreal> numbersOf(const QImage& picture, const QString& key, size_t count);
/// The resolution `device` paints text in, as logical dots per inch across and down.
QSize resolutionOf(const QPaintDevice& device);
/// Records the resolution the picture `sheet` was painted in, as its text `dpi`.
void setPaintedResolution(QImage& sheet, const QSize& resolution);
/// The resolution `sheet` says it was painted in; empty when it says none.
QSize paintedResolution(const QImage& sheet);
} // namespace painted

/// The texts of the main window's background: the caption on the footer strip, and the programme's name
/// centred above it while no main picture is shown.
namespace background {

/// The footer strip's height in pixels.
inline constexpr int FooterHeight = 28;

/// The footer strip (Image13) at the bottom of the viewport rectangle `viewport`.
QRect footerStrip(const QRect& viewport);
/// The part of `viewport` above the footer strip, where the main picture (Image15) or the name is centred.
QRect pictureArea(const QRect& viewport);

/// Draws the footer's caption into `strip` with the painter's font; `bounds` (optional) receives the text's
/// bounding rectangle.
void drawCaption(QPainter& p, const QRect& strip, QRectF* bounds = nullptr);
/// Draws the programme's name centred in `area`, in `font` made 36 points and bold.
void drawTitle(QPainter& p, const QRect& area, const QFont& font, QRectF* bounds = nullptr);

} // namespace background

/// Both texts painted at build time for the application's font (background/BackgroundTextPainting.cpp, the
/// resource ":/telmarin/background/texts.png"), with where each goes: painting them from here, the start
/// matches and renders neither of their fonts. The pictures are blended as the text would be, so the result
/// is the same pixel for pixel; it is used only where it is the same (font, resolution, room), and the texts
/// are drawn otherwise.
class BackgroundTextSheet final
{
public:
    /// Paints the sheet for `font` on a 96-dpi picture. Null, with the reason on standard error, when a text
    /// would not fit its cell.
    static QImage paint(const QFont& font);

    /// Takes the places of the cells from `sheet` as read back; null (isNull) when it is no such sheet.
    explicit BackgroundTextSheet(const QImage& sheet = {});
    bool isNull() const { return m_sheet.isNull(); }

    /// Whether the texts were painted with `font` at the resolution `device` paints text in.
    bool paintedFor(const QFont& font, const QPaintDevice& device) const;
    /// Paints the caption into `strip`, clipped as the drawn text would be.
    void drawCaption(QPainter& p, const QRect& strip) const;
    /// Paints the name centred in `area`. Nothing, and false, when the area is smaller than its cell.
    bool drawTitle(QPainter& p, const QRect& area) const;

private:
    struct Cell
    {
        QRect source;  ///< where the cell's ink lies on the sheet
        QPoint offset; ///< the ink's place from the cell's origin
    };
    Cell m_caption;
    QRectF m_captionBounds; ///< the caption's bounds from its text rectangle's top left
    Cell m_titles[4];       ///< the name, by the parity of the area's width (bit 0) and height (bit 1)
    QSize m_titleCells[4];  ///< each name's cell, centred in the area
    QString m_font;
    QSize m_dpi;
    QImage m_sheet;
};

} // namespace telmarin
