#include "core/TurkishCase.h"

namespace core {

QString turkishUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c == u'i')
            c = QChar(0x0130);
        else if (c == QChar(0x0131))
            c = u'I';
        else
            c = c.toUpper(); // simple 1:1 mapping of a UTF-16 unit
    }
    return out;
}

} // namespace core
