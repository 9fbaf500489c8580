/*
 * Turns report values into display text. formatValue looks at the value's type and the display
 * pattern, then sends the value to one of the formatters here: plain text, date tokens, a
 * printf-like %-pattern or a float picture of 0 and # digits. Numbers are rounded through
 * formatFixed, which clamps the decimals, blanks NaN and infinities, and hands the rounding to
 * core::formatFixed. The 'n' type and pictures with a comma then group thousands through
 * core::groupThousands, always with the other of '.' and ',' from the decimal separator.
 * Delphi-style date tokens are rewritten to Qt's tokens before printing.
 */
#include "report/Format.h"

#include "core/DecimalFormat.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace report {

// Only these integral and floating types count. Bool, char, strings and dates are not numbers
// here, so a string holding digits takes the non-numeric paths of formatValue and
// formatPercentPattern.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

QString formatFixed(double value, int decimals, QChar decimalSep)
{
    // A report prints nothing for a value that is not a number; the rounding itself is the suite's one rule.
    if (!std::isfinite(value))
        return {};
    // Decimals outside 0..15 are clamped, so -3 prints with 0 places and 20 with 15.
    return core::formatFixed(value, qBound(0, decimals, 15), decimalSep);
}

namespace {

QChar thousandFor(QChar decimalSep)
{
    // A ',' decimal separator gets '.' groups, and any other separator gets ',' groups.
    return decimalSep == u',' ? QLatin1Char('.') : QLatin1Char(',');
}

double toDouble(const QVariant& v)
{
    return v.toDouble();
}

QString general(double v, int precision, QChar decimalSep)
{
    // 'g' picks plain or exponent notation by magnitude, with the given number of significant
    // digits; plainText passes 15.
    QString s = QString::number(v, 'g', precision);
    if (s.contains(u'e')) {
        // Large or tiny values keep Delphi's exponent form "1.5E+20".
        s = s.toUpper();
    }
    // A negative zero prints as a plain "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    // Only the decimal point is swapped; an exponent's sign and digits stay as they are.
    if (decimalSep != u'.')
        s.replace(u'.', decimalSep);
    return s;
}

QString dateText(const QVariant& v, const QString& pattern)
{
    // Month "mm" becomes Qt's "MM" first, and only then does minute "nn" become "mm". In the other
    // order the new minutes would be turned into months. Example: "dd.mm.yyyy hh:nn" gives
    // "dd.MM.yyyy hh:mm".
    QString qt = pattern;
    qt.replace(QLatin1String("mm"), QLatin1String("MM"));
    qt.replace(QLatin1String("nn"), QLatin1String("mm"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(qt);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(qt);
    // Any other type prints empty; formatValue only passes dates and date-times here.
    return {};
}

bool isDatePattern(const QString& pattern)
{
    // A pattern counts as a date only when it has no numeric marks (%, 0, #) and holds a day or
    // year token. "dd.mm.yyyy" qualifies; "0.00" and "%2.2f" do not.
    return !pattern.contains(u'%') && !pattern.contains(u'0') && !pattern.contains(u'#') &&
           (pattern.contains(QLatin1String("dd")) || pattern.contains(QLatin1String("yy")));
}

/// The date or date and time of the database's stored text ("2026-11-22", "2026-11-22T08:30:00"); invalid
/// for any other text.
QVariant storedDate(const QString& text)
{
    // Exactly ten characters is read as a bare date. Longer text needs the ISO 'T' at index 10 to
    // be read as a date-time.
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    if (text.size() > 10 && text[10] == u'T') {
        const QDateTime t = QDateTime::fromString(text, Qt::ISODate);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    return {};
}

} // namespace

QString plainText(const QVariant& value, QChar decimalSep)
{
    // Invalid and null values both print empty, whatever their type.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Only doubles and floats use the decimal separator. NaN and infinities print empty.
        // Integers fall through to the default branch and print as digits.
        return std::isfinite(value.toDouble()) ? general(value.toDouble(), 15, decimalSep) : QString();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        // Binary data prints nothing rather than its raw bytes.
        return {};
    default:
        return value.toString();
    }
}

QString formatPercentPattern(const QString& pattern, const QVariant& value, QChar decimalSep)
{
    // %[-][w][.p]type
    qsizetype i = pattern.indexOf(u'%');
    // With no '%', or with a value that is not a number, the plain form prints, so a string never
    // goes through the numeric types.
    if (i < 0 || !isNumber(value))
        return plainText(value, decimalSep);
    // Text before the '%' and after the type letter is kept as it stands. "Total: %6.2f TL" keeps
    // "Total: " and " TL".
    const QString prefix = pattern.left(i);
    ++i;
    bool leftAlign = false;
    if (i < pattern.size() && pattern[i] == u'-') {
        leftAlign = true;
        ++i;
    }
    int width = 0;
    while (i < pattern.size() && pattern[i].isDigit())
        width = width * 10 + pattern[i++].digitValue();
    // -1 means no precision was given. "%5.f" gives precision 0.
    int precision = -1;
    if (i < pattern.size() && pattern[i] == u'.') {
        ++i;
        precision = 0;
        while (i < pattern.size() && pattern[i].isDigit())
            precision = precision * 10 + pattern[i++].digitValue();
    }
    // A pattern that ends before its type letter, such as "%5.2", falls back to the plain form.
    if (i >= pattern.size())
        return plainText(value, decimalSep);
    const QChar type = pattern[i].toLower();
    const QString suffix = pattern.mid(i + 1);
    const double v = toDouble(value);
    QString body;
    if (type == u'f') {
        // 'f' defaults to 2 decimals, so "%f" on 3.14159 gives "3.14".
        body = formatFixed(v, precision < 0 ? 2 : precision, decimalSep);
    } else if (type == u'n') {
        // 'n' is 'f' with the integer digits grouped by core::groupThousands, using the separator
        // from thousandFor.
        body = core::groupThousands(formatFixed(v, precision < 0 ? 2 : precision, decimalSep), decimalSep,
                              thousandFor(decimalSep));
    } else if (type == u'd') {
        // 'd' rounds to a whole number. The precision is then a minimum digit count, padded with
        // zeros after the sign: "%.4d" on -7 gives "-0007".
        body = formatFixed(v, 0, decimalSep);
        if (precision > 0) {
            const bool neg = body.startsWith(u'-');
            QString digits = neg ? body.mid(1) : body;
            while (digits.size() < precision)
                digits.prepend(u'0');
            body = neg ? u'-' + digits : digits;
        }
    } else if (type == u'g') {
        // 'g' with no precision, or a precision of zero, uses 15 significant digits.
        body = general(v, precision <= 0 ? 15 : precision, decimalSep);
    } else if (type == u'e') {
        // For 'e' the precision counts significant digits: one before the point and p-1 after. So
        // "%.3e" on 12345 gives "1.23E+04". With no precision, 15 digits follow the point.
        body = QString::number(v, 'E', precision < 0 ? 15 : qMax(0, precision - 1));
        if (decimalSep != u'.')
            body.replace(u'.', decimalSep);
    } else {
        return plainText(value, decimalSep);
    }
    // Width only pads with spaces and never cuts. "%6.2f" on 3.14159 gives "  3.14"; "%-6.2f"
    // gives "3.14  ".
    if (body.size() < width)
        body = leftAlign ? body.leftJustified(width) : body.rightJustified(width);
    return prefix + body + suffix;
}

QString formatFloatPicture(const QString& picture, double value, QChar decimalSep)
{
    if (!std::isfinite(value))
        return {};
    // The picture splits at its first '.'. In the integer part each '0' is a minimum digit, and a
    // ',' anywhere turns on grouping.
    const qsizetype dot = picture.indexOf(u'.');
    const QString intPic = dot < 0 ? picture : picture.left(dot);
    const QString fracPic = dot < 0 ? QString() : picture.mid(dot + 1);
    int maxDec = 0, minDec = 0;
    // In the fraction each '0' or '#' allows one more decimal, and minDec reaches up to the last
    // '0'. So "0.0#" allows 2 decimals and keeps at least 1.
    for (QChar c : fracPic) {
        if (c == u'0') {
            ++maxDec;
            minDec = maxDec;
        } else if (c == u'#') {
            ++maxDec;
        }
    }
    int minInt = 0;
    for (QChar c : intPic)
        if (c == u'0')
            ++minInt;
    // Rounds with '.' to the most decimals so the digits can be split, then drops trailing zeros
    // down to minDec. "0.0#" on 2.5 gives "2.50", then "2.5".
    QString s = formatFixed(value, maxDec, QLatin1Char('.'));
    qsizetype d = s.indexOf(u'.');
    if (d >= 0) {
        int keep = int(s.size() - d - 1);
        while (keep > minDec && s.endsWith(u'0')) {
            s.chop(1);
            --keep;
        }
        // A point left with nothing after it goes too, so "0.##" on 3 gives "3".
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    const bool neg = s.startsWith(u'-');
    if (neg)
        s.remove(0, 1);
    d = s.indexOf(u'.');
    QString ip = d < 0 ? s : s.left(d);
    QString fp = d < 0 ? QString() : s.mid(d + 1);
    // With no '0' in the integer picture, a lone zero integer is dropped when decimals follow:
    // "#.##" on 0.5 gives ".5".
    if (ip == QLatin1String("0") && minInt == 0 && !fp.isEmpty())
        ip.clear();
    // Pads to the minimum integer digits, so "000" on 7 gives "007".
    while (ip.size() < minInt)
        ip.prepend(u'0');
    QString out = ip;
    if (intPic.contains(u','))
        out = core::groupThousands(out, decimalSep, thousandFor(decimalSep));
    if (!fp.isEmpty())
        out += decimalSep + fp;
    if (out.isEmpty())
        out = QStringLiteral("0");
    // The sign was set aside before padding and grouping, and goes back in front here.
    return neg ? u'-' + out : out;
}

QString formatValue(const QVariant& value, const DisplayFormat& format, bool hideZeros)
{
    // Null and invalid values print empty before hideZeros or the pattern is looked at.
    if (!value.isValid() || value.isNull())
        return {};
    // hideZeros blanks any number equal to zero, 0 and 0.0 alike. A string "0" is not a number and
    // still prints.
    if (hideZeros && isNumber(value) && value.toDouble() == 0)
        return {};
    const QString& p = format.pattern;
    if (p.isEmpty())
        return plainText(value, format.decimalSep);
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return p.contains(u'%') ? plainText(value) : dateText(value, p);
    if (value.typeId() == QMetaType::QString && isDatePattern(p)) {
        // A date the database hands on as its stored text, as an aggregate (MAX(SinavTar)) does.
        const QVariant date = storedDate(value.toString());
        if (date.isValid())
            return dateText(date, p);
    }
    // Remaining non-numbers, including strings that are not stored dates, ignore numeric patterns.
    if (!isNumber(value))
        return plainText(value, format.decimalSep);
    // A '%' anywhere takes precedence over '0' and '#', so "%08.2f" is read as a %-pattern.
    if (p.contains(u'%'))
        return formatPercentPattern(p, value, format.decimalSep);
    if (p.contains(u'0') || p.contains(u'#'))
        return formatFloatPicture(p, value.toDouble(), format.decimalSep);
    // A pattern with none of '%', '0' or '#', such as date tokens on a number, leaves the number
    // in its plain form.
    return plainText(value, format.decimalSep);
}

} // namespace report
