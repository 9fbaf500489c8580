/*
 * Scores one sheet of the five-subject test with no database access. scoreSheet settles the
 * booklet (typed, guessed or forced to A) and takes keys and answers from the exam or, for any
 * other booklet, from the stored row. It scores each subject through scoreSubject and sums the
 * results into totals and the weighted placement score.
 */
#include "dorvika/scoring/PlacementScoring.h"

#include "core/AnswerMarking.h"

namespace dorvika {

using namespace Qt::StringLiterals;

QString GuessBookletType(const std::array<QString, kSubjectCount>& keyA, const std::array<QString, kSubjectCount>& keyB,
                         const std::array<QString, kSubjectCount>& answers)
{
    // Each subject's key is compared with that subject's answers only: the camera reads 25 answers per subject
    // whatever the key length, so joining the subjects first would compare later subjects at shifted positions.
    int countA = 0;
    int countB = 0;
    for (size_t s = 0; s < kSubjectCount; ++s) {
        countA += core::agreementCount(keyA[s], answers[s]);
        countB += core::agreementCount(keyB[s], answers[s]);
    }
    return countA < countB ? u"B"_s : u"A"_s;
}

SubjectScore scoreSubject(const QString& answers, const QString& key, int DY)
{
    SubjectScore s;
    s.DCevap = key;
    s.answersAsRead = answers;
    const core::MarkedAnswers marked = core::markAnswers(answers, key);
    s.Cevap = marked.answers;
    s.Sonuc = marked.marks;
    s.D = marked.right;
    s.Y = marked.wrong;
    // Example: D 15, Y 8, DY 4 gives N = 15 − 8/4 = 13; with DY 0 there is no deduction, and a
    // negative net is clamped to 0 below.
    s.N = DY > 0 ? s.D - static_cast<double>(s.Y) / DY : static_cast<double>(s.D);
    if (s.N < 0)
        s.N = 0;
    return s;
}

ScoreOutcome scoreSheet(const ExamDefinition& exam, const SheetInput& sheet,
                        const std::optional<std::array<StoredSubject, kSubjectCount>>& stored)
{
    ScoreOutcome out;
    QString kt = sheet.OkunanKT;
    // A typed lower-case letter means the same booklet.
    if (kt == u"a"_s || kt == u"b"_s)
        kt = kt.toUpper();

    // Only an exact "Z", "*" or blank mark is guessed; "a" and "b" were upper-cased above, but
    // other letters stay as typed.
    if (kt == u"Z"_s || kt.trimmed().isEmpty() || kt == u"*"_s) {
        kt = GuessBookletType(exam.keyA, exam.keyB, sheet.answers);
        out.bookletGuessed = true;
    }
    // A "B" booklet falls back to "A" when every B key is blank.
    if (kt == u"B"_s) {
        bool anyB = false;
        for (const QString& k : exam.keyB)
            anyB = anyB || !k.trimmed().isEmpty();
        if (!anyB)
            kt = u"A"_s;
    }
    // Only the first character is kept, so a typed "AB" stores KT "A" yet, not being exactly "A",
    // still takes the stored-row path below.
    out.KT = kt.left(1);

    // Without a stored row the subjects start empty, so a sheet on the stored-row path scores 0 in
    // every subject.
    std::array<StoredSubject, kSubjectCount> row = stored.value_or(std::array<StoredSubject, kSubjectCount>{});
    out.keysWritten = kt == u"A"_s || kt == u"B"_s;
    if (out.keysWritten) {
        const auto& keys = kt == u"A"_s ? exam.keyA : exam.keyB;
        for (size_t s = 0; s < kSubjectCount; ++s) {
            // SS is the full key length, cancelled "*" questions included, while the stored texts
            // are cut to kStoredTextLength.
            row[s].SS = static_cast<int>(keys[s].size());
            row[s].DCevap = keys[s].left(kStoredTextLength);
            row[s].Cevap = sheet.answers[s].left(kStoredTextLength);
        }
    }

    // The score starts at the base; for example, Taban 100 plus coefficient 3 times net 13 gives
    // 139.
    out.QZWPuan = exam.Taban;
    for (size_t s = 0; s < kSubjectCount; ++s) {
        SubjectScore score = scoreSubject(row[s].Cevap, row[s].DCevap, exam.DY);
        score.SS = row[s].SS;
        score.answersAsRead = out.keysWritten ? sheet.answers[s] : row[s].Cevap;
        if (score.SS > 0)
            score.Yuzde = static_cast<double>(score.D) / score.SS * 100.0;
        // A subject with no marked answers adds nothing to the score, whatever its coefficient.
        if (!score.Cevap.isEmpty())
            out.QZWPuan = out.QZWPuan + exam.coefficients[s] * score.N;
        out.TopSS += score.SS;
        out.TopD += score.D;
        out.TopY += score.Y;
        out.subjects[s] = score;
    }
    out.TopN = out.subjects[0].N + out.subjects[1].N + out.subjects[2].N + out.subjects[3].N + out.subjects[4].N;
    if (out.TopSS > 0)
        out.TopYuzde = out.TopN / out.TopSS * 100.0;
    return out;
}

} // namespace dorvika
