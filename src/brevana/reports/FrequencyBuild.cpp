#include "brevana/reports/FrequencyBuild.h"

#include "brevana/TDM.h"
#include "core/AnswerMarking.h"
#include "data/Database.h"
#include "data/Field.h"

#include <map>
#include <utility>

using namespace Qt::StringLiterals;

namespace brevana::reports {

namespace {

struct Counts
{
    QString right;
    int dogru = 0;
    int yanlis = 0;
    int options[5] = {};
};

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
    std::map<std::pair<QString, int>, Counts> table;
    for (int r = 0; r < total; ++r) {
        const QString kt = rows.valueAt(r, ktField).toString();
        const QString answers = rows.valueAt(r, answerField).toString();
        const QString key = rows.valueAt(r, keyField).toString();
        for (qsizetype i = 0; i < key.size(); ++i) {
            Counts& c = table[{kt, int(i) + 1}];
            if (c.right.isEmpty() && c.dogru == 0 && c.yanlis == 0)
                c.right = key.mid(i, 1);
            const QChar a = upperAt(answers, i);
            const QChar k = upperAt(key, i);
            if (a == k)
                ++c.dogru;
            else
                ++c.yanlis;
            if (a >= u'A' && a <= u'E')
                ++c.options[a.unicode() - u'A'];
        }
        if (progress)
            progress(r + 1, total);
    }

    db::Database& database = dm.database();
    {
        db::Database::Transaction transaction = database.transaction();
        database.execSql(u"DELETE FROM Frekans"_s);
        for (const auto& [where, c] : table) {
            database.execSql(u"INSERT INTO Frekans (KT, SoruNo, DogruCevap, DogruToplam, YanlisToplam, AToplam, "
                             u"BToplam, Ctoplam, DToplam, EToplam, Toplam) VALUES (:kt, :no, :right, :d, :y, :a, "
                             u":b, :c, :dd, :e, :t)"_s,
                             {{u"kt"_s, where.first.left(1)},
                              {u"no"_s, where.second},
                              {u"right"_s, c.right},
                              {u"d"_s, c.dogru},
                              {u"y"_s, c.yanlis},
                              {u"a"_s, c.options[0]},
                              {u"b"_s, c.options[1]},
                              {u"c"_s, c.options[2]},
                              {u"dd"_s, c.options[3]},
                              {u"e"_s, c.options[4]},
                              {u"t"_s, total}});
        }
        transaction.commit();
    }
    if (dm.TFrekans.isOpen())
        dm.TFrekans.refresh();
}

} // namespace brevana::reports
