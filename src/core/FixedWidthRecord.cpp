/*
 * Appends each field's Windows-1254 bytes to one buffer; line() returns a copy with CR LF added,
 * so more fields can still follow.
 */
#include "core/FixedWidthRecord.h"

#include "core/Cp1254.h"

namespace core {

FixedWidthRecord& FixedWidthRecord::add(const QString& value, int width, Align align, char pad)
{
    if (width <= 0)
        return *this;
    QByteArray bytes = toCp1254(value);
    for (char& b : bytes) {
        if (static_cast<unsigned char>(b) < 0x20)
            b = ' ';
    }
    // Cut in bytes, which equal characters because the encoding gives one byte per code point.
    if (bytes.size() > width)
        bytes.truncate(width);
    const QByteArray padding(width - bytes.size(), pad);
    if (align == Align::Left)
        m_bytes += bytes + padding;
    else
        m_bytes += padding + bytes;
    return *this;
}

QByteArray FixedWidthRecord::line() const
{
    return m_bytes + QByteArrayLiteral("\r\n");
}

} // namespace core
