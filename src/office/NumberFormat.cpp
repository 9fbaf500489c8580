#include "office/NumberFormat.h"

namespace office {

bool isDateFormat(int numFmtId, const QString& formatCode)
{
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 45 && numFmtId <= 47))
        return true;
    if (formatCode.isEmpty())
        return false;
    // Only the first section decides (positive numbers).
    bool inQuotes = false;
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
            ++i;
            break; // escaped or spacing character
        case u'[': {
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

} // namespace office
