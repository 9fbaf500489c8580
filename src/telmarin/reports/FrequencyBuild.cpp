#include "telmarin/reports/FrequencyBuild.h"

#include "data/Query.h"

#include <map>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

struct QuestionCount
{
    QString booklet;
    QString key;
    int right = 0;
    int wrong = 0;
    int options[5] = {0, 0, 0, 0, 0};
};

char16_t asciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

} // namespace

int buildFrequency(db::Database& database, const ReportPickers& pickers, const std::function<void(int, int)>& progress)
{
    const ReportStatement source = frequencySourceStatement(pickers);
    db::Query results(database);
    results.setSql(source.sql);
    for (auto it = source.params.begin(); it != source.params.end(); ++it)
        results.setParam(it.key(), it.value());
    results.open();
    const int total = results.recordCount();
    const int kt = results.fieldIndex(u"KT");
    const int answers = results.fieldIndex(u"Cevap");
    const int keys = results.fieldIndex(u"DCevap");

    std::map<int, QuestionCount> questions;
    for (int r = 0; r < total; ++r) {
        const QString answer = results.valueAt(r, answers).toString();
        const QString key = results.valueAt(r, keys).toString();
        for (int i = 0; i < key.size(); ++i) {
            auto [it, added] = questions.try_emplace(i + 1);
            QuestionCount& q = it->second;
            if (added) {
                q.booklet = results.valueAt(r, kt).toString();
                q.key = key.mid(i, 1);
            }
            const char16_t given = i < answer.size() ? asciiUpper(answer.at(i).unicode()) : u' ';
            const char16_t wanted = asciiUpper(key.at(i).unicode());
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

    auto transaction = database.transaction();
    database.execSql(u"DELETE FROM Frekans"_s);
    for (const auto& [number, q] : questions)
        database.execSql(u"INSERT INTO Frekans (KT, SoruNo, DogruCevap, DogruToplam, YanlisToplam, AToplam, BToplam, "
                         u"Ctoplam, DToplam, EToplam, Toplam, BosToplam) VALUES (:kt, :no, :key, :d, :y, :a, :b, :c, "
                         u":dd, :e, :t, 0)"_s,
                         {{u"kt"_s, q.booklet},
                          {u"no"_s, number},
                          {u"key"_s, q.key},
                          {u"d"_s, q.right},
                          {u"y"_s, q.wrong},
                          {u"a"_s, q.options[0]},
                          {u"b"_s, q.options[1]},
                          {u"c"_s, q.options[2]},
                          {u"dd"_s, q.options[3]},
                          {u"e"_s, q.options[4]},
                          {u"t"_s, total}});
    transaction.commit();
    return total;
}

} // namespace telmarin
