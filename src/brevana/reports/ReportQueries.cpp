/*
 * Builds the SQL lines and named parameters of the report queries over SnvSonuc; the caller joins
 * and runs them. lessonExam starts from exam code and lesson, and the helpers add class, branch,
 * student and sort lines only when those choices are filled, so an empty choice drops its
 * condition instead of matching empty values. Every user value is bound as a parameter, never
 * written into the text.
 */
#include "brevana/reports/ReportQueries.h"

#include "app/templates/SortChoices.h"

using namespace Qt::StringLiterals;

namespace brevana::reports {

namespace {

void addClassAndBranch(QueryPlan& p, const MenuSelection& s)
{
    // Class and branch are independent: either can be given alone.
    if (!s.classText.isEmpty()) {
        p.lines << u"And (Sinif =:Sinif)"_s;
        p.params.insert(u"Sinif"_s, s.classText);
    }
    if (!s.branch.isEmpty()) {
        p.lines << u"And (Sube =:Sube)"_s;
        p.params.insert(u"Sube"_s, s.branch);
    }
}

void addStudent(QueryPlan& p, const MenuSelection& s, const QString& line)
{
    if (s.studentNo.isEmpty())
        return;
    p.lines << line;
    // The student number is bound as a 64-bit integer; text that does not parse becomes 0.
    p.params.insert(u"OgrNo"_s, s.studentNo.toLongLong());
}

void addSort(QueryPlan& p, const MenuSelection& s)
{
    // An empty sort line leaves the order to the database.
    const QString sort = app::templates::sortLine(app::templates::resultRowSortChoices(), s.sortItem);
    if (!sort.isEmpty())
        p.lines << sort;
}

QueryPlan lessonExam(const MenuSelection& s)
{
    QueryPlan p;
    p.lines << u"Select * from SnvSonuc Where (Sinavkd=:Sinavkd)"_s << u"And (Ders =:Ders)"_s;
    p.params.insert(u"Sinavkd"_s, s.examCode);
    p.params.insert(u"Ders"_s, s.lesson);
    return p;
}

} // namespace

QueryPlan examResultsQuery(const MenuSelection& s, bool withStudent)
{
    QueryPlan p = lessonExam(s);
    addClassAndBranch(p, s);
    if (withStudent)
        addStudent(p, s, u"And (OgrNo =:OgrNo)"_s);
    addSort(p, s);
    return p;
}

QueryPlan studentExamsQuery(const MenuSelection& s)
{
    QueryPlan p;
    // "(OgrNo >0)" gives the Where clause a first condition, so the added lines can each begin
    // with "and"; it also leaves out rows without a positive number.
    p.lines << u"Select * from SnvSonuc Where (OgrNo >0)"_s;
    addStudent(p, s, u"and (OgrNo =:OgrNo)"_s);
    addClassAndBranch(p, s);
    p.lines << u"Order By OgrNo,Ders,Sinavkd"_s;
    return p;
}

QueryPlan frequencySourceQuery(const MenuSelection& s)
{
    QueryPlan p = lessonExam(s);
    addClassAndBranch(p, s);
    // Unlike class and branch, the booklet is always compared, even when empty.
    p.lines << u"And (KT =:KT)"_s;
    p.params.insert(u"KT"_s, s.booklet);
    return p;
}

QueryPlan frequencyQuery()
{
    // Fixed text with no parameters, ordered by booklet and question.
    return {{u"Select * From Frekans Order By KT,SoruNo"_s}, {}};
}

QueryPlan detailQuery(const MenuSelection& s)
{
    QueryPlan p = lessonExam(s);
    addClassAndBranch(p, s);
    addStudent(p, s, u"And (OgrNo =:OgrNo)"_s);
    p.lines << u"And (KT=:KT)"_s;
    p.params.insert(u"KT"_s, s.booklet);
    addSort(p, s);
    return p;
}

QueryPlan examCompareQuery(const MenuSelection& s)
{
    QueryPlan p;
    // Averages per exam over the lesson's rows; the class and branch lines go before Group By.
    p.lines << u"Select Sinavkd,SinavTar,SinavAd,Ders,Avg(SS)SoruSay,Avg(D)Dogru,Avg(Y)Yanlis,Avg(N)Net,"
               u"Avg(Puan)Puan from SnvSonuc Where (Ders=:Ders)"_s;
    p.params.insert(u"Ders"_s, s.lesson);
    addClassAndBranch(p, s);
    p.lines << u"Group By sinavkd"_s;
    return p;
}

} // namespace brevana::reports
