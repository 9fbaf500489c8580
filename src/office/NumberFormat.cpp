/*
 * Turns spreadsheet number formats into text and tells date formats from number formats.
 * isDateFormat scans only the first section of a code for date or time letters. formatNumber
 * splits a code into ';' sections and picks one by the sign of the value. It takes that section
 * apart with parsePattern and builds the digits from core::formatFixed. It falls back to
 * formatGeneralNumber for General, for non-finite values and for any section parsePattern marks
 * unsupported, while builtInNumberFormat gives the code text for some built-in ids.
 */
#include "office/NumberFormat.h"

#include "core/DecimalFormat.h"
#include "office/Workbook.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace office {

bool isDateFormat(int numFmtId, const QString& formatCode)
{
    // Built-in ids carry no code text here, so the id alone decides for these ranges.
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 45 && numFmtId <= 47))
        return true;
    if (formatCode.isEmpty())
        return false;
    // Only the first section decides (positive numbers).
    bool inQuotes = false;
    // Walks the code once and stops at the first date letter (true), at the end of the first
    // section or at an elapsed-time bracket (false): "dd.mm.yyyy" is true at its first d, "0.00"
    // is false.
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        if (inQuotes) {
            if (c == u'"')
                inQuotes = false;
            continue;
        }
        switch (c.unicode()) {
        case u'"':
            inQuotes = true;
            break;
        case u'\\':
        case u'_':
        case u'*':
            // These three take the next character as a literal, a width or a fill, so it is
            // stepped over and can never count as a date letter.
            ++i;
            break; // escaped or spacing character
        case u'[': {
            // Brackets hold colours, conditions or locales; without this skip the d in "[Red]"
            // would read as a day. An unclosed bracket ends the scan as not a date.
            const qsizetype end = formatCode.indexOf(u']', i);
            if (end < 0)
                return false;
            const QString inner = formatCode.mid(i + 1, end - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time, a duration rather than a date: read as a number.
            if (!inner.isEmpty() &&
                (inner.front() == u'h' || inner.front() == u'm' || inner.front() == u's') &&
                inner.count(inner.front()) == inner.size())
                return false;
            i = end;
            break;
        }
        case u';':
            return false;
        case u'd':
        case u'D':
        case u'm':
        case u'M':
        case u'y':
        case u'Y':
        case u'h':
        case u'H':
        case u's':
        case u'S':
            return true;
        default:
            break;
        }
    }
    return false;
}

QString builtInNumberFormat(int numFmtId)
{
    switch (numFmtId) {
    case 1:
        return u"0"_s;
    case 2:
        return u"0.00"_s;
    case 3:
        return u"#,##0"_s;
    case 4:
        return u"#,##0.00"_s;
    case 9:
        return u"0%"_s;
    case 10:
        return u"0.00%"_s;
    case 37:
        return u"#,##0 ;(#,##0)"_s;
    case 38:
        return u"#,##0 ;[Red](#,##0)"_s;
    case 39:
        return u"#,##0.00;(#,##0.00)"_s;
    case 40:
        return u"#,##0.00;[Red](#,##0.00)"_s;
    default:
        return QString();
    }
}

namespace {

// Sections split at ";" outside quotes and escapes.
QStringList formatSections(const QString& code)
{
    // Always holds at least one section; "0;" gives two, the second empty, which formatNumber
    // treats as absent. Quote characters stay in the section text for parsePattern, and an escaped
    // ";" stays with its backslash.
    QStringList sections{QString()};
    bool inQuotes = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && c == u'\\' && i + 1 < code.size()) {
            sections.last() += c;
            sections.last() += code.at(++i);
            continue;
        } else if (!inQuotes && c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// One section of a number format, taken apart.
struct NumberPattern
{
    // False when the section uses something this code does not show (a scaling comma, exponent,
    // fraction or text placeholder); formatNumber then gives the general form.
    bool supported = true;
    QString prefix;     // literal text before the first digit placeholder
    QString suffix;     // literal text after it
    int integerZeros = 0; // "0" placeholders before the decimal point: the least integer digits
    // Placeholders of any kind after the decimal point, each one a shown decimal.
    int decimals = 0;
    bool grouping = false;
    // Count of '%' signs; the value is multiplied by 100 once per sign.
    int percent = 0;
    bool textOnly = false; // no digit placeholder: the section shows its text alone
};

NumberPattern parsePattern(const QString& section)
{
    NumberPattern p;
    bool seenDigit = false;
    bool afterPoint = false;
    // Literal characters go to the prefix until the first digit placeholder or point, then to the
    // suffix, so "(#,##0)" gets prefix "(" and suffix ")".
    const auto literal = [&](QChar c) { (seenDigit ? p.suffix : p.prefix) += c; };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        switch (c.unicode()) {
        case u'"': {
            const qsizetype end = section.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            for (qsizetype j = i + 1; j < stop; ++j)
                literal(section.at(j));
            i = stop;
            break;
        }
        case u'\\':
            if (i + 1 < section.size())
                literal(section.at(++i));
            break;
        case u'_': // room for the next character
            literal(u' ');
            ++i;
            break;
        case u'*': // fill character: no room to fill in a preview
            ++i;
            break;
        case u'[': {
            const qsizetype end = section.indexOf(u']', i);
            i = end < 0 ? section.size() : end;
            break;
        }
        case u'0':
        case u'#':
        case u'?':
            // Before the point only '0' forces a digit; '#' and '?' there add nothing, since the
            // integer digits are shown in full anyway.
            if (afterPoint)
                ++p.decimals;
            else if (c == u'0')
                ++p.integerZeros;
            seenDigit = true;
            break;
        case u'.':
            if (afterPoint)
                literal(c);
            afterPoint = true;
            seenDigit = true;
            break;
        case u',':
            // Between digit placeholders a comma groups thousands; after the last it would scale.
            if (seenDigit && !afterPoint && i + 1 < section.size() &&
                QStringView(u"0#?").contains(section.at(i + 1)))
                p.grouping = true;
            else if (seenDigit)
                p.supported = false;
            else
                literal(c);
            break;
        case u'%':
            ++p.percent;
            literal(c);
            break;
        case u'E':
        case u'e':
        case u'/':
        case u'@':
            p.supported = false;
            break;
        default:
            literal(c);
            break;
        }
    }
    p.textOnly = !seenDigit;
    return p;
}

} // namespace

QString formatNumber(double value, const QString& formatCode, QChar decimalPoint, QChar thousandsSeparator)
{
    if (formatCode.isEmpty() || formatCode.compare(u"General"_s, Qt::CaseInsensitive) == 0 ||
        !std::isfinite(value))
        return formatGeneralNumber(value, decimalPoint);
    const QStringList sections = formatSections(formatCode);
    QString section = sections.at(0);
    bool minus = value < 0;
    // For example, -5 with "0;(0)" uses "(0)" and shows "(5)" with no minus, while with "0;" the
    // second section is empty, so the first is used and a minus is added.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        section = sections.at(1); // the negative section shows the sign itself
        minus = false;
    } else if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }
    const NumberPattern p = parsePattern(section);
    if (!p.supported)
        return formatGeneralNumber(value, decimalPoint);
    if (p.textOnly)
        return p.prefix;
    double magnitude = std::fabs(value);
    for (int i = 0; i < p.percent; ++i)
        magnitude *= 100;
    // formatFixed is asked for '.' so the split below finds the point whatever decimalPoint the
    // caller wants.
    const QString fixed = core::formatFixed(magnitude, p.decimals, u'.');
    const qsizetype point = fixed.indexOf(u'.');
    QString integer = point < 0 ? fixed : fixed.left(point);
    const QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    // With "#.00" the value 0.5 shows as ",50": the lone zero is dropped when no '0' placeholder
    // requires it.
    if (integer == u"0"_s && p.integerZeros == 0)
        integer.clear();
    while (integer.size() < p.integerZeros)
        integer.prepend(u'0');
    if (p.grouping)
        integer = core::groupThousands(integer, decimalPoint, thousandsSeparator);
    QString digits = integer;
    if (p.decimals > 0)
        digits += decimalPoint + fraction;
    // A value that rounds to zero shows no sign.
    if (std::none_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        minus = false;
    return (minus ? u"-"_s : QString()) + p.prefix + digits + p.suffix;
}

} // namespace office
