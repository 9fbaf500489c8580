#pragma once

#include "core/LessonScoring.h"

#include <QString>

#include <array>

/// Brevana's scoring of one lesson-test sheet without database or window: the booklet decision over four keys,
/// then the shared lesson scoring against the chosen key.
namespace brevana {

inline constexpr int kBookletCount = 4;

/// The exam definition values the scoring uses (one row of `SnvTanim`).
struct LessonExam
{
    std::array<QString, kBookletCount> keys; ///< `CevapA` to `CevapD`
    int DY = 0;
    double MaxPuan = 100;

    core::LessonRules rules() const { return {DY, MaxPuan}; }
};

/// "A" to "D" for 0 to 3.
QString bookletLetter(int index);
/// 0 to 3 for exactly "A" to "D", else -1.
int bookletIndex(const QString& letter);

/// The booklet whose key agrees with most answers: "A" to "D", a tie going to the earliest, "A" when nothing
/// agrees.
QString GuessBookletType(const std::array<QString, kBookletCount>& keys, const QString& answers);

struct BookletChoice
{
    QString letter;       ///< "A" to "D", or whatever else was typed (then no key of the exam applies)
    bool guessed = false; ///< the mark was missing or unclear
};

/// The booklet a sheet is scored with: a single lower-case letter counts as upper case; an empty (after
/// trimming) or "*" mark is guessed from the answers; "B", "C" or "D" whose key is empty after trimming becomes
/// "A" ("A" stays even with an empty key).
BookletChoice chooseBooklet(const QString& OkunanKT, const std::array<QString, kBookletCount>& keys,
                            const QString& answers);

/// One scored sheet.
struct LessonSheetScore
{
    BookletChoice booklet;
    bool keyFromExam = false; ///< false: the booklet is none of A to D and the stored key was used
    core::LessonScore score;
};

/// Scores a sheet. `storedKey` is the key the student's existing result row holds (empty for a new row); it
/// is used only for a booklet outside A to D, over its whole length (the stored question count, already
/// lowered by cancelled questions, would leave the last questions unscored).
LessonSheetScore scoreLessonSheet(const LessonExam& exam, const QString& OkunanKT, const QString& OkunanCevap,
                                  const QString& storedKey = {});

} // namespace brevana
