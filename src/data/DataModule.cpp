/*
 * Ties one Database to the table and query components it owns and to a registry that maps
 * component and data-source names to them. Components are added first with addTable and addQuery;
 * addSource then registers another name for an already added component. open() collects the
 * layouts of the owned tables and the extra tables, opens the database with them and the
 * migrations, then opens the components in the order given, reporting and returning each failure.
 * Every registry key is folded to lower-case ASCII, so "TOGRENCI" and "togrenci" find the same
 * component.
 */
#include "data/DataModule.h"

#include "core/Error.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/Table.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace db {

DataModule::DataModule(const QString& fileName, QObject* parent) : QObject(parent), m_fileName(fileName) {}

DataModule::~DataModule()
{
    // Components go before the database they use.
    m_byName.clear();
    m_owned.clear();
}

Table& DataModule::addTable(const QString& componentName, const TableDef& def, const QString& indexName)
{
    // The table is built on m_db, which is why the destructor empties the component list before
    // the database goes.
    auto table = std::make_unique<Table>(m_db, def, componentName);
    if (!indexName.isEmpty())
        table->setIndexName(indexName);
    Table& ref = *table;
    // QHash::insert replaces an entry. A second component whose folded name equals an earlier one
    // takes over the name, while both stay owned and are opened and closed.
    m_byName.insert(foldName(componentName), &ref);
    m_owned.push_back(std::move(table));
    return ref;
}

Query& DataModule::addQuery(const QString& componentName, const QString& sql,
                            const std::vector<FieldDef>& persistentFields)
{
    auto query = std::make_unique<Query>(m_db, componentName);
    // An empty text or field list leaves the query's own defaults in place.
    if (!sql.isEmpty())
        query->setSql(sql);
    if (!persistentFields.empty())
        query->setPersistentFields(persistentFields);
    Query& ref = *query;
    m_byName.insert(foldName(componentName), &ref);
    m_owned.push_back(std::move(query));
    return ref;
}

void DataModule::addSource(const QString& sourceName, const QString& componentName)
{
    // The component is looked up now, so it must be added before any source name that points to
    // it; the source name then maps to the same dataset pointer.
    Dataset* ds = dataset(componentName);
    if (!ds)
        throw core::Error(u"Veri kaynağı “"_s + sourceName + u"” için “"_s + componentName +
                          u"” bileşeni yok."_s);
    m_byName.insert(foldName(sourceName), ds);
}

void DataModule::addExtraTable(const TableDef& def)
{
    m_extraTables.push_back(def);
}

void DataModule::setMigrations(std::vector<Migration> migrations)
{
    m_migrations = std::move(migrations);
}

Dataset* DataModule::dataset(const QString& name) const
{
    // An unknown name gives nullptr.
    return m_byName.value(foldName(name), nullptr);
}

Table* DataModule::table(const QString& name) const
{
    // qobject_cast gives nullptr when the name belongs to a query, and query() does the same for a
    // table.
    return qobject_cast<Table*>(dataset(name));
}

Query* DataModule::query(const QString& name) const
{
    return qobject_cast<Query*>(dataset(name));
}

Table& DataModule::tableRef(const QString& name) const
{
    Table* t = table(name);
    if (!t)
        throw core::Error(u"“"_s + name + u"” adlı tablo bileşeni yok."_s);
    return *t;
}

Query& DataModule::queryRef(const QString& name) const
{
    Query* q = query(name);
    if (!q)
        throw core::Error(u"“"_s + name + u"” adlı sorgu bileşeni yok."_s);
    return *q;
}

QStringList DataModule::componentNames() const
{
    QStringList out;
    // Gives names in creation order; data-source names are not included.
    for (const auto& d : m_owned)
        out << d->name();
    return out;
}

Field* DataModule::persistentField(const QString& name) const
{
    // The longest component name wins ("TQZWSonuc" before a hypothetical "TQ").
    Field* best = nullptr;
    qsizetype bestLength = 0;
    for (const auto& d : m_owned) {
        const QString& c = d->name();
        // Only components whose name is a proper prefix of `name` are tried. A name no longer than
        // the component would leave an empty field name. A component no longer than the best match
        // so far is skipped, so among equal lengths the first match in creation order stays.
        // Example: "TogrenciOgrNo" against "Togrenci" (8 characters) looks up field "OgrNo".
        if (c.size() <= bestLength || name.size() <= c.size() ||
            !sameName(QStringView(name).left(c.size()), c))
            continue;
        // A longer prefix replaces the shorter match only when the rest of the name really is one
        // of its fields.
        if (Field* f = d->findField(QStringView(name).mid(c.size()))) {
            best = f;
            bestLength = c.size();
        }
    }
    return best;
}

std::vector<DataModule::OpenFailure> DataModule::open(const QString& dataDir, const QStringList& order,
                                                      OpenDiscipline discipline,
                                                      const std::function<void(const QString&)>& report)
{
    std::vector<OpenStep> steps;
    // Each step has an empty message, so the error's own text is what gets reported.
    for (const QString& component : order)
        steps.push_back({component, {}});
    return open(dataDir, steps, discipline, report, {});
}

std::vector<DataModule::OpenFailure>
DataModule::open(const QString& dataDir, const std::vector<OpenStep>& steps, OpenDiscipline discipline,
                 const std::function<void(const QString&)>& report, const QString& databaseMessage)
{
    std::vector<OpenFailure> failures;
    bool databaseOpen = false;
    // A component's own message says what failed; the error's text below it names the file and the reason.
    // Tables of a database that did not open add nothing to what its message already said.
    const auto fail = [&](const QString& component, const QString& message, const QString& detail) {
        // Example: the database fails, so databaseOpen stays false. A later step with message
        // "Öğrenci tablosu açılamadı" then reports only that message. Had the database opened, the
        // error text would follow on a second line. An empty message always shows the detail.
        const bool withDetail = !detail.isEmpty() && (component.isEmpty() || databaseOpen);
        const QString shown = message.isEmpty() ? detail : withDetail ? message + u'\n' + detail : message;
        failures.push_back({component, shown, detail});
        if (report)
            report(shown);
    };
    // Closing first makes a second open start from closed components and a closed database.
    close();
    m_dataDir = dataDir;
    std::vector<TableDef> defs;
    // Each table name contributes its layout once, from the first owning component in creation
    // order, compared ASCII case-insensitively. Extra tables are appended without that check.
    for (const auto& d : m_owned) {
        if (const auto* t = qobject_cast<const Table*>(d.get())) {
            const bool seen = std::any_of(defs.begin(), defs.end(), [&](const TableDef& x) {
                return sameName(x.name, t->tableName());
            });
            if (!seen)
                defs.push_back(t->def());
        }
    }
    for (const TableDef& def : m_extraTables)
        defs.push_back(def);
    try {
        m_db.open(dataDir, m_fileName, defs, m_migrations);
        databaseOpen = true;
    } catch (const core::Error& e) {
        // Under StopAtFirstFailure the database failure is the only one returned. Under
        // GuardEachTable every step is still tried, and each failure shows its own message without
        // the error text.
        fail({}, databaseMessage, e.message());
        if (discipline == OpenDiscipline::StopAtFirstFailure)
            return failures;
    }
    for (const OpenStep& step : steps) {
        try {
            Dataset* ds = dataset(step.component);
            if (!ds)
                throw core::Error(u"“"_s + step.component + u"” adlı bileşen yok."_s);
            // A name that is not registered fails like a table that will not open.
            ds->open();
        } catch (const core::Error& e) {
            fail(step.component, step.message, e.message());
            if (discipline == OpenDiscipline::StopAtFirstFailure)
                break;
        }
    }
    return failures;
}

QString DataModule::notOpenMessage(const QStringList& components) const
{
    QStringList closed;
    for (const QString& name : components) {
        const Dataset* ds = dataset(name);
        // Both unknown names and closed datasets are listed: tables by their table name, other
        // names as given.
        if (ds && ds->isOpen())
            continue;
        const auto* table = qobject_cast<const Table*>(ds);
        closed << (table ? table->tableName() : name);
    }
    if (closed.isEmpty())
        return {};
    // Before any open m_dataDir is empty and only the file name is shown. Afterwards the path of
    // the last open is used.
    const QString file = m_dataDir.isEmpty() ? m_fileName : QDir(m_dataDir).filePath(m_fileName);
    return u"Bu pencere açılamıyor: “"_s + QDir::toNativeSeparators(file) + u"” veritabanındaki "_s +
           closed.join(u", "_s) + (closed.size() == 1 ? u" tablosu"_s : u" tabloları"_s) +
           u" açılamadı. Lütfen programı yeniden başlatınız; hata sürerse veritabanı dosyasını "
           u"yedeğinden geri yükleyiniz."_s;
}

void DataModule::close()
{
    for (const auto& d : m_owned) {
        try {
            // A table whose close throws, such as with a pending row that cannot be written, is
            // cancelled and closed again. An error from closing any other dataset is dropped, and
            // the loop goes on.
            d->close();
        } catch (const core::Error&) {
            // A pending row that cannot be written is dropped when the programme closes.
            if (auto* t = qobject_cast<Table*>(d.get())) {
                t->cancel();
                t->close();
            }
        }
    }
    // The database is closed only after every component has been tried.
    m_db.close();
}

} // namespace db
