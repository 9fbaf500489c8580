/*
 * Supplies the programme's report kinds and built-in templates, and sets up its report module.
 * Templates are read from the :/dorvika/reports/ resources. Each template's data sources are bound
 * by name to data module sources, and a student lookup report is tied to the student table.
 */
#include "dorvika/reports/DorvikaReports.h"

#include "app/templates/ReportKinds.h"

using namespace Qt::StringLiterals;

static void initDorvikaReportResources()
{
    Q_INIT_RESOURCE(reports);
}

namespace dorvika::reports {

report::ReportKindTable reportKindTable()
{
    return app::templates::dorvikaReportKinds();
}

report::Report builtInTemplate(const QString& reportName)
{
    // The resource file is registered before a template path under it is read.
    initDorvikaReportResources();
    return app::templates::readBuiltInTemplate(u":/dorvika/reports/"_s, reportName);
}

TRM::TRM(TDM& dm) : ProgrammeReportModule(dm, reportKindTable())
{
    addReportsOfKinds(builtInTemplate, [](const QString& name) -> Bindings {
        // RDetay reads its Sorgu source from QDetay; every other report reads it from Query1.
        return {{u"Sorgu"_s, name == u"RDetay"_s ? u"QDetay"_s : u"Query1"_s},
                {u"Ogrenci Bilgileri"_s, u"DTOgrenci"_s},
                {u"Sınav Tanımları"_s, u"DQzwSnv"_s},
                {u"ayar"_s, u"DTAyar"_s},
                {u"Frekans"_s, u"QFrekans"_s},
                {u"SinavKarsilartir"_s, u"QCompare"_s}};
    });
    setStudentLookup(u"ROgrTS"_s, u"Togrenci"_s, u"Query1"_s, u"Ogrenci Bilgileri"_s);
}

} // namespace dorvika::reports
