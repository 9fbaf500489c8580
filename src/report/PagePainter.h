#pragma once

#include "report/PageModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QImage>
#include <QSet>

#include <optional>

class QPainter;
class QPaintDevice;

namespace report {

/// Paints prepared pages with QPainter on any device: the preview, images, the printer and
/// PDF all come through here. Text is drawn line by line as prepared, in 1/600 inch units,
/// so every device shows the same line breaks.
class PagePainter final
{
public:
    /// Paints @p page with its top left at the painter's origin, @p pixelsPerMm device pixels
    /// per millimetre. Items whose indexes are in @p highlight get a find marker.
    void paint(QPainter& painter, const PreparedPage& page, double pixelsPerMm, const QSet<int>& highlight = {});

private:
    void paintItem(QPainter& painter, const PageItem& item);
    void paintText(QPainter& painter, const PageItem& item, const QRectF& r);
    const QImage& decoded(const QByteArray& bytes);

    struct FontState
    {
        FontSpec spec;
        const QPaintDevice* device;
        double factor;
        QFont font;
        QFontMetricsF metrics;
        double lineHeight;
    };

    double m_fontFactor = 1;
    std::optional<FontState> m_font; ///< the last text's font, resolved for the device
    struct Decoded
    {
        QByteArray bytes; ///< held, so that no other picture can come at its address
        QImage image;
    };
    QList<Decoded> m_images; ///< the last few pictures, most recent last (a logo on every page)
};

/// Where a text item's lines go, shared by every output so they all place them alike. @p r is
/// the item's box in the output's units; a rotated text is laid out in a box of its own centred
/// on the origin (the output turns it about the item's centre).
struct TextPlacement
{
    QRectF box;   ///< the unturned box the clip follows
    QRectF inner; ///< the box less the padding
    double firstTop = 0; ///< top of the first line
};
TextPlacement placeText(const PageItem& item, const QRectF& r, double padding, double lineHeight);
/// Left end of a line @p width wide in @p inner, by the item's horizontal alignment.
double lineLeft(HAlign align, const QRectF& inner, double width);

/// One page as an image of @p dpi resolution, white background.
QImage renderPageImage(const PreparedPage& page, double dpi);

} // namespace report
