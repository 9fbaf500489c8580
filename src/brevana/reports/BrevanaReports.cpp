#include "brevana/reports/BrevanaReports.h"

#include "app/templates/ReportKinds.h"
#include "brevana/TDM.h"
#include "core/Error.h"
#include "report/TemplateXml.h"

#include <QFile>

#include <memory>

using namespace Qt::StringLiterals;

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
    QFile file(u":/brevana/reports/"_s + reportName + u".xml"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw core::Error(u"Hazır rapor şablonu bulunamadı: "_s + reportName);
    return report::readTemplate(file.readAll());
}

namespace {

TRM* g_trm = nullptr;
std::unique_ptr<TRM> g_owned;

app::templates::ReportModule::Bindings bindings()
{
    return {{u"Sorgu"_s, u"Query1"_s},
            {u"Ogrenci Bilgileri"_s, u"DTOgrenci"_s},
            {u"Sınav Tanımları"_s, u"DTSnvTanim"_s},
            {u"Ayar"_s, u"DTAyar"_s},
            {u"Soru Frekans"_s, u"QFrekans"_s}};
}

} // namespace

TRM::TRM(TDM& dm) : app::templates::ReportModule(dm, reportKindTable())
{
    for (const report::ReportKind& kind : kinds().kinds()) {
        const QString name = kind.reportName;
        addReport(name, [name] { return builtInTemplate(name); }, bindings());
    }
    setStudentLookup(u"ROgrTS"_s, u"Togrenci"_s, u"Query1"_s, u"Ogrenci Bilgileri"_s);
    if (!g_trm)
        g_trm = this;
}

TRM::~TRM()
{
    if (g_trm == this)
        g_trm = nullptr;
}

TRM* TRM::instance()
{
    if (!g_trm && TDM::instance())
        g_owned = std::make_unique<TRM>(*TDM::instance());
    return g_trm;
}

} // namespace brevana::reports
