#pragma once

#include "core/AnswerMarking.h"

#include <QChar>
#include <QString>

#include <cstdint>

/// Scoring of one lesson or book test against one key: marks, counts, net with a wrong-answer deduction,
/// points out of a maximum, percentage and grade band. No database, no window; the programmes choose the key
/// (booklet rules differ) and write the result row.
namespace core {

/// Longest text a result row keeps in its answer, key and mark fields.
inline constexpr int kResultTextLength = 100;

/// A value with two decimals held exactly as a whole number of hundredths, so that rounding is decided on the
/// exact decimal value and the stored double, the label and the report all agree.
struct Hundredths
{
    std::int64_t count = 0;

    double value() const { return static_cast<double>(count) / 100.0; }
    /// "0.00" form: at least one integer digit, two decimals, a minus sign only when not zero.
    QString text(QChar decimalPoint = QLatin1Char('.')) const;
    friend bool operator==(Hundredths, Hundredths) = default;
};

/// Exam values that shape the totals.
struct LessonRules
{
    int DY = 0;           ///< wrong answers that cancel one right answer; below 1: no deduction
    double MaxPuan = 100; ///< points a full score is worth
};

/// Net, points and percentage of a marked sheet.
struct LessonTotals
{
    Hundredths N;     ///< D, or D - Y/DY rounded to hundredths half away from zero; may be negative
    Hundredths Puan;  ///< N x MaxPuan / SS from the rounded N, rounded the same way; 0 when SS < 1
    Hundredths Yuzde; ///< N x 100 / SS from the rounded N, rounded the same way; 0 when SS < 1
};

/// Computes the totals. A MaxPuan that is not finite, or beyond what points can sensibly be (magnitude of
/// 10^12 and more), counts as 0.
LessonTotals lessonTotals(int D, int Y, int SS, const LessonRules& rules);

/// Grade bands by the percentage rounded to an integer, halves to the even neighbour.
enum class GradeBand { None, Kotu, Orta, Iyi, Pekiyi };

/// The percentage rounded to an integer, an exact half going to the even integer (25.50 gives 26, 50.50 gives 50).
int gradePercent(Hundredths Yuzde);

/// 0-25 kotu, 26-50 orta, 51-75 iyi, 76-100 pekiyi, anything else none.
GradeBand gradeBand(Hundredths Yuzde);

/// Settings field that holds the band's picture ("kotu", "orta", "iyi", "pekiyi"); empty for none.
QString gradeBandPictureField(GradeBand band);

/// Sound file of the band below the program folder ("ses/kotu.wav" for the two lower bands, "ses/iyi.wav" for the
/// two upper ones); empty for none.
QString gradeBandSoundFile(GradeBand band);

/// Everything the scoring of one sheet against one key produces.
struct LessonScore
{
    QString Cevap;   ///< answers cut to the field length, right ones upper case and wrong ones lower case
    QString DCevap;  ///< the key cut to the field length
    QString Kontrol; ///< one mark per key position
    int SS = 0;      ///< key length less the cancelled questions not answered "*"
    int D = 0;
    int Y = 0;
    LessonTotals totals;
    GradeBand band = GradeBand::Kotu;
};

/// Scores answers against one key. Answers and key are first cut to the result fields' length, as they read back
/// from the row; the whole (cut) key length is marked.
LessonScore scoreAgainstKey(const QString& answers, const QString& key, const LessonRules& rules);

} // namespace core
