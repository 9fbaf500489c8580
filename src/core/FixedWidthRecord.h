#pragma once

#include <QByteArray>
#include <QString>

namespace core {

/// Builds one line of a fixed-width text file in Windows-1254: each field is encoded, padded
/// to its width or cut to it, and the line ends with CR LF. Control characters inside a value
/// become spaces so a value can never split the line.
class FixedWidthRecord final
{
public:
    enum class Align
    {
        Left,
        Right
    };

    /// Appends a field of `width` bytes. Left: value then padding; Right: padding then value.
    /// A longer value keeps its first `width` characters in both cases.
    FixedWidthRecord& add(const QString& value, int width, Align align = Align::Left, char pad = ' ');

    /// The fields so far, without the line end.
    const QByteArray& fields() const { return m_bytes; }
    /// The fields followed by CR LF.
    QByteArray line() const;

private:
    QByteArray m_bytes;
};

} // namespace core
