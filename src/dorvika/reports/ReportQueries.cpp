/*
 * Builds parameterised SQL plans for the result reports. Each plan starts with a select and its
 * parameters, then helpers append lines: a branch condition when a branch is given, a student
 * condition when a number was typed, and the line of the chosen sort. Subject indexes 0 to 4 map
 * to column prefixes, captions and key field stems, and any other index gives empty text.
 */
#include "dorvika/reports/ReportQueries.h"

using namespace Qt::StringLiterals;

namespace dorvika::reports {

namespace {

// Every average gets the name the templates read ("Average Of TD").
QString averages()
{
    QString out;
    // Six prefixes times four suffixes give 24 averages, e.g. Avg(TD) as "Average Of TD", each
    // followed by a comma. The score average comes last and closes the list.
    for (const char* p : {"T", "M", "F", "S", "ing", "Top"})
        for (const char* s : {"SS", "D", "Y", "N"}) {
            const QString f = QLatin1String(p) + QLatin1String(s);
            out += u"Avg("_s + f + u") as \"Average Of "_s + f + u"\","_s;
        }
    return out + u"Avg(QzwPuan) as Puan"_s;
}

void addStudent(QueryPlan& q, const MenuSelection& s, const QString& line)
{
    if (s.studentNo.trimmed().isEmpty())
        return;
    qint64 no = 0;
    // A failed parse leaves 0, since QString::toLongLong returns 0 when it fails.
    parseStudentNo(s.studentNo, no); // the menu checked it before
    q.lines << line;
    q.params.insert(u"ogrno"_s, no);
}

void addBranch(QueryPlan& q, const MenuSelection& s)
{
    if (s.branch.isEmpty())
        return;
    q.lines << u"And (Sube =:sube)"_s;
    q.params.insert(u"sube"_s, s.branch);
}

void addSort(QueryPlan& q, int item)
{
    const QString line = sortLine(item);
    if (!line.isEmpty())
        q.lines << line;
}

} // namespace

QString subjectValue(int index)
{
    // Index 4 is the lower-case "ing" prefix the result columns use.
    static const char* const v[] = {"T", "M", "F", "S", "ing"};
    return index >= 0 && index < 5 ? QLatin1String(v[index]) : QString();
}

QString subjectCaption(int index)
{
    static const QStringList c = {u"Türkçe"_s, u"Matematik"_s, u"Fen/Hayat Bil."_s, u"Sosyal Bilgiler"_s,
                                  u"İngilizce"_s};
    return index >= 0 && index < 5 ? c[index] : QString();
}

QString subjectKeyField(int index)
{
    // Stems of the key fields; a booklet letter is appended, e.g. "Mat" + "A" gives "MatA".
    static const char* const v[] = {"Turkce", "Mat", "Fen", "Sos", "ing"};
    return index >= 0 && index < 5 ? QLatin1String(v[index]) : QString();
}

std::span<const app::templates::SortChoice> sortChoices()
{
    static const app::templates::SortChoice choices[] = {
        {u"Öğrenci Numara Sıralı Liste"_s, u"OgrNo"_s, false, false},
        {u"Öğrenci Ad Sıralı Liste"_s, u"OgrAd"_s, false, true},
        {u"Öğrenci Soyad Sıralı Liste"_s, u"OgrSoyad"_s, false, true},
        {u"QZW Puan Sıralı Liste"_s, u"QzwPuan"_s, true, false},
        {u"Toplam Net Sıralı Liste"_s, u"TopN"_s, true, false},
    };
    return choices;
}

QString sortLine(int item)
{
    return app::templates::sortLine(sortChoices(), item);
}

bool parseStudentNo(const QString& text, qint64& number)
{
    bool ok = false;
    number = text.trimmed().toLongLong(&ok);
    return ok;
}

QueryPlan examResultsQuery(const MenuSelection& s, bool withStudent)
{
    QueryPlan q;
    // With a branch, a student number and a sort item, the plan reads: select by exam, And (Sube
    // =:sube), And (OgrNo =:ogrno), then the sort line.
    q.lines << u"Select * from QzwSonuc Where (Sinavkd=:sinavkd)"_s;
    q.params.insert(u"sinavkd"_s, s.examCode);
    addBranch(q, s);
    if (withStudent)
        addStudent(q, s, u"And (OgrNo =:ogrno)"_s);
    addSort(q, s.sortItem);
    return q;
}

QueryPlan studentExamsQuery(const MenuSelection& s)
{
    QueryPlan q;
    q.lines << u"Select * from QZWSonuc Where (OgrNo >0)"_s;
    // The class picker always shows an item, so its line is always there ("0" included).
    q.lines << u"And (Sinif =:sinif)"_s;
    q.params.insert(u"sinif"_s, s.classValue);
    addStudent(q, s, u"And (Ogrno =:ogrno)"_s);
    q.lines << u"Order By OgrNo,Sinavkd"_s;
    return q;
}

QueryPlan frequencySourceQuery(const MenuSelection& s)
{
    QueryPlan q;
    // Only the two columns the counts read, not the result's sixty-odd.
    const QString subject = subjectValue(s.subjectIndex);
    // An index outside 0 to 4 selects only KT.
    q.lines << u"Select KT"_s + (subject.isEmpty() ? QString() : u", "_s + subject + u"Cevap"_s) +
                   u" From QZWSonuc Where SinavKd=:sinavkd"_s;
    q.params.insert(u"sinavkd"_s, s.examCode);
    addBranch(q, s);
    return q;
}

QueryPlan frequencyQuery()
{
    QueryPlan q;
    q.lines << u"Select * From QzwFrekans Order By KT,SoruNo"_s;
    return q;
}

QueryPlan detailQuery(const MenuSelection& s)
{
    // The subject prefix comes from the fixed picker values, never from typed text.
    const QString p = subjectValue(s.subjectIndex);
    QueryPlan q;
    // For prefix "M" the subject columns come out as MCevap as Cevap, MDCevap as DCevap, MD as D
    // and so on, so every subject fills the same template names.
    q.lines << u"Select SinavKD,Sinavadi,OgrNo,OgrAd as Ad,OgrSoyad as Soyad,KT,"_s + p +
                   u"Cevap as Cevap,"_s + p + u"DCevap as DCevap,"_s + p + u"D as D,"_s + p + u"Y as Y,"_s +
                   p + u"N as N, "_s + p +
                   u"Yuzde as Yuzde,TopN,QzwPuan from Qzwsonuc Where (Sinavkd = :sinavkd)"_s;
    q.params.insert(u"sinavkd"_s, s.examCode);
    addBranch(q, s);
    // Only rows of the chosen booklet are listed.
    q.lines << u"And (KT=:kt)"_s;
    q.params.insert(u"kt"_s, s.booklet);
    addSort(q, s.sortItem);
    return q;
}

QueryPlan examCompareQuery(const MenuSelection& s)
{
    QueryPlan q;
    // One row of averages per exam of the class, optionally of one branch.
    q.lines << u"Select Sinavkd,SinavTar,SinavAdi,"_s + averages() + u" from QzwSonuc "_s;
    q.lines << u"Where (Sinif =:sinif)"_s;
    q.params.insert(u"sinif"_s, s.classValue);
    addBranch(q, s);
    q.lines << u"Group By sinavkd"_s;
    q.lines << u"Order By sinavkd"_s;
    return q;
}

QueryPlan classCompareQuery(const MenuSelection& s)
{
    QueryPlan q;
    q.lines << u"Select Sinavkd,Sinif,Sube,SinavTar,SinavAdi,"_s + averages() +
                   u",Count(*)as SnvSay from QzwSonuc "_s;
    q.lines << u"Where (Sinif=:sinif)"_s;
    q.params.insert(u"sinif"_s, s.classValue);
    // With an exam code, there is one row per branch of that exam; without one, one row per branch
    // of the class. SnvSay counts the result rows of each group.
    if (!s.examCode.isEmpty()) {
        q.lines << u"and (SinavKd=:sinavkd)"_s;
        q.params.insert(u"sinavkd"_s, s.examCode);
        q.lines << u"Group By sinavkd,Sube"_s << u"Order By sinavkd,Sube"_s;
    } else {
        q.lines << u"Group By Sinif,Sube"_s << u"Order By Sinif,Sube"_s;
    }
    return q;
}

} // namespace dorvika::reports
