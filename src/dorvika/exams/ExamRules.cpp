/*
 * Collects the exam rules shared by the editor and the list. It reads typed numbers with a decimal
 * comma, computes the maximum score and its display text, checks a code against the other exam
 * rows, and deletes an exam together with its results. Both maxScore and maxScoreText read every
 * box through typedNumber. The queries run on a passed or shared query, which each function closes
 * and clears before use.
 */
#include "dorvika/exams/ExamRules.h"

#include "core/DecimalFormat.h"
#include "data/Field.h"
#include "dorvika/TDM.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace dorvika {

namespace {

struct Number
{
    QString text; // display form
    double value = 0;
};

/// A typed number as the field would show it: general form with a decimal comma, empty when empty.
Number typedNumber(const QString& typed)
{
    QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    // The comma becomes a dot, so "2,5" parses as 2.5, and text that already has a dot parses as
    // well.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Unreadable or infinite input keeps its trimmed text for display but counts as 0, so "abc" is
    // shown as "abc" and adds nothing.
    if (!ok || !std::isfinite(v))
        return {typed.trimmed(), 0};
    return {db::floatText(v), v};
}

} // namespace

double maxScore(const MaxScoreInput& in)
{
    // Example: taban "100" and tk "4" with nT 20 give 100 + 4×20 = 180 before the other subjects
    // are added.
    return typedNumber(in.taban).value + typedNumber(in.tk).value * in.nT + typedNumber(in.mk).value * in.nM +
           typedNumber(in.fk).value * in.nF + typedNumber(in.sk).value * in.nS +
           typedNumber(in.ingk).value * in.nI;
}

QString maxScoreText(const MaxScoreInput& in)
{
    // Every number appears in its typed display form, and only the total is formatted, with three
    // decimals and a comma: 180 becomes "180,000".
    return u"MAX PUAN :("_s + typedNumber(in.taban).text + u"+(Türkçe Net x "_s + typedNumber(in.tk).text +
           u")+"_s + u'\r' + u"(MAT. Net x "_s + typedNumber(in.mk).text + u")+"_s + u'\r' +
           u"(FEN/H.Bil. Net x "_s + typedNumber(in.fk).text + u")+"_s + u'\r' + u"(Sos. Net x "_s +
           typedNumber(in.sk).text + u")+"_s + u'\r' + u"(İngilizce. Net x "_s + typedNumber(in.ingk).text +
           u")="_s + core::formatFixed(maxScore(in), 3, QLatin1Char(','));
}

bool examCodeTaken(db::Query& query, const QString& code, qint64 ownRef)
{
    // The query is shared, so it is closed and its statement and parameters are cleared; otherwise
    // a previous statement or leftover parameter would remain.
    query.close();
    query.sql().clear();
    query.clearParams();
    // Excluding the row's own REF means re-saving an exam with its unchanged code is not reported
    // as a clash.
    query.sql() << u"Select * From QzwSnv Where SinavKd = :SinavKd And REF <> :REF"_s;
    query.setParam(u"SinavKd"_s, code);
    query.setParam(u"REF"_s, ownRef);
    query.open();
    return query.recordCount() > 0;
}

void deleteCurrentExam(TDM& dm)
{
    db::Table& exams = dm.TQzwSnv;
    if (exams.isEmpty())
        return;
    // The code is read before remove(), because afterwards the current row is a different exam.
    const QString code = exams.field(u"SinavKd").asString();
    {
        // The result delete and the exam removal share this transaction, and its scope closes
        // before the results table is refreshed.
        db::Database::Transaction tx(dm.database());
        db::Query& q = dm.Query1;
        q.close();
        q.sql().clear();
        q.clearParams();
        q.sql() << u"Delete From QZWSonuc Where SinavKd = :SinavKd"_s;
        q.setParam(u"SinavKd"_s, code);
        q.execSql();
        exams.remove();
        tx.commit();
    }
    // The results table is refreshed only when it is open, so it stops showing the deleted rows.
    if (dm.TQZWSonuc.isOpen())
        dm.TQZWSonuc.refresh();
}

QString deleteExamQuestion(const QString& code)
{
    return code + u" Nolu Sınav Kayıtları Tümüyle Silinecek Eminmisiniz."_s;
}

} // namespace dorvika
