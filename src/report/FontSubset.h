#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>

namespace report {

/// The tables of a TrueType font, by four-letter tag.
using FontTables = QMap<QByteArray, QByteArray>;

/// A TrueType font file holding only the outlines of @p glyphs (plus the components of
/// composite glyphs and glyph 0); every other glyph keeps its number with an empty outline, so
/// glyph numbers stay valid. Empty when the tables are not a usable TrueType font (no `glyf`,
/// a short `loca` ...): the caller embeds nothing then.
QByteArray subsetTrueType(const FontTables& tables, const QSet<quint32>& glyphs);

/// Colour components (1 or 3) of an 8-bit baseline or progressive JPEG, 0 when the bytes are no
/// such JPEG or need a colour transform a PDF reader does not do by itself (CMYK, 12-bit ...).
int jpegComponents(const QByteArray& bytes, int* width = nullptr, int* height = nullptr);

} // namespace report
