/*
 * Holds the exam-table rules shared by the editor and the exam list. These are a duplicate-code
 * check run through a caller's query and the message shown for it, a delete that removes an exam
 * together with its results, and the default maximum score.
 */
#include "brevana/exams/ExamRules.h"

#include "brevana/TDM.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/Query.h"

using namespace Qt::StringLiterals;

namespace brevana {

bool examCodeTaken(db::Query& query, const QString& lesson, const QString& code)
{
    // The query is shared, so it is closed before its SQL and parameters change, and closed again
    // once the answer has been read.
    query.close();
    query.setSql(u"SELECT SinavKd FROM SnvTanim WHERE Ders = :Ders AND SinavKd = :SinavKd"_s);
    query.clearParams();
    query.setParam(u"Ders"_s, lesson);
    query.setParam(u"SinavKd"_s, code);
    query.open();
    const bool taken = !query.isEmpty();
    query.close();
    return taken;
}

QString examCodeTakenMessage(const QString& lesson, const QString& code)
{
    return lesson + u" Dersi İçin "_s + code + u" Kodlu Başka Bir Sınav Tanımlanmış"_s + u'\r' +
           u"Lütfen Bu Sınava Başka Bir Kod Vermeyi Deneyin"_s;
}

void deleteCurrentExam(TDM& dm)
{
    db::Table& exams = dm.TSnvTanim;
    exams.checkBrowseMode();
    if (exams.isEmpty())
        return;
    const QString lesson = exams.field(u"Ders").asString();
    const QString code = exams.field(u"SinavKd").asString();
    const qint64 rowId = exams.rowId();
    db::Database& database = dm.database();
    {
        db::Database::Transaction transaction = database.transaction();
        database.execSql(u"DELETE FROM SnvSonuc WHERE Ders = :Ders AND SinavKd = :SinavKd"_s,
                         {{u"Ders"_s, lesson}, {u"SinavKd"_s, code}});
        // Results go first, matched by lesson and code, then the definition row by its rowid; both
        // statements run inside one transaction that commits after the second.
        database.execSql(u"DELETE FROM SnvTanim WHERE rowid = :r"_s, {{u"r"_s, rowId}});
        transaction.commit();
    }
    exams.refresh();
    dm.TSnvSonuc.refresh();
}

double effectiveMaxPuan(double typed)
{
    // For example, a typed 0 gives 100 and a typed 80 stays 80.
    return typed == 0 ? 100.0 : typed;
}

} // namespace brevana
