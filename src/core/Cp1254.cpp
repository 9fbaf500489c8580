/*
 * Builds at compile time a 256-entry table from each Windows-1254 byte to its UTF-16 unit.
 * Decoding indexes the table directly, and encoding searches it in reverse. Bytes below 0x80 map
 * to themselves and 0x80..0x9F come from HighControls; the rest map to themselves except the six
 * listed letters.
 */
#include "core/Cp1254.h"

#include <QList>

#include <array>

namespace core {
namespace {

constexpr char16_t Undefined = 0xFFFD;

// 0x80..0x9F; the rest of the upper half is Latin-1 except six Turkish letters.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC,    Undefined, 0x201A, 0x0192, 0x201E, 0x2026,    0x2020,    0x2021, //
    0x02C6,    0x2030,    0x0160, 0x2039, 0x0152, Undefined, Undefined, Undefined,
    Undefined, 0x2018,    0x2019, 0x201C, 0x201D, 0x2022,    0x2013,    0x2014,
    0x02DC,    0x2122,    0x0161, 0x203A, 0x0153, Undefined, Undefined, 0x0178};

constexpr char16_t decodeByte(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b < 0xA0)
        return HighControls[b - 0x80];
    switch (b) {
    case 0xD0:
        return 0x011E; // Ğ
    case 0xDD:
        return 0x0130; // İ
    case 0xDE:
        return 0x015E; // Ş
    case 0xF0:
        return 0x011F; // ğ
    case 0xFD:
        return 0x0131; // ı
    case 0xFE:
        return 0x015F; // ş
    default:
        return b;
    }
}

constexpr std::array<char16_t, 256> makeTable()
{
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = decodeByte(static_cast<unsigned char>(b));
    return t;
}

constexpr std::array<char16_t, 256> Table = makeTable();

} // namespace

char cp1254Byte(char32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<char>(codePoint);
    // Several undefined bytes decode to U+FFFD, so without this check the scan below would return
    // the first of them instead of '?'.
    if (codePoint == Undefined)
        return '?';
    // Latin-1 positions first: most letters map to themselves.
    if (codePoint < 0x100 && Table[codePoint] == codePoint)
        return static_cast<char>(codePoint);
    // Everything else is looked up in reverse. U+011E is above 0xFF, so it skips the check above
    // and is found here at 0xD0; U+00D0 fails both and gives '?'.
    for (int b = 0x80; b < 0x100; ++b) {
        if (Table[b] == codePoint)
            return static_cast<char>(b);
    }
    return '?';
}

QByteArray toCp1254(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character outside the basic plane gives one byte.
    for (char32_t cp : text.toUcs4())
        out.append(cp1254Byte(cp));
    return out;
}

QString fromCp1254(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    // Cast to unsigned char because char may be signed, and a high byte would then give a negative
    // index.
    for (char b : bytes)
        out.append(QChar(Table[static_cast<unsigned char>(b)]));
    return out;
}

} // namespace core
