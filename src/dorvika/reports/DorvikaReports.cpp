#include "dorvika/reports/DorvikaReports.h"

#include "app/templates/ReportKinds.h"
#include "core/Error.h"
#include "dorvika/TDM.h"
#include "report/TemplateXml.h"

#include <QFile>

#include <memory>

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
    initDorvikaReportResources();
    QFile file(u":/dorvika/reports/"_s + reportName + u".xml"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw core::Error(u"Hazır rapor şablonu bulunamadı: "_s + reportName);
    return report::readTemplate(file.readAll());
}

namespace {

TRM* g_trm = nullptr;
std::unique_ptr<TRM> g_owned;

app::templates::ReportModule::Bindings bindings(const QString& query)
{
    return {{u"Sorgu"_s, query},
            {u"Ogrenci Bilgileri"_s, u"DTOgrenci"_s},
            {u"Sınav Tanımları"_s, u"DQzwSnv"_s},
            {u"ayar"_s, u"DTAyar"_s},
            {u"Frekans"_s, u"QFrekans"_s},
            {u"SinavKarsilartir"_s, u"QCompare"_s}};
}

} // namespace

TRM::TRM(TDM& dm) : app::templates::ReportModule(dm, reportKindTable())
{
    for (const report::ReportKind& kind : kinds().kinds()) {
        const QString name = kind.reportName;
        addReport(
            name, [name] { return builtInTemplate(name); },
            bindings(name == u"RDetay"_s ? u"QDetay"_s : u"Query1"_s));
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

} // namespace dorvika::reports
