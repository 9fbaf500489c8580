#pragma once

#include <QString>

#include <array>
#include <optional>

/// Scoring of one sheet of the five-subject placement practice test, without database or window:
/// the caller passes the exam and the sheet, and writes the returned values into the result row.
namespace dorvika {

/// The subjects in scoring order; the result fields use the prefixes T, M, F, S, ing.
enum class Subject { Turkish = 0, Mathematics = 1, Science = 2, Social = 3, English = 4 };
inline constexpr int kSubjectCount = 5;

/// The exam definition values the scoring uses (one row of the exam table).
struct ExamDefinition
{
    /// Keys of booklets A and B per subject, in scoring order (TurkceA/B, MatA/B, FenA/B, SosA/B, ingA/B).
    /// "*" marks a cancelled question; letters compare without regard to case.
    std::array<QString, kSubjectCount> keyA;
    std::array<QString, kSubjectCount> keyB;
    /// Coefficients TK, MK, FK, SK, ingK in scoring order (FK is science, SK social studies).
    std::array<double, kSubjectCount> coefficients{};
    double Taban = 0; ///< base score
    int DY = 0;       ///< wrong answers that cancel one right answer; 0 or less: no deduction
};

/// What the reader (camera or manual entry) hands over.
struct SheetInput
{
    QString OkunanOgrNo;
    QString OkunanKT; ///< "A", "B", "*", empty, or what was typed
    /// OkunanTCevap, OkunanMCevap, OkunanFCevap, OkunanSCevap, OkunanIngCevap.
    std::array<QString, kSubjectCount> answers;
};

/// The values a result row already holds for one subject; used only when the booklet is neither A nor B
/// (possible from the manual entry), where the scoring works on what is stored.
struct StoredSubject
{
    int SS = 0;
    QString Cevap;
    QString DCevap;
};

/// Result of one subject: xSS, xD, xY, xN, xCevap, xDCevap, xSonuc, xYuzde.
struct SubjectScore
{
    int SS = 0;         ///< question count (key length, cancelled questions included)
    int D = 0;          ///< right
    int Y = 0;          ///< wrong
    double N = 0;       ///< net, never below 0
    QString Cevap;      ///< answers, right ones upper case, wrong ones lower case
    QString DCevap;     ///< the key used
    QString Sonuc;      ///< one mark per key position: D right, Y wrong, B blank, * cancelled
    std::optional<double> Yuzde; ///< right / SS · 100; not written when SS is 0
    QString answersAsRead; ///< for the answer label: the answers before the case change
};

/// Everything the scoring writes.
struct ScoreOutcome
{
    QString KT;              ///< the booklet used (after the guess and the fall-back to A)
    bool bookletGuessed = false;
    bool keysWritten = false; ///< false when KT is neither A nor B: SS, Cevap, DCevap come from the stored row
    std::array<SubjectScore, kSubjectCount> subjects;
    int TopSS = 0;
    int TopD = 0;
    int TopY = 0;
    double TopN = 0;
    std::optional<double> TopYuzde; ///< TopN / TopSS · 100 (net based); not written when TopSS is 0
    double QZWPuan = 0;
};

/// Longest text a result row keeps in its answer and key fields.
inline constexpr int kStoredTextLength = 40;

/// Scores one sheet. `stored` holds the row's current subject values (for the rare booklet that is neither A nor
/// B); without it such a sheet is scored on empty values, as a new row would be.
ScoreOutcome scoreSheet(const ExamDefinition& exam, const SheetInput& sheet,
                        const std::optional<std::array<StoredSubject, kSubjectCount>>& stored = std::nullopt);

/// Booklet of a sheet whose mark is missing or unclear: "B" when more answers agree with key B than with key A,
/// else "A" (a tie gives "A"). Agreements are counted per subject, each key against its own subject's answers
/// at the same positions, and summed over the five subjects.
QString GuessBookletType(const std::array<QString, kSubjectCount>& keyA, const std::array<QString, kSubjectCount>& keyB,
                         const std::array<QString, kSubjectCount>& answers);

/// Scores one subject's answers against a key (the per-subject step of scoreSheet).
SubjectScore scoreSubject(const QString& answers, const QString& key, int DY);

} // namespace dorvika
