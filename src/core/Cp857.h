#pragma once

#include <QByteArray>
#include <QString>

namespace core {

/// Decodes bytes of the Turkish DOS code page 857 (file names in older ZIP archives). Bytes
/// below 0x80 are ASCII; the three values the code page leaves undefined decode to U+FFFD.
QString fromCp857(const QByteArray& bytes);

} // namespace core
