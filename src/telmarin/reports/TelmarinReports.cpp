#include "telmarin/reports/TelmarinReports.h"

#include "app/templates/ReportKinds.h"
#include "core/Error.h"
#include "report/TemplateXml.h"

#include <QFile>

using namespace Qt::StringLiterals;

static void initTelmarinReportResources()
{
    Q_INIT_RESOURCE(telmarin_reports);
}

namespace telmarin {

report::Report builtInTemplate(const QString& reportName)
{
    initTelmarinReportResources();
    QFile file(u":/telmarin/reports/"_s + reportName + u".xml"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw core::Error(u"Hazır rapor şablonu bulunamadı: "_s + reportName);
    return report::readTemplate(file.readAll());
}

TRM::TRM(db::DataModule& dm) : app::templates::ReportModule(dm, app::templates::telmarinReportKinds())
{
    const Bindings bindings = {{u"Sorgu"_s, u"Query1"_s},          {u"Ogrenci Bilgileri"_s, u"DTOgrenci"_s},
                               {u"Kitaplar"_s, u"TKitaplar"_s},    {u"Soru Frekans"_s, u"QFrekans"_s},
                               {u"Ayar"_s, u"TAyar"_s},            {u"Sınav Karşılaştırma"_s, u"DQuery1"_s},
                               {u"Yeni DB"_s, u"DTKitaplar"_s}};
    for (const report::ReportKind& kind : kinds().kinds()) {
        const QString name = kind.reportName;
        addReport(name, [name] { return builtInTemplate(name); }, bindings);
    }
    setStudentLookup(u"ROgrTS"_s, u"Togrenci"_s, u"Query1"_s, u"Ogrenci Bilgileri"_s);
}

} // namespace telmarin
