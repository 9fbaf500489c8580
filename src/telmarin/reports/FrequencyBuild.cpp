/*
 * Counts right and wrong answers and option picks for each question over the rows of the report's
 * source statement, then replaces Frekans with one row per question.
 */
#include "telmarin/reports/FrequencyBuild.h"

#include "core/AnswerMarking.h"
#include "data/FrequencyTable.h"
#include "data/Query.h"
#include "data/QueryPlan.h"

#include <map>

using namespace Qt::StringLiterals;

namespace telmarin {

int buildFrequency(db::Database& database, const ReportPickers& pickers, const std::function<void(int, int)>& progress)
{
    const ReportStatement source = frequencySourceStatement(pickers);
    db::Query results(database);
    db::openPlan(results, {{source.sql}, source.params});
    const int total = results.recordCount();
    const int kt = results.fieldIndex(u"KT");
    const int answers = results.fieldIndex(u"Cevap");
    const int keys = results.fieldIndex(u"DCevap");

    std::map<int, db::QuestionFrequency> questions;
    for (int r = 0; r < total; ++r) {
        const QString answer = results.valueAt(r, answers).toString();
        const QString key = results.valueAt(r, keys).toString();
        for (int i = 0; i < key.size(); ++i) {
            // Keyed by 1-based question number, so all booklets add into the same question. The
            // first row that has the question sets its booklet and key letter.
            auto [it, added] = questions.try_emplace(i + 1);
            db::QuestionFrequency& q = it->second;
            if (added) {
                q.booklet = results.valueAt(r, kt).toString();
                q.key = key.mid(i, 1);
            }
            // An answer shorter than the key reads as a blank there, which counts as wrong.
            const char16_t given = i < answer.size() ? core::asciiUpper(answer.at(i)).unicode() : u' ';
            const char16_t wanted = core::asciiUpper(key.at(i)).unicode();
            const bool marked = given >= u'A' && given <= u'E';
            if (marked && given == wanted)
                ++q.right;
            else
                ++q.wrong;
            if (marked)
                ++q.options[given - u'A'];
        }
        if (progress)
            progress(r + 1, total);
    }

    std::vector<db::QuestionFrequency> rows;
    for (auto& [number, q] : questions) {
        q.question = number;
        rows.push_back(q);
    }
    db::replaceFrequencies(database, u"Frekans"_s, rows, total, true);
    return total;
}

} // namespace telmarin
