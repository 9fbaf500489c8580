#pragma once

#include <QChar>
#include <QString>

namespace core {

/// Formats a value with a fixed number of decimals ("0.00" is formatFixed(v, 2), "0.000" is formatFixed(v, 3)).
/// The value is taken at its decimal value to 15 significant digits and rounded half away from zero on those
/// digits, so 8.625 gives "8.63" and 2.675 gives "2.68" (printf rounds the binary value and gives 8.62 / 2.67).
/// A value that rounds to zero is written without a sign. No digit grouping. NaN and infinities give "0" with the
/// requested decimals, as a field that holds nothing would.
QString formatFixed(double value, int decimals, QChar decimalPoint = QLatin1Char('.'));

/// Inserts `thousandSep` every three digits of the integer part of a formatted number (the part before
/// `decimalSep`, or all of it); a leading minus sign is not a digit: "-123456" gives "-123.456".
QString groupThousands(const QString& plain, QChar decimalSep, QChar thousandSep);

} // namespace core
