#include "dorvika/reports/FrequencyBuild.h"

#include "core/Error.h"
#include "dorvika/TDM.h"

#include <map>
#include <utility>

using namespace Qt::StringLiterals;

namespace dorvika::reports {

namespace {

struct Counts
{
    QString key;
    int right = 0, wrong = 0, a = 0, b = 0, c = 0, d = 0, blank = 0;
};

QString charAt(const QString& s, int i)
{
    return i < s.size() ? QString(s.at(i)) : QString();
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
    std::map<std::pair<QString, int>, Counts> table;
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
        for (int i = 0; i < n; ++i) {
            Counts& c = table[{kt, i + 1}];
            if (c.key.isNull())
                c.key = charAt(key, i).isNull() ? u""_s : charAt(key, i);
            const QString a = charAt(answers, i);
            const QString k = charAt(key, i);
            if (a.compare(k, Qt::CaseInsensitive) == 0)
                ++c.right;
            else
                ++c.wrong;
            const QString up = a.toUpper();
            if (up == u"A"_s)
                ++c.a;
            else if (up == u"B"_s)
                ++c.b;
            else if (up == u"C"_s)
                ++c.c;
            else if (up == u"D"_s)
                ++c.d;
            if (a.trimmed().isEmpty())
                ++c.blank;
        }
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
    {
        auto tx = database.transaction();
        database.execSql(u"DELETE FROM QZWFrekans"_s);
        db::PreparedStatement insert(
            database, u"INSERT INTO QZWFrekans (KT,SoruNo,DogruCevap,DogruToplam,YanlisToplam,AToplam,BToplam,"
                      u"Ctoplam,DToplam,EToplam,Toplam,BosToplam) VALUES (:kt,:no,:dc,:d,:y,:a,:b,:c,:dd,0,:t,:bos)"_s);
        for (const auto& [id, c] : table) {
            insert.exec(
                {{u"kt"_s, id.first},
                 {u"no"_s, id.second},
                 {u"dc"_s, c.key},
                 {u"d"_s, c.right},
                 {u"y"_s, c.wrong},
                 {u"a"_s, c.a},
                 {u"b"_s, c.b},
                 {u"c"_s, c.c},
                 {u"dd"_s, c.d},
                 {u"t"_s, total},
                 {u"bos"_s, c.blank}});
        }
        tx.commit();
    }
}

} // namespace dorvika::reports
