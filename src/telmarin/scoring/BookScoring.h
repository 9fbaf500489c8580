#pragma once

#include "core/LessonScoring.h"

#include <QDate>
#include <QString>

#include <functional>

namespace telmarin {

class TDm;

/// The reading window's own copy of the chosen book: other windows may move or filter the
/// catalogue while sheets are read, the key used stays the one chosen.
struct BookCopy
{
    QString Urun_Kod;
    QString urun_Ad;
    QString DCevapA;
    QString DCevapB;
};

/// What the reading cycle hands to the scoring.
struct ReaderVariables
{
    QString OkunanOgrNo = QStringLiteral("0");
    QString OkunanKT;
    QString OkunanCevap;
};

/// The booklet letter and key a sheet is scored with: "B" with a non-blank key B, otherwise "A"
/// (an empty, "*", "C" or "D" booklet mark included).
struct ChosenKey
{
    QString letter;
    QString key;
};
ChosenKey chooseBookKey(const QString& OkunanKT, const BookCopy& book);

/// A book test: no deduction for wrong answers, a full score of 100.
inline constexpr core::LessonRules BookRules{0, 100};

/// One scored sheet, as the window shows it.
struct BookResult
{
    core::LessonScore score;
    QString KT;
    bool newRow = false; ///< the first reading of this student for this book
    qint64 resultRef = -1;
};

/// What the scoring reaches outside the data: today's date and the sound.
struct ScoringServices
{
    QDate today = QDate::currentDate();
    /// Plays a sound file (full path); a missing or broken file must not throw.
    std::function<void(const QString& path)> playSound;
};

/// Scores the sheet of the student on the current row of `Togrenci` against the book and writes
/// the result row, found by book title and student number over the whole results table (replaced)
/// or appended. All in one transaction: on an error nothing is written and the error goes on.
/// After the row is stored, the band's sound plays for a first reading when `Ayar.Sesuyari` is
/// "True". `OkunanKT` is overwritten with the booklet letter used.
BookResult Hesapla(TDm& dm, const BookCopy& book, ReaderVariables& reader, const ScoringServices& services = {});

} // namespace telmarin
