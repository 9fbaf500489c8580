#pragma once

#include <QString>

namespace office {

/// True when a number format shows a date or a time: the built-in ids 14-22 and 45-47, or
/// a format code with a day, month, year, hour or second part outside quotes, escapes and
/// brackets (colours and conditions). Elapsed-time codes such as "[h]:mm:ss" show a duration,
/// not a date, and count as numbers.
bool isDateFormat(int numFmtId, const QString& formatCode);

} // namespace office
