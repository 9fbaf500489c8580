#pragma once

#include "report/Model.h"
#include "report/PageBuilder.h"
#include "report/PageModel.h"
#include "report/ReportKind.h"
#include "report/TemplateCheck.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace db {
class DataModule;
}

namespace report {
class ReportPresenter;
}

namespace app::templates {

/// Reads the built-in template `<resourceFolder><reportName>.xml` from the resources (the programme
/// has initialised them). Throws core::Error when the resource is missing or broken.
report::Report readBuiltInTemplate(const QString& resourceFolder, const QString& reportName);

/// `TRM`: a programme's report objects (one per built-in report, each loaded with its built-in
/// template at creation), the binding of each report's dataset user names to data-module
/// components, and the show and design operations. Created after the data module.
class ReportModule
{
public:
    /// Produces a pristine built-in template; throws core::Error when it cannot be read.
    using Builder = std::function<report::Report()>;
    /// User name ("Sorgu") -> component or data-source name of the data module ("Query1").
    using Bindings = QHash<QString, QString>;
    /// Stores a design into the template it came from (the designer's "Kaydet").
    using DesignSaver = std::function<void(const report::Report&)>;
    using Designer = std::function<bool(report::Report&, QWidget*, const DesignSaver& save)>;

    ReportModule(db::DataModule& dataModule, report::ReportKindTable kinds);
    virtual ~ReportModule();

    db::DataModule& dataModule() const { return m_dm; }
    const report::ReportKindTable& kinds() const { return m_kinds; }

    /// Registers a report component: its built-in template and its dataset bindings.
    void addReport(const QString& reportName, Builder builtIn, Bindings bindings);
    /// Registers the report component of every kind: `builtIn` reads a component's built-in template,
    /// `bindingsOf` gives its dataset bindings.
    void addReportsOfKinds(const std::function<report::Report(const QString& reportName)>& builtIn,
                           const std::function<Bindings(const QString& reportName)>& bindingsOf);
    /// The report object of a component; nullptr when there is none.
    report::Report* report(const QString& reportName);
    /// The report object of a kind code; nullptr when the code is not a kind of the programme.
    report::Report* reportOfKind(const QString& kindCode);
    /// A fresh copy of the component's built-in template.
    report::Report builtIn(const QString& reportName) const;

    /// Sets the text of a memo literally (user data is never evaluated); nothing when there is
    /// no memo of that name.
    static void SetFrMemo(report::Report& report, const QString& objName, const QString& value);
    /// Points the first series of a chart at new label and value expressions.
    static void SetFrChar(report::Report& report, const QString& objName, const QString& xValue,
                          const QString& yValue);

    /// Lays out a component's report over the bound datasets; with @p setup on that paper,
    /// orientation and margins instead of the template's own. Throws core::Error.
    report::PreparedReport prepare(const QString& reportName, const report::Page* setup = nullptr);
    /// Lays out another design (the designer's) over the component's datasets and hooks.
    report::PreparedReport prepareDesign(const QString& reportName, const report::Report& design);
    /// Prepares and hands the pages to the presenter (the preview window unless replaced), which
    /// may lay the report out again for another page setup. @p title names the pages (preview
    /// caption, PDF title, suggested file name): the template's name in `RAPOR`; empty keeps
    /// the report's own name.
    void ShowReport(const QString& reportName, QWidget* parent, const QString& title = {});
    /// Opens the designer modally on the component's report; true when it was accepted. The
    /// designer's "Kaydet" calls @p save (the template store); its preview and field list use
    /// the component's datasets; @p title (the template's name) is shown in its caption.
    bool DesignReport(const QString& reportName, QWidget* parent, const DesignSaver& save = {},
                      const QString& title = {});
    /// The fields of every dataset bound to a component, by user name (empty for a query that
    /// was not opened yet).
    report::DatasetFields datasetFields(const QString& reportName);

    /// Test hooks: where prepared reports go, and what stands for the designer. Not owned.
    void setPresenter(report::ReportPresenter* presenter) { m_presenter = presenter; }
    void setDesigner(Designer designer) { m_designer = std::move(designer); }

    /// `ROgrTSBeforePrint` for a report: before the object "Picture1" prints, the student table
    /// is positioned on the student number of the current row of the query. The search covers the
    /// whole table, not only the rows the windows' filter shows; a number that is nowhere in the
    /// table prints empty student fields. The filter and row are restored after the run.
    void setStudentLookup(const QString& reportName, const QString& studentTable, const QString& query,
                          const QString& studentUserName);

private:
    struct Entry
    {
        report::Report report;
        bool ready = false; ///< the built-in template is parsed on first use, not at start-up
        Builder builtIn;
        Bindings bindings;
        QString lookupTable, lookupQuery, lookupUserName;
    };

    Entry& entry(const QString& reportName);
    static Entry& ready(Entry& e);

    db::DataModule& m_dm;
    report::ReportKindTable m_kinds;
    std::map<QString, Entry> m_reports;
    report::ReportPresenter* m_presenter = nullptr;
    Designer m_designer;
};

/// A programme's report module class `Self` over its data module class `DM` (which has a static
/// instance()): the first module created is the running one until it is destroyed; instance() creates
/// one over the running data module when none exists.
template <class Self, class DM>
class ProgrammeReportModule : public ReportModule
{
public:
    /// The running report module, created over DM::instance() on first use (and then ended with that data
    /// module); null without a data module.
    static Self* instance()
    {
        if (!s_running && DM::instance()) {
            s_owned = std::make_unique<Self>(*DM::instance());
            // Bound to that data module's components: it ends with it.
            QObject::connect(DM::instance(), &QObject::destroyed, [] { s_owned.reset(); });
        }
        return static_cast<Self*>(s_running);
    }

protected:
    ProgrammeReportModule(DM& dm, report::ReportKindTable kinds) : ReportModule(dm, std::move(kinds))
    {
        if (!s_running)
            s_running = this;
    }
    ~ProgrammeReportModule() override
    {
        if (s_running == this)
            s_running = nullptr;
    }

private:
    static inline ProgrammeReportModule* s_running = nullptr;
    static inline std::unique_ptr<Self> s_owned;
};

} // namespace app::templates
