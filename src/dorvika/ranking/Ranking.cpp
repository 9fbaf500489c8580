/*
 * Ranks one exam's results by `QZWPuan`, giving an overall rank across all rows and a branch rank
 * within each `Sube` text, and writes them back as `GnlSira` and `SubeSira`. rankExamResults reads
 * Ref, Sube and the score with its own query and ranks them in memory through rankRows and
 * rankGroup. It then writes both ranks with a prepared UPDATE inside one transaction and refreshes
 * the table. Tied scores share a rank, and the next distinct score skips ahead.
 */
#include "dorvika/ranking/Ranking.h"

#include "data/FilterCompiler.h"

#include "data/Database.h"
#include "data/Query.h"
#include "data/Table.h"

#include <QHash>
#include <QVariant>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace dorvika {

namespace {

/// Scores compare as the field shows them: 15 significant digits.
QString scoreText(const std::optional<double>& s)
{
    // A null score gives empty text, so all rows without a score tie with each other.
    return s ? QString::number(*s, 'g', 15) : QString();
}

bool higher(const std::optional<double>& a, const std::optional<double>& b)
{
    // A null score is never higher, and any number is higher than a null, so rows without a score
    // sort last.
    if (!a)
        return false;
    if (!b)
        return true;
    return *a > *b;
}

/// Rank of every row of `group`: 1 + the number of rows scoring higher with another text.
/// Sorting first makes equal texts neighbours (rounding to 15 digits keeps the order).
void rankGroup(std::vector<RankedRow*>& group, int RankedRow::*rank)
{
    // The stable sort keeps the read order among equal scores, so rows with the same rank keep
    // their database order.
    std::stable_sort(group.begin(), group.end(),
                     [](const RankedRow* a, const RankedRow* b) { return higher(a->score, b->score); });
    QString previous;
    int current = 0;
    for (size_t i = 0; i < group.size(); ++i) {
        const QString text = scoreText(group[i]->score);
        // Example: scores 90, 90 and 85 give texts "90", "90" and "85" and ranks 1, 1 and 3.
        if (i == 0 || text != previous)
            current = int(i) + 1;
        group[i]->*rank = current;
        previous = text;
    }
}

} // namespace

void rankRows(std::vector<RankedRow>& rows)
{
    // These are pointers into `rows`, so the vector must not grow or reallocate while ranking
    // runs.
    std::vector<RankedRow*> all;
    all.reserve(rows.size());
    for (RankedRow& r : rows)
        all.push_back(&r);
    rankGroup(all, &RankedRow::overall);

    // Branches are told apart by their text alone, so equal letters of two classes rank together.
    QHash<QString, std::vector<RankedRow*>> branches;
    // Grouping by the branch text alone gives each group its own ranking that restarts at 1.
    for (RankedRow& r : rows)
        branches[r.sube].push_back(&r);
    for (auto it = branches.begin(); it != branches.end(); ++it)
        rankGroup(it.value(), &RankedRow::branch);
}

void rankExamResults(db::Table& results, const QString& examCode)
{
    // The filter and index set here only affect how the table is browsed; the read below uses its
    // own query with the same exam condition.
    results.setFilter(u"SinavKd = "_s + db::quotedLiteral(examCode));
    results.setFiltered(true);
    results.setIndexName(u"QZWPuan"_s);

    db::Database& database = results.database();
    const QString table = results.tableName();
    std::vector<RankedRow> rows;
    {
        db::Query read(database);
        read.setSql(u"SELECT Ref, Sube, QZWPuan FROM "_s + table + u" WHERE SinavKd = :kd"_s);
        read.setParam(u"kd"_s, examCode);
        read.open();
        for (int i = 0; i < read.recordCount(); ++i) {
            RankedRow r;
            r.ref = read.valueAt(i, 0).toLongLong();
            r.sube = read.valueAt(i, 1).toString();
            const QVariant score = read.valueAt(i, 2);
            if (!score.isNull())
                r.score = score.toDouble();
            rows.push_back(std::move(r));
        }
    }
    // With no rows, nothing is written and the table keeps the filter and index just set.
    if (rows.empty())
        return;

    rankRows(rows);
    results.checkBrowseMode();
    {
        db::Database::Transaction tx(database);
        db::PreparedStatement update(database,
                                     u"UPDATE "_s + table + u" SET GnlSira = :g, SubeSira = :s WHERE Ref = :r"_s);
        for (const RankedRow& r : rows)
            update.exec({{u"g"_s, r.overall}, {u"s"_s, r.branch}, {u"r"_s, r.ref}});
        tx.commit();
    }
    // The refresh reads the table again, so the written ranks appear in it.
    database.noteChange();
    results.refresh();
}

QString rankingDoneMessage()
{
    return u"Sınav Tamamlandı RAPORLAR Bölümünden Çıktılarınızı Alabilirsiniz."_s;
}

} // namespace dorvika
