#pragma once

#include <QByteArray>
#include <QString>

namespace core {

/// Encodes text as Windows-1254 (Turkish), one byte per character (per code point for
/// characters outside the basic plane). A character the code page lacks becomes '?', so a
/// text of n characters always gives n bytes and fixed-width records keep their columns.
QByteArray toCp1254(const QString& text);

/// Decodes Windows-1254 bytes. The seven byte values the code page leaves undefined decode
/// to U+FFFD.
QString fromCp1254(const QByteArray& bytes);

/// The Windows-1254 byte for one character, or '?' when the code page has none.
char cp1254Byte(char32_t codePoint);

} // namespace core
