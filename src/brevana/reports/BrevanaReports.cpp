/*
 * Connects Brevana's report kinds to its data module: builtInTemplate reads a named template from
 * the brevana_reports resources, and TRM adds the reports of every kind with one shared set of
 * name-to-dataset bindings and the ROgrTS student lookup.
 */
#include "brevana/reports/BrevanaReports.h"

#include "app/templates/ReportKinds.h"

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE has to be used outside any namespace, so it sits in this file-level helper.
static void initBrevanaReportResources()
{
    Q_INIT_RESOURCE(brevana_reports);
}

namespace brevana::reports {

report::ReportKindTable reportKindTable()
{
    return app::templates::brevanaReportKinds();
}

report::Report builtInTemplate(const QString& reportName)
{
    initBrevanaReportResources();
    return app::templates::readBuiltInTemplate(u":/brevana/reports/"_s, reportName);
}

TRM::TRM(TDM& dm) : ProgrammeReportModule(dm, reportKindTable())
{
    const Bindings bindings = {{u"Sorgu"_s, u"Query1"_s},
                               {u"Ogrenci Bilgileri"_s, u"DTOgrenci"_s},
                               {u"Sınav Tanımları"_s, u"DTSnvTanim"_s},
                               {u"Ayar"_s, u"DTAyar"_s},
                               {u"Soru Frekans"_s, u"QFrekans"_s}};
    // Every report gets the same bindings, whatever its name.
    addReportsOfKinds(builtInTemplate, [&bindings](const QString&) { return bindings; });
    setStudentLookup(u"ROgrTS"_s, u"Togrenci"_s, u"Query1"_s, u"Ogrenci Bilgileri"_s);
}

} // namespace brevana::reports
