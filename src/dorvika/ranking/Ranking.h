#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Table;
}

namespace dorvika {

/// One result row as the ranking sees it.
struct RankedRow
{
    qint64 ref = 0;
    QString sube;
    std::optional<double> score; // QZWPuan; empty when the row holds no score
    int overall = 0;             // GnlSira, filled by rankRows
    int branch = 0;              // SubeSira, filled by rankRows
};

/// Competition ranking by descending score ("1, 2, 2, 4"), overall and within equal `Sube` text.
/// Two scores tie when their 15-significant-digit texts are equal; a row without a score ranks
/// below every scored row (ties with the other unscored rows). Row order is kept.
void rankRows(std::vector<RankedRow>& rows);

/// Ranks every result row of one exam: filters the results table on the exam code alone,
/// switches it to the "QZWPuan" index and writes `GnlSira` and `SubeSira` of each row of that
/// exam in one transaction (nothing on a database error). Rows of other exams stay untouched;
/// an exam without rows writes nothing. Throws core::Error on a database error.
void rankExamResults(db::Table& results, const QString& examCode);

/// The message the ranking button shows when it is done.
QString rankingDoneMessage();

} // namespace dorvika
