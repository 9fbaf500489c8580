#include "dorvika/reports/FrequencyBuild.h"

#include "core/Error.h"
#include "data/FrequencyTable.h"
#include "dorvika/TDM.h"

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace dorvika::reports {

namespace {

struct Counts
{
    QString key;
    int right = 0, wrong = 0, a = 0, b = 0, c = 0, d = 0, blank = 0;
};

/// One answer against the key, as the counts see it; a missing character (past the end of the
/// text) is a blank and matches only a missing key character.
void count(Counts& c, const QString& answers, const QString& key, int i)
{
    const bool hasAnswer = i < answers.size();
    const bool hasKey = i < key.size();
    const QChar a = hasAnswer ? answers.at(i) : QChar();
    if (hasAnswer && hasKey ? a.toCaseFolded() == key.at(i).toCaseFolded() : hasAnswer == hasKey)
        ++c.right;
    else
        ++c.wrong;
    switch (a.toUpper().unicode()) {
    case u'A': ++c.a; break;
    case u'B': ++c.b; break;
    case u'C': ++c.c; break;
    case u'D': ++c.d; break;
    default: break;
    }
    if (!hasAnswer || a.isSpace())
        ++c.blank;
}

} // namespace

void rebuildFrequency(TDM& dm, const MenuSelection& s, const std::function<void(int, int)>& progress)
{
    // The exam row is read by its code, not taken from wherever a picker left the table.
    db::Query exam(dm.database());
    exam.sql() = {u"Select * From QzwSnv Where SinavKd=:e"_s};
    exam.setParam(u"e"_s, s.examCode);
    exam.open();
    const QString keyField = subjectKeyField(s.subjectIndex);
    const QString answerField = (s.subjectIndex == 4 ? u"ing"_s : subjectValue(s.subjectIndex)) + u"Cevap"_s;
    auto examText = [&](const QString& field) {
        const db::Field* f = exam.isEmpty() ? nullptr : exam.findField(field);
        return f ? f->asString() : QString();
    };
    const int n = int(examText(keyField + u'A').size());

    openPlan(dm.Query1, frequencySourceQuery(s));
    db::Query& rows = dm.Query1;
    const int total = rows.recordCount();
    std::map<QString, std::vector<Counts>> table; // booklet -> question (0-based)
    int done = 0;
    const db::Field* ktField = rows.findField(u"KT"_s);
    const db::Field* answersField = rows.findField(answerField);
    const QString keyA = examText(keyField + u'A');
    const QString keyB = examText(keyField + u'B');
    for (rows.first(); !rows.isEmpty() && !rows.eof(); rows.next()) {
        const QString kt = ktField ? ktField->asString() : QString();
        // A booklet without its own key field (empty, C, D) is an empty key.
        const QString key = kt == u"A"_s ? keyA : kt == u"B"_s ? keyB : QString();
        const QString answers = answersField ? answersField->asString() : QString();
        std::vector<Counts>& counts = table[kt];
        if (counts.empty() && n > 0) {
            counts.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                counts[size_t(i)].key = i < key.size() ? QString(key.at(i)) : u""_s;
        }
        for (int i = 0; i < n; ++i)
            count(counts[size_t(i)], answers, key, i);
        ++done;
        if (progress)
            progress(done, total);
        if (rows.recNo() >= total)
            break;
    }

    db::Database& database = dm.database();
    // The table component is reopened on the rows that were committed, or on the old ones.
    struct Reopen
    {
        db::Table& table;
        ~Reopen()
        {
            try {
                table.open();
            } catch (const core::Error&) {
                // The caller already reports the error that got us here.
            }
        }
    } reopen{dm.TFrekans};
    dm.TFrekans.close();
    std::vector<db::QuestionFrequency> frequencies;
    for (const auto& [kt, counts] : table)
        for (size_t i = 0; i < counts.size(); ++i) {
            const Counts& c = counts[i];
            frequencies.push_back({kt, int(i) + 1, c.key, c.right, c.wrong, {c.a, c.b, c.c, c.d, 0}, c.blank});
        }
    db::replaceFrequencies(database, u"QZWFrekans"_s, frequencies, total, true);
}

} // namespace dorvika::reports
