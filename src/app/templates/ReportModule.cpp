/*
 * Keeps a registry of reports keyed by report name. Each entry holds a builder for the built-in
 * template, bindings from report dataset names to data-module datasets, the report itself (loaded
 * from the builder on first access), and an optional student lookup. `prepareDesign` wraps each
 * bound dataset in a `DatasetSource` and runs the engine; it can also relocate the student table
 * before `Picture1` prints, and it streams pages to a `PageCollector`. `ShowReport` and
 * `DesignReport` go through injected presenter or designer hooks when set, and otherwise through
 * the default UI. Reports must be added before `entry`-based calls, which throw for unknown names.
 */
#include "app/templates/ReportModule.h"

#include "app/templates/DatasetSource.h"
#include "core/Error.h"
#include "data/DataModule.h"
#include "data/Field.h"
#include "data/Table.h"
#include "report/PageStore.h"
#include "report/TemplateXml.h"
#include "report/ui/PreviewWindow.h"
#include "report/ui/ReportUi.h"

#include <QFile>

#include <memory>
#include <optional>
#include <vector>

namespace app::templates {

namespace {

/// Lifts the student table's filter for one run and puts filter and row back afterwards.
class StudentLookup final
{
public:
    // The student table may be null, for example when the module has no table of that name;
    // `locate` and `restore` both check for this.
    StudentLookup(db::Table* students, db::Dataset* query, DatasetSource* studentSource)
        : m_students(students), m_query(query), m_source(studentSource)
    {
    }
    ~StudentLookup() { restore(); }

    void locate()
    {
        if (!m_students || !m_students->isOpen() || !m_query || !m_query->isOpen() || m_query->isEmpty())
            return;
        // State is saved only on the first `locate` of a run, so `restore` returns to the state
        // from before the run, not from before the latest printed picture.
        if (!m_saved) {
            m_saved = Saved{m_students->filter(), m_students->filtered(), m_students->rowId()};
            // The filter is lifted so the row of any student in the query can be found, even one
            // that the list is currently hiding.
            if (m_students->filtered())
                m_students->setFiltered(false);
        }
        const db::Field* no = m_query->findField(QStringLiteral("OgrNo"));
        const QVariant value = no ? no->value() : QVariant();
        // A missing, invalid or null `OgrNo` counts as not found, without calling `locate`.
        const bool found =
            value.isValid() && !value.isNull() && m_students->locate(QStringLiteral("OgrNo"), {value});
        // A student who is not found blanks the source, so the report prints nulls instead of the
        // previous student's values.
        if (m_source)
            m_source->setBlanked(!found);
    }

private:
    void restore()
    {
        // If `locate` never saved anything, the table is left exactly as it is.
        if (!m_saved || !m_students || !m_students->isOpen())
            return;
        try {
            // The filter is reapplied only if it was on before and is still off.
            if (m_saved->filtered && !m_students->filtered()) {
                m_students->setFilter(m_saved->filter);
                m_students->setFiltered(true);
            }
            // A negative saved row id means there was no row to return to.
            if (m_saved->rowId >= 0)
                m_students->moveToRowId(m_saved->rowId);
        } catch (const core::Error&) {
            // The filter text was valid when it was set; nothing sensible is left to do here.
        }
    }

    struct Saved
    {
        QString filter;
        bool filtered;
        qint64 rowId;
    };
    db::Table* m_students;
    db::Dataset* m_query;
    DatasetSource* m_source;
    std::optional<Saved> m_saved;
};

} // namespace

report::Report readBuiltInTemplate(const QString& resourceFolder, const QString& reportName)
{
    // The folder is joined as-is, so it must end with a separator; for example, ":/t/" plus
    // "RKarne" gives ":/t/RKarne.xml".
    QFile file(resourceFolder + reportName + QStringLiteral(".xml"));
    if (!file.open(QIODevice::ReadOnly))
        throw core::Error(QStringLiteral("Hazır rapor şablonu bulunamadı: ") + reportName);
    return report::readTemplate(file.readAll());
}

ReportModule::ReportModule(db::DataModule& dataModule, report::ReportKindTable kinds)
    : m_dm(dataModule), m_kinds(std::move(kinds))
{
}

ReportModule::~ReportModule() = default;

void ReportModule::addReportsOfKinds(const std::function<report::Report(const QString&)>& builtIn,
                                     const std::function<Bindings(const QString&)>& bindingsOf)
{
    for (const report::ReportKind& kind : m_kinds.kinds()) {
        const QString name = kind.reportName;
        // `name` is captured by value for each kind, so every builder loads its own report and not
        // the last one in the loop.
        addReport(name, [builtIn, name] { return builtIn(name); }, bindingsOf(name));
    }
}

void ReportModule::addReport(const QString& reportName, Builder builtIn, Bindings bindings)
{
    Entry e;
    e.builtIn = std::move(builtIn);
    e.bindings = std::move(bindings);
    // Adding a name again replaces its entry, including the loaded report, the lookup and the
    // ready flag.
    m_reports.insert_or_assign(reportName, std::move(e));
}

ReportModule::Entry& ReportModule::ready(Entry& e)
{
    // The built-in is loaded once; after that, `report` keeps whatever has been loaded into it,
    // such as a template read from the store.
    if (!e.ready) {
        e.ready = true;
        if (e.builtIn)
            e.report = e.builtIn();
    }
    return e;
}

ReportModule::Entry& ReportModule::entry(const QString& reportName)
{
    auto it = m_reports.find(reportName);
    if (it == m_reports.end())
        throw core::Error(QStringLiteral("Rapor bulunamadı: ") + reportName);
    // `entry` throws for an unknown name, whereas `report` returns null for one.
    return ready(it->second);
}

report::Report* ReportModule::report(const QString& reportName)
{
    auto it = m_reports.find(reportName);
    return it == m_reports.end() ? nullptr : &ready(it->second).report;
}

report::Report* ReportModule::reportOfKind(const QString& kindCode)
{
    const report::ReportKind* kind = m_kinds.find(kindCode);
    return kind ? report(kind->reportName) : nullptr;
}

report::Report ReportModule::builtIn(const QString& reportName) const
{
    auto it = m_reports.find(reportName);
    if (it == m_reports.end() || !it->second.builtIn)
        return {};
    // A fresh copy from the builder is returned, untouched by changes to the entry's report;
    // `findOrStore` relies on this for the pristine template.
    return it->second.builtIn();
}

void ReportModule::SetFrMemo(report::Report& report, const QString& objName, const QString& value)
{
    report::setMemoText(report, objName, value);
}

void ReportModule::SetFrChar(report::Report& report, const QString& objName, const QString& xValue,
                             const QString& yValue)
{
    report::setChartSources(report, objName, xValue, yValue);
}

void ReportModule::setStudentLookup(const QString& reportName, const QString& studentTable,
                                    const QString& query, const QString& studentUserName)
{
    // This throws if the report was not added first, so lookups must be set after `addReport`.
    Entry& e = entry(reportName);
    e.lookupTable = studentTable;
    e.lookupQuery = query;
    e.lookupUserName = studentUserName;
}

report::PreparedReport ReportModule::prepare(const QString& reportName, const report::Page* setup)
{
    Entry& e = entry(reportName);
    if (!setup)
        return prepareDesign(reportName, e.report);
    // Page setup is applied to a copy, so the stored design keeps its own pages.
    report::Report laidOut = e.report;
    report::applyPageSetup(laidOut, *setup);
    return prepareDesign(reportName, laidOut);
}

report::DatasetFields ReportModule::datasetFields(const QString& reportName)
{
    report::DatasetFields fields;
    const Entry& e = entry(reportName);
    for (auto it = e.bindings.cbegin(); it != e.bindings.cend(); ++it)
        if (db::Dataset* ds = m_dm.dataset(it.value()))
            fields.insert(it.key(), DatasetSource(ds).fieldNames());
    return fields;
}

report::PreparedReport ReportModule::prepareDesign(const QString& reportName, const report::Report& design)
{
    Entry& e = entry(reportName);
    std::vector<std::unique_ptr<DatasetSource>> sources;
    report::DataBindings data;
    DatasetSource* studentSource = nullptr;
    for (auto it = e.bindings.cbegin(); it != e.bindings.cend(); ++it) {
        db::Dataset* ds = m_dm.dataset(it.value());
        if (!ds)
            continue; // the engine reports the dataset as unknown
        sources.push_back(std::make_unique<DatasetSource>(ds));
        data.insert(it.key(), sources.back().get());
        // The binding name is matched case-insensitively against the lookup's user name.
        if (!e.lookupUserName.isEmpty() && it.key().compare(e.lookupUserName, Qt::CaseInsensitive) == 0)
            studentSource = sources.back().get();
    }
    report::PrepareOptions options;
    std::optional<StudentLookup> lookup;
    if (!e.lookupTable.isEmpty()) {
        lookup.emplace(m_dm.table(e.lookupTable), m_dm.dataset(e.lookupQuery), studentSource);
        // The hook captures `lookup` by reference; it is called only inside `prepareReport`, and
        // `lookup`'s destructor restores the student table when this function returns.
        options.beforePrintObject = [&lookup](const report::ReportObject& design, report::ReportObject&) {
            if (design.name == QLatin1String("Picture1"))
                lookup->locate();
        };
    }
    // A long report's pages go to a store on disk as they are laid out: the preview holds a few.
    report::PageCollector pages;
    // Each laid-out page is added to the collector as soon as it is produced, and `moveInto` hands
    // the whole collection to the prepared report afterwards.
    options.pageSink = [&pages](const report::PreparedPage& page, int) { pages.add(page); };
    report::PreparedReport prepared = report::prepareReport(design, data, options);
    pages.moveInto(prepared);
    return prepared;
}

void ReportModule::ShowReport(const QString& reportName, QWidget* parent, const QString& title)
{
    auto named = [title](report::PreparedReport p) {
        // A blank title keeps the engine's own title; otherwise the trimmed title is used.
        if (!title.trimmed().isEmpty())
            p.title = title.trimmed();
        return p;
    };
    const report::PreparedReport prepared = named(prepare(reportName));
    // `pages.value(0)` gives a default page when the design has no pages.
    const report::Page setup = entry(reportName).report.pages.value(0);
    // `again` re-prepares with a page setup the user chose and keeps the same title.
    auto again = [this, reportName, named](const report::Page& page) {
        return named(prepare(reportName, &page));
    };
    // An injected presenter replaces the default preview window.
    if (m_presenter) {
        m_presenter->presentWithPageSetup(prepared, parent, again, setup);
        return;
    }
    report::ui::PreviewPresenter preview;
    preview.presentWithPageSetup(prepared, parent, again, setup);
}

bool ReportModule::DesignReport(const QString& reportName, QWidget* parent, const DesignSaver& save,
                                const QString& title)
{
    Entry& e = entry(reportName);
    // An injected designer is given the stored report directly and replaces the whole default
    // designer path.
    if (m_designer)
        return m_designer(e.report, parent, save);
    report::ui::DesignerServices services;
    services.save = save;
    services.title = title;
    // The preview lays out the design being edited, not the stored one, but with this report's
    // bindings and lookup.
    services.preview = [this, reportName](const report::Report& design) {
        return prepareDesign(reportName, design);
    };
    services.fields = datasetFields(reportName);
    return report::ui::designReport(e.report, parent, services);
}

} // namespace app::templates
