#pragma once

#include <QString>

namespace db {
class Query;
}

namespace dorvika {

class TDM;

/// What the exam editor's maximum-score line is built from: the typed texts of the six number
/// boxes and the lengths of the five booklet-A keys (every character counts, blanks too).
struct MaxScoreInput
{
    QString taban, tk, mk, fk, sk, ingk;
    int nT = 0, nM = 0, nF = 0, nS = 0, nI = 0;
};

/// Taban + TK×nT + MK×nM + FK×nF + SK×nS + ingK×nI; an empty or unreadable number counts 0.
double maxScore(const MaxScoreInput& in);

/// The editor's maximum-score text, lines separated by "\r": each number in its display form,
/// the maximum with three decimals and a decimal comma.
QString maxScoreText(const MaxScoreInput& in);

/// True when another exam row (REF other than `ownRef`; -1 for a new row) uses the code.
/// Runs through the shared query, which keeps the statement.
bool examCodeTaken(db::Query& query, const QString& code, qint64 ownRef);

/// Deletes the current exam of `TQzwSnv` and every result row carrying its code (of every class
/// and branch) in one transaction; on an error nothing is deleted. Nothing on an empty table.
void deleteCurrentExam(TDM& dm);

/// The delete confirmation for an exam code.
QString deleteExamQuestion(const QString& code);

} // namespace dorvika
