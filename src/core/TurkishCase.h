#pragma once

#include <QString>

namespace core {

/// Upper-cases with Turkish rules (i -> İ, ı -> I), one character to one character: no
/// letter grows into two (ß stays ß), so texts keep their length for fixed-width output.
QString turkishUpper(const QString& text);

} // namespace core
