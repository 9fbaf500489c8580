#pragma once

#include "report/Model.h"

#include <QStringList>

class QFontMetricsF;

namespace report {

/// Text measured on one fixed reference device, so preparing, the preview, the printer and
/// PDF all break lines at the same places. Lengths in mm.
class TextMetrics final
{
public:
    /// Reference resolution: one logical unit is 1/600 inch.
    static constexpr double kReferenceDpi = 600.0;
    static constexpr double kPadding = 0.5; ///< mm between a memo's frame and its text

    /// Breaks @p text into lines no wider than @p widthMm (words wrap; explicit \n, \r\n and
    /// a lone \r break; spaces are kept as typed).
    static QStringList wrap(const QString& text, const FontSpec& font, double widthMm, bool wordWrap);
    static double lineHeight(const FontSpec& font);
    static double textWidth(const QString& text, const FontSpec& font);
    /// True when @p text is surely no wider than @p limit (in @p fm's units) without measuring
    /// it: kerning is off, so the width is at most the length times the font's widest advance.
    /// Only for characters the suite's fonts carry themselves (Latin, Turkish included): a
    /// fallback font's glyphs may be wider.
    static bool surelyFits(const QString& text, const QFontMetricsF& fm, double limit);
};

} // namespace report
