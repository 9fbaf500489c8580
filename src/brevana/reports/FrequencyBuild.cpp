/*
 * Counts, over the result rows of one lesson, exam and booklet, how each question was answered,
 * then writes the counts to the Frekans table and refreshes its open view.
 */
#include "brevana/reports/FrequencyBuild.h"

#include "brevana/TDM.h"
#include "core/AnswerMarking.h"
#include "data/FrequencyTable.h"
#include "data/Query.h"

#include <map>
#include <utility>

using namespace Qt::StringLiterals;

namespace brevana::reports {

namespace {

// Past the end it gives a null QChar, which equals no key letter, so a short answer string counts
// as wrong.
QChar upperAt(const QString& s, qsizetype i)
{
    return i < s.size() ? core::asciiUpper(s.at(i)) : QChar();
}

} // namespace

void rebuildFrequency(TDM& dm, const MenuSelection& s, const std::function<void(int, int)>& progress)
{
    db::Query& rows = dm.Query1;
    openPlan(rows, frequencySourceQuery(s));
    const int total = rows.recordCount();
    const int ktField = rows.fieldIndex(u"KT");
    const int answerField = rows.fieldIndex(u"Cevap");
    const int keyField = rows.fieldIndex(u"DCevap");

    // (booklet, question) -> counts; the loop runs over the key's length, so a cancelled question does not
    // hide the last ones.
    std::map<std::pair<QString, int>, db::QuestionFrequency> table;
    for (int r = 0; r < total; ++r) {
        const QString kt = rows.valueAt(r, ktField).toString();
        const QString answers = rows.valueAt(r, answerField).toString();
        const QString key = rows.valueAt(r, keyField).toString();
        for (qsizetype i = 0; i < key.size(); ++i) {
            // Entries are keyed by booklet text and 1-based question; a key of length 3 and one of
            // length 5 under booklet A give questions 1 to 5, with 4 and 5 counted only from the
            // longer rows.
            db::QuestionFrequency& c = table[{kt, int(i) + 1}];
            // A new entry takes its key letter from the first row that reaches it.
            if (c.key.isEmpty() && c.right == 0 && c.wrong == 0)
                c.key = key.mid(i, 1);
            const QChar a = upperAt(answers, i);
            const QChar k = upperAt(key, i);
            if (a == k)
                ++c.right;
            else
                ++c.wrong;
            // options holds A to E at indexes 0 to 4: an answer "C" adds to options[2].
            if (a >= u'A' && a <= u'E')
                ++c.options[a.unicode() - u'A'];
        }
        if (progress)
            progress(r + 1, total);
    }

    std::vector<db::QuestionFrequency> frequencies;
    for (auto& [where, c] : table) {
        // Only the first character of KT is stored as the booklet.
        c.booklet = where.first.left(1);
        c.question = where.second;
        frequencies.push_back(c);
    }
    db::replaceFrequencies(dm.database(), u"Frekans"_s, frequencies, total, false);
    if (dm.TFrekans.isOpen())
        dm.TFrekans.refresh();
}

} // namespace brevana::reports
