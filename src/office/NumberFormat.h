#pragma once

#include <QString>

namespace office {

/// True when a number format shows a date or a time: the built-in ids 14-22 and 45-47, or
/// a format code with a day, month, year, hour or second part outside quotes, escapes and
/// brackets (colours and conditions). Elapsed-time codes such as "[h]:mm:ss" show a duration,
/// not a date, and count as numbers.
bool isDateFormat(int numFmtId, const QString& formatCode);

/// The format code of a built-in number format id that shows a plain number ("0.00" for 2,
/// "#,##0" for 3, "0%" for 9 ...); empty for General and for ids this reader does not format.
QString builtInNumberFormat(int numFmtId);

/// A number as a cell with `formatCode` shows it, for the common codes: fixed decimals ("0.00"),
/// thousands grouping ("#,##0.00"), percent ("0%"), colour or locale brackets, literal text and
/// a second section for negative values. Codes this does not cover (exponents, fractions, text
/// sections) and General give the general form. Decimals are rounded half away from zero.
QString formatNumber(double value, const QString& formatCode, QChar decimalPoint = u',',
                     QChar thousandsSeparator = u'.');

} // namespace office
