/*
 * Presents one database table as a cursor. Opening reads the rowids that pass the filter, in the
 * chosen order, into m_rows; m_posOfRow maps each rowid back to its position. Row values are
 * fetched lazily by rowid into a bounded cache. edit/insert/append fill m_buffer, and post()
 * writes back only dirty fields, rebuilding the row set when the order or filter may be affected.
 * Navigation and reshaping calls first end any pending edit through checkBrowseMode. Statements
 * are prepared once per SQL text and reused.
 */
#include "data/Table.h"

#include "core/Error.h"
#include "data/Database.h"
#include "data/FilterCompiler.h"
#include "data/Sqlite.h"

#include <QSet>

#include <map>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace db {

using detail::quoteName;
using detail::Statement;

namespace {
// Above this many cached rows the whole cache is dropped, rather than single entries being
// evicted.
constexpr int RowCacheLimit = 4000;
}

// Prepared statements of one table, kept while it is open (the frequency builds run tens of
// thousands of locate+post pairs).
namespace detail {
// Keyed by the full SQL text, so each distinct filter or order prepares its own statement. All
// kept statements belong to one connection at a time.
class StatementCache
{
public:
    Statement& get(sqlite3* handle, const QString& sql)
    {
        if (handle != m_handle) {
            // The database was opened again: statements of the old connection are useless.
            m_map.clear();
            m_handle = handle;
        }
        auto it = m_map.find(sql);
        if (it == m_map.end())
            it = m_map.emplace(sql, std::make_unique<Statement>(handle, sql)).first;
        // The reset happens before the statement is handed out, so one left mid-row by an earlier
        // user starts fresh with cleared bindings.
        it->second->reset();
        return *it->second;
    }
    void clear() { m_map.clear(); }

private:
    std::map<QString, std::unique_ptr<Statement>> m_map;
    sqlite3* m_handle = nullptr;
};
} // namespace detail

// The component name defaults to the definition's name. The loop remembers the last AutoInc field,
// if any, for post().
Table::Table(Database& database, const TableDef& def, const QString& name, QObject* parent)
    : Dataset(name.isEmpty() ? def.name : name, parent), m_db(database), m_def(def),
      m_statements(std::make_unique<detail::StatementCache>())
{
    setFields(m_def.fields);
    for (size_t i = 0; i < m_def.fields.size(); ++i) {
        if (m_def.fields[i].type == FType::AutoInc)
            m_autoIncIndex = int(i);
    }
}

Table::~Table() = default;

void Table::requireOpen() const
{
    if (m_state == State::Inactive)
        throw core::Error(u"“"_s + name() + u"” tablosu açık değil."_s);
}

void Table::setState(State s)
{
    // Setting the same state again emits nothing.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void Table::open()
{
    // Opening a table that is already open does nothing.
    if (m_state != State::Inactive)
        return;
    if (!m_db.isOpen())
        throw core::Error(u"“"_s + name() + u"” açılamadı: veritabanı açık değil."_s);
    if (!m_db.hasTable(m_def.name))
        throw core::Error(u"“"_s + m_def.name + u"” tablosu bulunamadı."_s);
    m_db.prepareTable(m_def);
    m_statements->clear();
    m_rowCache.clear();
    m_state = State::Browse;
    try {
        materialise();
        // The first row becomes current, or position -1 for an empty row set.
        setPositionQuiet(m_rows.empty() ? -1 : 0, m_rows.empty(), true);
        loadCurrent();
    } catch (...) {
        // A table whose rows cannot be read stays closed, so no window works on it.
        m_state = State::Inactive;
        m_rows.clear();
        m_posOfRow.clear();
        m_rowCache.clear();
        m_statements->clear();
        setPositionQuiet(-1, true, true);
        throw;
    }
    // Signals go out only after the whole open has succeeded.
    emit stateChanged();
    emit reset();
    emit scrolled();
}

void Table::close()
{
    if (m_state == State::Inactive)
        return;
    // A pending edit is posted or cancelled before the rows are dropped; if posting throws, the
    // table stays open.
    checkBrowseMode();
    m_rows.clear();
    m_posOfRow.clear();
    m_rowCache.clear();
    m_current.assign(size_t(fieldCount()), QVariant());
    m_currentRowId = -1;
    m_statements->clear();
    setPositionQuiet(-1, true, true);
    setState(State::Inactive);
    emit reset();
}

int Table::recordCount() const
{
    return int(m_rows.size());
}

// ---- row set ---------------------------------------------------------------------------------

QStringList Table::orderFields() const
{
    return m_indexFields;
}

// rowid is always the last key, so rows that are equal on the index fields keep a fixed order. For
// example, string fields Ad and Soyad give ORDER BY "Ad" COLLATE TURKISH, "Soyad" COLLATE TURKISH,
// rowid.
QString Table::orderSql() const
{
    QStringList parts;
    for (const QString& f : m_indexFields) {
        const int i = fieldIndex(f);
        // A name not found in the definition (i < 0) is ordered without the collation.
        const bool text = i >= 0 && m_def.fields[size_t(i)].type == FType::String;
        parts << (text ? quoteName(f) + u" COLLATE TURKISH"_s : quoteName(f));
    }
    parts << u"rowid"_s;
    return u" ORDER BY "_s + parts.join(u", "_s);
}

QString Table::whereSql(QVariantList& params) const
{
    // There is no clause unless filtering is on and the filter compiled to some SQL. The filter's
    // parameters are appended to params so they line up with its placeholders.
    if (!m_filtered || m_filterSql.isEmpty())
        return {};
    params += m_filterParams;
    return u'(' + m_filterSql + u')';
}

// Rebuilds the row set from scratch. m_rows holds rowids in display order and m_posOfRow is its
// inverse; remove() is the only other place that changes them, and it keeps both in step.
void Table::materialise()
{
    QVariantList params;
    const QString where = whereSql(params);
    const QString sql = u"SELECT rowid FROM "_s + quoteName(m_def.name) +
                        (where.isEmpty() ? QString() : u" WHERE "_s + where) + orderSql();
    Statement& s = m_statements->get(m_db.handle(), sql);
    // The statement is reset when the scope ends, even when step() throws.
    const detail::ResetAfterUse done(s);
    s.bindAll(params);
    m_rows.clear();
    while (s.step())
        m_rows.push_back(s.columnInt(0));
    m_posOfRow.clear();
    m_posOfRow.reserve(qsizetype(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_posOfRow.insert(m_rows[i], int(i));
    // Cached row values are dropped too, since rows may have changed since they were read.
    m_rowCache.clear();
}

// Stays on rowId if it is still in the rebuilt set, otherwise takes the nearest valid position to
// fallbackPos. For example, fallbackPos 7 with 5 rows left gives position 4.
void Table::materialiseKeeping(qint64 rowId, int fallbackPos)
{
    materialise();
    int pos = -1;
    if (rowId >= 0) {
        const auto it = m_posOfRow.constFind(rowId);
        if (it != m_posOfRow.constEnd())
            pos = *it;
    }
    if (pos < 0 && !m_rows.empty())
        pos = std::clamp(fallbackPos, 0, int(m_rows.size()) - 1);
    setPositionQuiet(pos, m_rows.empty(), m_rows.empty());
}

void Table::loadCurrent()
{
    const int pos = position();
    // An out-of-range position, such as -1 on an empty table, leaves the current row blank with
    // rowid -1.
    if (pos < 0 || pos >= int(m_rows.size())) {
        m_currentRowId = -1;
        m_current.assign(size_t(fieldCount()), QVariant());
        return;
    }
    m_currentRowId = m_rows[size_t(pos)];
    m_current = rowValues(m_currentRowId);
}

// The result is a reference into m_rowCache, valid only until the cache is next changed.
const std::vector<QVariant>& Table::rowValues(qint64 rowId) const
{
    // Rows written through SQL by anyone on this connection make the cached copies stale.
    const quint64 stamp = m_db.changeCounter();
    // The stamp is checked before the lookup, so a stale copy is never returned.
    if (stamp != m_cacheStamp) {
        m_rowCache.clear();
        m_cacheStamp = stamp;
    }
    auto it = m_rowCache.constFind(rowId);
    if (it != m_rowCache.constEnd())
        return *it;
    if (m_rowCache.size() > RowCacheLimit)
        m_rowCache.clear();
    QStringList cols;
    for (const FieldDef& f : m_def.fields)
        cols << quoteName(f.name);
    Statement& s = m_statements->get(m_db.handle(), u"SELECT "_s + cols.join(u", "_s) + u" FROM "_s +
                                                        quoteName(m_def.name) + u" WHERE rowid = ?"_s);
    const detail::ResetAfterUse done(s);
    s.bind(1, rowId);
    std::vector<QVariant> values(m_def.fields.size());
    // A rowid that no longer exists yields a row of invalid values, which is cached like any
    // other.
    if (s.step()) {
        for (int i = 0; i < int(values.size()); ++i)
            values[size_t(i)] = s.column(i);
    }
    return *m_rowCache.insert(rowId, std::move(values));
}

void Table::positionChanged()
{
    // Each cursor move reads the new row, from the cache when possible.
    loadCurrent();
}

void Table::beforeNavigate()
{
    // Navigation needs an open table and ends any edit first.
    requireOpen();
    checkBrowseMode();
}

// ---- values ----------------------------------------------------------------------------------

QVariant Table::currentValue(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    // While editing or inserting, readers see the edit buffer.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[size_t(fieldIndex)];
    if (size_t(fieldIndex) < m_current.size())
        return m_current[size_t(fieldIndex)];
    return {};
}

QVariant Table::valueAt(int pos, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount() || pos < 0 || pos >= int(m_rows.size()))
        return {};
    // In Browse or Edit, the current row is answered from m_current or m_buffer. In Insert the
    // position is only the new row's slot, so an existing row at that index is read from the
    // database instead.
    if (pos == position() && (m_state == State::Edit || m_state == State::Browse))
        return currentValue(fieldIndex);
    return rowValues(m_rows[size_t(pos)])[size_t(fieldIndex)];
}

void Table::setCurrentValue(int fieldIndex, const QVariant& stored)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw core::Error(u"“"_s + name() + u"” tablosu düzenleme durumunda değil."_s);
    // fieldIndex must be a valid field index; it is used directly here.
    m_buffer[size_t(fieldIndex)] = stored;
    m_dirty[size_t(fieldIndex)] = true;
    m_modified = true;
    emit fieldChanged(fieldIndex);
}

qint64 Table::rowId() const
{
    // A row being inserted has no rowid yet.
    return m_state == State::Insert ? -1 : m_currentRowId;
}

// ---- filter and order ------------------------------------------------------------------------

void Table::setFilter(const QString& text)
{
    const CompiledFilter compiled = compileFilter(text, m_def.fields); // throws before anything changes
    if (text == m_filterText)
        return;
    // Only a filter in force needs the edit ended and the rows rebuilt. A closed or unfiltered
    // table just stores the new text for later.
    if (m_state != State::Inactive && m_filtered)
        checkBrowseMode();
    m_filterText = text;
    m_filterSql = compiled.sql;
    m_filterParams = compiled.params;
    m_filterFields = compiled.fields;
    if (m_state != State::Inactive && m_filtered) {
        materialise();
        setPositionQuiet(m_rows.empty() ? -1 : 0, m_rows.empty(), true);
        loadCurrent();
        emit reset();
        emit scrolled();
    }
}

void Table::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (m_state != State::Inactive)
        checkBrowseMode();
    m_filtered = on;
    if (m_state != State::Inactive) {
        // Switching filtering rebuilds the rows and goes to the first one; the current record is
        // not kept.
        materialise();
        setPositionQuiet(m_rows.empty() ? -1 : 0, m_rows.empty(), true);
        loadCurrent();
        emit reset();
        emit scrolled();
    }
}

std::vector<int> Table::fieldIndexes(const QString& fields) const
{
    std::vector<int> out;
    // Every name must exist; one unknown name throws and nothing is returned.
    for (const QString& f : splitFieldList(fields)) {
        const int i = fieldIndex(f);
        if (i < 0)
            throw core::Error(u"“"_s + m_def.name + u"” tablosunda “"_s + f + u"” alanı yok."_s);
        out.push_back(i);
    }
    return out;
}

void Table::setIndexName(const QString& indexName)
{
    QStringList fields;
    QString canonical;
    // A blank name clears the order, which leaves plain rowid order.
    if (!indexName.trimmed().isEmpty()) {
        const auto it = std::find_if(m_def.indexes.begin(), m_def.indexes.end(), [&](const IndexDef& i) {
            return sameName(i.name, indexName.trimmed());
        });
        if (it == m_def.indexes.end())
            throw core::Error(u"“"_s + m_def.name + u"” tablosunda “"_s + indexName + u"” dizini yok."_s);
        canonical = it->name;
        // Each index field is mapped to the definition's own spelling of the name. fieldIndexes
        // throws for a field the table lacks.
        for (const QString& f : it->fields)
            fields << m_def.fields[size_t(fieldIndexes(f).front())].name;
    }
    applyOrder(canonical, fields);
}

void Table::setIndexFieldNames(const QString& fieldList)
{
    QStringList fields;
    for (int i : fieldIndexes(fieldList))
        fields << m_def.fields[size_t(i)].name;
    applyOrder({}, fields);
}

void Table::applyOrder(const QString& indexName, const QStringList& fields)
{
    // The order is stored even on a closed table and takes effect at the next materialise.
    if (m_state != State::Inactive)
        checkBrowseMode();
    m_indexName = indexName;
    m_indexFields = fields;
    if (m_state != State::Inactive) {
        // The current record stays current in the new order.
        materialiseKeeping(m_currentRowId, position());
        loadCurrent();
        emit reset();
        emit scrolled();
    }
}

QString Table::indexFieldNames() const
{
    // A named index reports no field list; only an order set by field names reads back, joined by
    // ';'.
    return m_indexName.isEmpty() ? m_indexFields.join(u';') : QString();
}

// ---- search ----------------------------------------------------------------------------------

namespace {
// Converts a search value to what the column stores, so IS ? compares like with like. For example,
// text "42" for an Integer field becomes 42 and text "3,5" for a Float becomes 3.5; unparsable
// text stays text.
QVariant searchValue(const FieldDef& f, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (f.type == FType::Date) {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        // A Date field given a value that is not a QDate passes it through unchanged.
        return v;
    }
    if ((f.type == FType::Integer || f.type == FType::Smallint || f.type == FType::AutoInc) &&
        v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    if ((f.type == FType::Float || f.type == FType::Currency) && v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    return detail::toBindable(v);
}
} // namespace

// Finds the first row, in the current order and within the filter, whose fields equal the values,
// and moves there. Because the comparison uses IS, a null value finds nulls.
bool Table::locate(const QString& fields, const QVariantList& values)
{
    requireOpen();
    const std::vector<int> idx = fieldIndexes(fields);
    // Values must pair one-to-one with at least one field.
    if (idx.empty() || idx.size() != size_t(values.size()))
        throw core::Error(u"Arama alanları ile değerler uyuşmuyor: "_s + fields);
    // The edit is ended only after the arguments are validated, so a bad call leaves the edit
    // untouched.
    checkBrowseMode();
    // An empty row set answers false without running a query.
    if (m_rows.empty())
        return false;
    QVariantList params;
    QString where = whereSql(params);
    for (size_t i = 0; i < idx.size(); ++i) {
        if (!where.isEmpty())
            where += u" AND "_s;
        where += quoteName(m_def.fields[size_t(idx[i])].name) + u" IS ?"_s;
        params << searchValue(m_def.fields[size_t(idx[i])], values.at(qsizetype(i)));
    }
    Statement& s = m_statements->get(m_db.handle(), u"SELECT rowid FROM "_s + quoteName(m_def.name) +
                                                        u" WHERE "_s + where + orderSql() + u" LIMIT 1"_s);
    const detail::ResetAfterUse done(s);
    s.bindAll(params);
    if (!s.step())
        return false;
    const qint64 found = s.columnInt(0);
    const auto it = m_posOfRow.constFind(found);
    if (it == m_posOfRow.constEnd()) {
        // Written behind the cursor's back (SQL through a query): take the new row set.
        materialiseKeeping(m_currentRowId, position());
        // reset is emitted because the positions of other rows may have shifted in the rebuilt
        // set.
        emit reset();
        const auto again = m_posOfRow.constFind(found);
        if (again == m_posOfRow.constEnd())
            return false;
        setPosition(*again);
        return true;
    }
    setPosition(*it);
    return true;
}

// Works on a closed table as long as the database is open. It ignores both the filter and the
// cursor and picks the lowest matching rowid.
std::optional<qint64> Table::findRowIdIgnoringFilter(const QString& fields, const QVariantList& values) const
{
    if (!m_db.isOpen())
        throw core::Error(u"“"_s + name() + u"” aranamadı: veritabanı açık değil."_s);
    const std::vector<int> idx = fieldIndexes(fields);
    if (idx.empty() || idx.size() != size_t(values.size()))
        throw core::Error(u"Arama alanları ile değerler uyuşmuyor: "_s + fields);
    QStringList where;
    QVariantList params;
    for (size_t i = 0; i < idx.size(); ++i) {
        where << quoteName(m_def.fields[size_t(idx[i])].name) + u" IS ?"_s;
        params << searchValue(m_def.fields[size_t(idx[i])], values.at(qsizetype(i)));
    }
    Statement& s =
        m_statements->get(m_db.handle(), u"SELECT rowid FROM "_s + quoteName(m_def.name) + u" WHERE "_s +
                                             where.join(u" AND "_s) + u" ORDER BY rowid LIMIT 1"_s);
    const detail::ResetAfterUse done(s);
    s.bindAll(params);
    if (!s.step())
        return std::nullopt;
    const qint64 id = s.columnInt(0);
    return id;
}

bool Table::moveToRowId(qint64 id)
{
    requireOpen();
    checkBrowseMode();
    // A rowid outside the current row set, whether filtered out or unknown, returns false and
    // leaves the position unchanged.
    const auto it = m_posOfRow.constFind(id);
    if (it == m_posOfRow.constEnd())
        return false;
    setPosition(*it);
    return true;
}

// ---- editing ---------------------------------------------------------------------------------

void Table::beginInsert(int insertPos)
{
    // These record where to go back to on cancel: the rowid first, and the position as a fallback
    // if that row has gone.
    m_insertReturnRowId = m_currentRowId;
    m_insertReturnPos = position();
    m_buffer.assign(size_t(fieldCount()), QVariant());
    m_dirty.assign(size_t(fieldCount()), false);
    m_modified = false;
    // The insert slot is a position, not a row; for append it is one past the last row.
    setPositionQuiet(insertPos, false, false);
    m_state = State::Insert;
    emit stateChanged();
    emit scrolled();
}

void Table::append()
{
    requireOpen();
    checkBrowseMode();
    beginInsert(int(m_rows.size()));
}

void Table::insert()
{
    requireOpen();
    checkBrowseMode();
    // On an empty table position() is -1, so insertion goes to slot 0.
    beginInsert(std::max(position(), 0));
}

void Table::edit()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // Editing with no current row starts an append instead.
    if (m_rows.empty() || m_currentRowId < 0) {
        append();
        return;
    }
    // The buffer starts as a copy of the current values, with no field dirty.
    m_buffer = m_current;
    m_dirty.assign(size_t(fieldCount()), false);
    m_modified = false;
    m_state = State::Edit;
    emit stateChanged();
}

// True when a changed field is an order key or, with filtering on, a field the filter reads. The
// row may then move or leave the set, so post() must rebuild.
bool Table::dirtyTouchesOrderOrFilter() const
{
    for (size_t i = 0; i < m_dirty.size(); ++i) {
        if (!m_dirty[i])
            continue;
        const QString& n = m_def.fields[i].name;
        if (m_indexFields.contains(n) || (m_filtered && m_filterFields.contains(n)))
            return true;
    }
    return false;
}

void Table::post()
{
    requireOpen();
    if (m_state == State::Browse)
        return;
    // Lets editors write their text into the buffer before it is read.
    emit aboutToPost();
    const QString table = quoteName(m_def.name);
    if (m_state == State::Insert) {
        QStringList cols, marks;
        QVariantList params;
        for (size_t i = 0; i < m_buffer.size(); ++i) {
            // Null fields are left out so column defaults apply; with nothing set, the row is
            // inserted with DEFAULT VALUES.
            if (!m_buffer[i].isValid() || m_buffer[i].isNull())
                continue;
            cols << quoteName(m_def.fields[i].name);
            marks << u"?"_s;
            params << m_buffer[i];
        }
        const QString sql = cols.isEmpty()
                                ? QString(u"INSERT INTO "_s + table + u" DEFAULT VALUES"_s)
                                : QString(u"INSERT INTO "_s + table + u" ("_s + cols.join(u", "_s) +
                                          u") VALUES ("_s + marks.join(u", "_s) + u')');
        Statement& s = m_statements->get(m_db.handle(), sql);
        const detail::ResetAfterUse done(s);
        s.bindAll(params);
        try {
            s.run();
        } catch (const core::Error& e) {
            // The engine's message is kept and prefixed with the table name.
            throw core::Error(u"“"_s + m_def.name + u"” tablosuna kayıt eklenemedi: "_s + e.message());
        }
        // Read on the connection right after run(), so it is the id of the row just inserted.
        const qint64 newId = m_db.lastInsertRowId();
        const int insertPos = position();
        m_state = State::Browse;
        // The new row becomes current if it passes the filter; otherwise the cursor takes the
        // insert slot, clamped to the rows present.
        materialiseKeeping(newId, insertPos);
        loadCurrent();
        emit stateChanged();
        emit reset();
        emit scrolled();
        return;
    }
    // Edit
    QStringList sets;
    QVariantList params;
    for (size_t i = 0; i < m_buffer.size(); ++i) {
        if (!m_dirty[i])
            continue;
        sets << quoteName(m_def.fields[i].name) + u" = ?"_s;
        params << m_buffer[i];
    }
    // Decided before the state changes, while m_dirty still describes this edit.
    const bool reorder = dirtyTouchesOrderOrFilter();
    if (!sets.isEmpty()) {
        Statement& s = m_statements->get(m_db.handle(), u"UPDATE "_s + table + u" SET "_s +
                                                            sets.join(u", "_s) + u" WHERE rowid = ?"_s);
        const detail::ResetAfterUse done(s);
        s.bindAll(params);
        // The rowid binds after the SET values, matching the trailing placeholder in WHERE.
        s.bind(int(params.size()) + 1, m_currentRowId);
        try {
            s.run();
        } catch (const core::Error& e) {
            throw core::Error(u"“"_s + m_def.name + u"” tablosundaki kayıt yazılamadı: "_s + e.message());
        }
    }
    const qint64 id = m_currentRowId;
    m_state = State::Browse;
    if (reorder) {
        materialiseKeeping(id, position());
        loadCurrent();
        emit stateChanged();
        emit reset();
        // scrolled is sent only when the record under the cursor changed, for example because the
        // edited row left the filter.
        if (m_currentRowId != id)
            emit scrolled();
        return;
    }
    // Same place in the same row set: keep the buffer as the current row's values.
    m_current = m_buffer;
    // When the AutoInc field was written, the cache is dropped and the row is read back, so the
    // current values come from the database.
    if (m_autoIncIndex >= 0 && m_dirty[size_t(m_autoIncIndex)]) {
        m_rowCache.clear();
        loadCurrent();
    } else {
        // Otherwise the buffer becomes the cached row, which saves a read.
        m_rowCache.insert(id, m_current);
    }
    emit stateChanged();
}

void Table::cancel()
{
    // Cancelling an insert returns to the row that was current before it, or to the nearest
    // position to where it was.
    if (m_state == State::Insert) {
        m_state = State::Browse;
        int pos = -1;
        const auto it = m_posOfRow.constFind(m_insertReturnRowId);
        if (it != m_posOfRow.constEnd())
            pos = *it;
        else if (!m_rows.empty())
            pos = std::clamp(m_insertReturnPos, 0, int(m_rows.size()) - 1);
        setPositionQuiet(pos, m_rows.empty(), m_rows.empty());
        loadCurrent();
        m_modified = false;
        emit stateChanged();
        emit scrolled();
        return;
    }
    // Cancelling an edit discards the buffer; m_current still holds the stored values.
    if (m_state == State::Edit) {
        m_state = State::Browse;
        m_modified = false;
        emit stateChanged();
    }
}

void Table::checkBrowseMode()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Editors flush first, so text put there without a keystroke still counts as a change.
    emit aboutToPost();
    // Unchanged edits are cancelled, so no UPDATE runs for them.
    if (m_modified)
        post();
    else
        cancel();
}

void Table::remove()
{
    requireOpen();
    // Removing a row that is being inserted just abandons it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty() || m_currentRowId < 0)
        throw core::Error(u"“"_s + m_def.name + u"” tablosunda silinecek kayıt yok."_s);
    Statement& s =
        m_statements->get(m_db.handle(), u"DELETE FROM "_s + quoteName(m_def.name) + u" WHERE rowid = ?"_s);
    const detail::ResetAfterUse done(s);
    s.bind(1, m_currentRowId);
    try {
        s.run();
    } catch (const core::Error& e) {
        throw core::Error(u"“"_s + m_def.name + u"” tablosundaki kayıt silinemedi: "_s + e.message());
    }
    const int pos = position();
    // An edit on the deleted row is discarded; stateChanged goes out only if the state really
    // changed.
    const bool wasEditing = m_state == State::Edit;
    m_state = State::Browse;
    m_modified = false;
    // The row set is patched in place rather than rebuilt. The rowid leaves the cache and both
    // maps, and every later row moves down one position. For example, deleting position 2 of 5
    // renumbers rows 3 and 4 to 2 and 3, and position 2 stays current.
    m_rowCache.remove(m_currentRowId);
    m_rows.erase(m_rows.begin() + pos);
    m_posOfRow.remove(m_currentRowId);
    for (size_t i = size_t(pos); i < m_rows.size(); ++i)
        m_posOfRow[m_rows[i]] = int(i);
    const int newPos = m_rows.empty() ? -1 : std::min(pos, int(m_rows.size()) - 1);
    setPositionQuiet(newPos, m_rows.empty(), m_rows.empty());
    loadCurrent();
    if (wasEditing)
        emit stateChanged();
    emit reset();
    emit scrolled();
}

void Table::refresh()
{
    requireOpen();
    checkBrowseMode();
    // Drops cached values and rebuilds the row set, staying on the same record where it still
    // qualifies.
    m_rowCache.clear();
    materialiseKeeping(m_currentRowId, position());
    loadCurrent();
    emit reset();
    emit scrolled();
}

} // namespace db
