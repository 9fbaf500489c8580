#include "core/FixedWidthResultLine.h"

#include "core/FixedWidthRecord.h"
#include "core/TurkishCase.h"

namespace core {

QByteArray FixedWidthResultLine::toBytes() const
{
    FixedWidthRecord r;
    r.add(turkishUpper(OgrAd + u' ' + OgrSoyad), 25)
        // The code boxes upper-case what is typed; doing it here too keeps the line the same
        // whoever fills these values.
        .add(turkishUpper(ilkd), 2)
        .add(turkishUpper(ilcekd), 2)
        .add(turkishUpper(Okulkd), 9)
        .add(turkishUpper(Sinif), 1)
        .add(turkishUpper(Sube), 1)
        .add(OgrNo ? QString::number(*OgrNo) : QString(), 4)
        .add(Tckimlik, 11)
        .add(turkishUpper(KT), 1)
        .add(turkishUpper(TCevap), 25)
        .add(turkishUpper(MCevap), 25)
        .add(turkishUpper(FCevap), 25)
        .add(turkishUpper(SCevap), 25)
        .add(turkishUpper(ingCevap), 25);
    return r.line();
}

} // namespace core
