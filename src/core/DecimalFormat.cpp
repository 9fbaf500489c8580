/*
 * Formats a double with fixed decimals by reading its 15 significant digits from printf's exponent
 * form. It then shifts the decimal point into integer and fraction digit strings and rounds half
 * away from zero on the first dropped digit. Whole numbers below 1e15 skip all of this.
 * groupThousands works on such formatted text without parsing it.
 */
#include "core/DecimalFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace core {

QString formatFixed(double value, int decimals, QChar decimalPoint)
{
    if (decimals < 0)
        decimals = 0;
    if (!std::isfinite(value))
        value = 0.0;

    // signbit also marks -0.0; in every case a minus is written only when a non-zero digit
    // remains.
    const bool negative = std::signbit(value);
    // A whole number of at most 15 digits needs no rounding: its digits as they are (scores,
    // counts and ranks are most of what a report prints).
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        const long long whole = static_cast<long long>(std::fabs(value));
        QString result;
        result.reserve(20 + decimals);
        if (negative && whole != 0)
            result += QLatin1Char('-');
        result += QString::number(whole);
        if (decimals > 0) {
            result += decimalPoint;
            result += QString(decimals, QLatin1Char('0'));
        }
        return result;
    }
    // The 15 significant digits a double reliably holds, as d.dddddddddddddde±x.
    char buffer[64];
    // 8.625 gives "8.62500000000000e+00": mantissa "862500000000000" and exponent 0, so intPart is
    // "8" and fracPart is "62500000000000". With 2 decimals the third fraction digit '5' rounds
    // "862" up to "863", giving "8.63".
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const std::string text(buffer);
    const std::size_t ePos = text.find('e');
    std::string mantissa = text.substr(0, 1) + text.substr(2, ePos - 2); // 15 digits, no point
    const int exponent = std::atoi(text.c_str() + ePos + 1);

    // digits holds the number as an integer of units of 10^-(decimals+1), then rounded on the last digit.
    // Position of the decimal point inside mantissa: after (exponent + 1) digits.
    int pointPos = exponent + 1;
    std::string intPart;
    std::string fracPart;
    // Below 1: 0.05 has exponent -2, so one zero goes before the mantissa and fracPart starts
    // "05".
    if (pointPos <= 0) {
        intPart = "0";
        fracPart = std::string(static_cast<std::size_t>(-pointPos), '0') + mantissa;
    } else if (pointPos >= static_cast<int>(mantissa.size())) {
        intPart = mantissa + std::string(static_cast<std::size_t>(pointPos) - mantissa.size(), '0');
    } else {
        intPart = mantissa.substr(0, static_cast<std::size_t>(pointPos));
        fracPart = mantissa.substr(static_cast<std::size_t>(pointPos));
    }
    // Pads so that the rounding digit at index `decimals` always exists.
    if (fracPart.size() < static_cast<std::size_t>(decimals) + 1)
        fracPart.append(static_cast<std::size_t>(decimals) + 1 - fracPart.size(), '0');

    const bool roundUp = fracPart[static_cast<std::size_t>(decimals)] >= '5';
    std::string digits = intPart + fracPart.substr(0, static_cast<std::size_t>(decimals));
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        // Carries through nines: 9.996 with 2 decimals turns "999" into "000", then a leading '1'
        // gives "1000", printed as "10.00".
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
            digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<std::size_t>(i)];
    }

    std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    const std::string frac = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    const std::size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? std::string("0") : whole.substr(firstNonZero);

    // Checked on the rounded digits, so -0.004 with 2 decimals prints "0.00".
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    QString result;
    if (negative && !isZero)
        result += QLatin1Char('-');
    result += QLatin1String(whole.c_str());
    if (decimals > 0) {
        result += decimalPoint;
        result += QLatin1String(frac.c_str());
    }
    return result;
}

QString groupThousands(const QString& plain, QChar decimalSep, QChar thousandSep)
{
    // Separators go in from the right end of the integer part leftwards, so earlier positions do
    // not move. i > start keeps one from landing before the first digit: "1234567,5" becomes
    // "1.234.567,5".
    qsizetype end = plain.indexOf(decimalSep);
    if (end < 0)
        end = plain.size();
    const qsizetype start = plain.startsWith(u'-') ? 1 : 0;
    QString out = plain;
    for (qsizetype i = end - 3; i > start; i -= 3)
        out.insert(i, thousandSep);
    return out;
}

} // namespace core
