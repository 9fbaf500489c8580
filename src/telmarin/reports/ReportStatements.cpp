#include "telmarin/reports/ReportStatements.h"

#include "app/templates/SortChoices.h"

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

bool hasClass(const ReportPickers& p)
{
    return !p.classValue.isEmpty() && p.classValue != u"0"_s;
}

/// The class and branch conditions that follow a first condition.
void narrow(const ReportPickers& p, ReportStatement& s)
{
    if (hasClass(p)) {
        s.sql += u" And (Sinif =:sinif)"_s;
        s.params.insert(u"sinif"_s, p.classValue);
    }
    if (!p.branch.isEmpty()) {
        s.sql += u" And (Sube =:sube)"_s;
        s.params.insert(u"sube"_s, p.branch);
    }
}

} // namespace

QString sortClause(int sortItem)
{
    const auto choices = app::templates::resultRowSortChoices();
    const int item = sortItem < 0 || sortItem >= int(choices.size()) ? app::templates::kPointsSortItem : sortItem;
    return u' ' + app::templates::sortLine(choices, item);
}

ReportStatement bookResultsStatement(const ReportPickers& p)
{
    ReportStatement s{u"Select * from KitapSonuc Where (Urun_Ad=:urun)"_s, {{u"urun"_s, p.bookTitle}}};
    narrow(p, s);
    s.sql += sortClause(p.sortItem);
    return s;
}

ReportStatement studentBookStatement(const ReportPickers& p, int student)
{
    ReportStatement s{u"Select * from KitapSonuc Where (Urun_Ad=:urun)"_s, {{u"urun"_s, p.bookTitle}}};
    narrow(p, s);
    s.sql += u" And (OgrNo =:ogrno)"_s;
    s.params.insert(u"ogrno"_s, student);
    s.sql += sortClause(p.sortItem);
    return s;
}

ReportStatement studentAllBooksStatement(int student)
{
    return {u"Select * from KitapSonuc Where (OgrNo =:ogrno) Order By SinavTar"_s, {{u"ogrno"_s, student}}};
}

ReportStatement bookComparisonStatement(const ReportPickers& p)
{
    // With one Max() in the statement the database takes the bare SinavTar from the row of the latest date, so
    // each group gives a defined value, and the column keeps its date type (an aggregate's result has none):
    // a template without a date format still prints it as a date.
    ReportStatement s{u"Select Urun_Ad,SinavTar,Max(SinavTar) SonSinavTar,Avg(SS)SoruSay,Avg(D)Dogru,Avg(Y)Yanlis,"
                      u"Avg(N)Net,Avg(Puan)Puan from KitapSonuc Where (1=1)"_s,
                      {}};
    narrow(p, s);
    s.sql += u" Group By Urun_Ad Order By Urun_Ad COLLATE TURKISH"_s; // Ç after C, as the titles are read
    return s;
}

ReportStatement frequencySourceStatement(const ReportPickers& p)
{
    ReportStatement s{u"Select * From KitapSonuc Where (Urun_Ad=:urun)"_s, {{u"urun"_s, p.bookTitle}}};
    narrow(p, s);
    s.sql += u" Order By REF"_s;
    return s;
}

std::optional<int> studentNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace telmarin
