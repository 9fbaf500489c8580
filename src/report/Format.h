#pragma once

#include "report/Model.h"

#include <QString>
#include <QVariant>

namespace report {

/// @p value with @p decimals places (0..15), rounded as core::formatFixed does (so 2.675 gives "2.68",
/// 0.125 gives "0.13"); never "-0.00". NaN and infinities print empty.
QString formatFixed(double value, int decimals, QChar decimalSep = QLatin1Char('.'));


/// A value in the plain form: integers as digits, doubles with up to 15 significant digits,
/// dates "dd.mm.yyyy", null as empty.
QString plainText(const QVariant& value, QChar decimalSep = QLatin1Char('.'));

/// A value through a display format ("%2.2f", "%2.2n", "0.00", "dd.mm.yyyy" ...). Non-numeric
/// values ignore numeric patterns; null prints empty; hideZeros prints a numeric zero empty.
QString formatValue(const QVariant& value, const DisplayFormat& format, bool hideZeros = false);

/// The %-pattern alone ("%5.2f"), as the Format() function of expressions uses it.
QString formatPercentPattern(const QString& pattern, const QVariant& value, QChar decimalSep = QLatin1Char('.'));

/// A float picture ("0.00", "#,##0.0"), as FormatFloat() uses it.
QString formatFloatPicture(const QString& picture, double value, QChar decimalSep = QLatin1Char('.'));

/// True for numeric QVariant types (int, long long, double ...).
bool isNumber(const QVariant& v);

} // namespace report
