#include "core/LessonScoring.h"

#include <QLocale>

#include <cmath>

namespace core {
namespace {

__extension__ typedef __int128 Wide; // products of hundredths and a decimal maximum

/// numerator / denominator rounded to an integer, halves away from zero; denominator > 0.
Wide roundHalfAway(Wide numerator, Wide denominator)
{
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    const Wide rounded = (2 * magnitude + denominator) / (2 * denominator);
    return negative ? -rounded : rounded;
}

/// numerator / denominator rounded to an integer, halves to the even integer; denominator > 0.
Wide roundHalfEven(Wide numerator, Wide denominator)
{
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    Wide quotient = magnitude / denominator;
    const Wide twiceRest = 2 * (magnitude % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    return negative ? -quotient : quotient;
}

/// A double as mantissa / 10^exponent from its shortest round-trip text ("80" is 80/1, "0.1" is 1/10), so that a
/// typed maximum takes part in the rounding at the decimal value the user typed.
struct DecimalValue
{
    Wide mantissa = 0;
    Wide scale = 1;
};

DecimalValue decimalOf(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e12)
        return {};
    // 'f' with the shortest precision writes digits only, no exponent.
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    DecimalValue d;
    bool fraction = false;
    for (const QChar c : text) {
        if (c == u'.') {
            fraction = true;
        } else if (c.isDigit()) {
            d.mantissa = d.mantissa * 10 + (c.unicode() - u'0');
            if (fraction)
                d.scale *= 10;
        }
        // A value below 10^-20 is no maximum anyone types; stop before the scale outgrows the arithmetic.
        if (d.scale > Wide(1) * 1000000000 * 1000000000 * 100)
            return {};
    }
    if (text.startsWith(u'-'))
        d.mantissa = -d.mantissa;
    return d;
}

} // namespace

QString Hundredths::text(QChar decimalPoint) const
{
    const std::int64_t magnitude = count < 0 ? -count : count;
    QString result;
    if (count < 0)
        result += u'-';
    result += QString::number(magnitude / 100);
    result += decimalPoint;
    const auto cents = static_cast<int>(magnitude % 100);
    result += QChar(u'0' + cents / 10);
    result += QChar(u'0' + cents % 10);
    return result;
}

LessonTotals lessonTotals(int D, int Y, int SS, const LessonRules& rules)
{
    LessonTotals t;
    const Wide net = rules.DY < 1 ? Wide(D) * 100 : roundHalfAway((Wide(D) * rules.DY - Y) * 100, rules.DY);
    t.N.count = static_cast<std::int64_t>(net);
    if (SS >= 1) {
        const DecimalValue maximum = decimalOf(rules.MaxPuan);
        t.Puan.count = static_cast<std::int64_t>(roundHalfAway(net * maximum.mantissa, Wide(SS) * maximum.scale));
        t.Yuzde.count = static_cast<std::int64_t>(roundHalfAway(net * 100, SS));
    }
    return t;
}

int gradePercent(Hundredths Yuzde)
{
    return static_cast<int>(roundHalfEven(Yuzde.count, 100));
}

GradeBand gradeBand(Hundredths Yuzde)
{
    const int g = gradePercent(Yuzde);
    if (g < 0 || g > 100)
        return GradeBand::None;
    if (g <= 25)
        return GradeBand::Kotu;
    if (g <= 50)
        return GradeBand::Orta;
    if (g <= 75)
        return GradeBand::Iyi;
    return GradeBand::Pekiyi;
}

QString gradeBandPictureField(GradeBand band)
{
    switch (band) {
    case GradeBand::Kotu: return QStringLiteral("kotu");
    case GradeBand::Orta: return QStringLiteral("orta");
    case GradeBand::Iyi: return QStringLiteral("iyi");
    case GradeBand::Pekiyi: return QStringLiteral("pekiyi");
    case GradeBand::None: break;
    }
    return {};
}

QString gradeBandSoundFile(GradeBand band)
{
    switch (band) {
    case GradeBand::Kotu:
    case GradeBand::Orta: return QStringLiteral("ses/kotu.wav");
    case GradeBand::Iyi:
    case GradeBand::Pekiyi: return QStringLiteral("ses/iyi.wav");
    case GradeBand::None: break;
    }
    return {};
}

LessonScore scoreAgainstKey(const QString& answers, const QString& key, const LessonRules& rules)
{
    LessonScore s;
    s.DCevap = key.left(kResultTextLength);
    const MarkedAnswers marked = markAnswers(answers.left(kResultTextLength), s.DCevap);
    s.Cevap = marked.answers;
    s.Kontrol = marked.marks;
    s.D = marked.right;
    s.Y = marked.wrong;
    s.SS = static_cast<int>(s.DCevap.size()) - marked.cancelled;
    s.totals = lessonTotals(s.D, s.Y, s.SS, rules);
    s.band = gradeBand(s.totals.Yuzde);
    return s;
}

} // namespace core
