/*
 * Builds Telmarin's report module: every report kind gets one set of template dataset names bound
 * to the data module's components, templates are read from the resources under
 * :/telmarin/reports/, and TRM::of keeps a single module, tied to one data module at a time.
 */
#include "telmarin/reports/TelmarinReports.h"

#include "app/templates/ReportKinds.h"
#include "data/DataModule.h"

using namespace Qt::StringLiterals;

static void initTelmarinReportResources()
{
    Q_INIT_RESOURCE(telmarin_reports);
}

namespace telmarin {

report::Report builtInTemplate(const QString& reportName)
{
    initTelmarinReportResources();
    return app::templates::readBuiltInTemplate(u":/telmarin/reports/"_s, reportName);
}

TRM::TRM(db::DataModule& dm) : app::templates::ReportModule(dm, app::templates::telmarinReportKinds())
{
    const Bindings bindings = {{u"Sorgu"_s, u"Query1"_s},          {u"Ogrenci Bilgileri"_s, u"DTOgrenci"_s},
                               {u"Kitaplar"_s, u"TKitaplar"_s},    {u"Soru Frekans"_s, u"QFrekans"_s},
                               {u"Ayar"_s, u"TAyar"_s},            {u"Sınav Karşılaştırma"_s, u"DQuery1"_s},
                               {u"Yeni DB"_s, u"DTKitaplar"_s}};
    addReportsOfKinds(builtInTemplate, [&bindings](const QString&) { return bindings; });
    setStudentLookup(u"ROgrTS"_s, u"Togrenci"_s, u"Query1"_s, u"Ogrenci Bilgileri"_s);
}

TRM& TRM::of(db::DataModule& dm)
{
    static std::unique_ptr<TRM> running;
    // Asking for a different data module replaces the running module.
    if (!running || &running->dataModule() != &dm) {
        running = std::make_unique<TRM>(dm);
        QObject::connect(&dm, &QObject::destroyed, [bound = running.get()] {
            // The destruction of an older data module must not drop a module built later for
            // another one.
            if (running.get() == bound)
                running.reset();
        });
    }
    return *running;
}

} // namespace telmarin
