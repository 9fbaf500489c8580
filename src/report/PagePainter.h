#pragma once

#include "report/PageModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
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
    QHash<const char*, QImage> m_images; ///< decoded once per shared buffer
};

/// One page as an image of @p dpi resolution, white background.
QImage renderPageImage(const PreparedPage& page, double dpi);

} // namespace report
