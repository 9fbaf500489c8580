#pragma once

#include "data/Dataset.h"
#include "data/FieldDef.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace db {

class Database;
namespace detail {
class StatementCache;
}

/// A table component: one shared cursor over one table, seen by every window.
/// The visible rows are those passing the filter, in index order with ties broken by rowid.
/// One edit buffer serves Edit and Insert; every reader of a field sees it. Navigation, filter
/// and index changes, append/insert, locate, refresh and close first post a modified buffer or
/// cancel an unmodified one (checkBrowseMode).
class Table final : public Dataset
{
    Q_OBJECT
public:
    /// `name` is the component name ("Togrenci"); the definition names the table ("Ogrenci").
    Table(Database& database, const TableDef& def, const QString& name = {}, QObject* parent = nullptr);
    ~Table() override;

    const TableDef& def() const { return m_def; }
    const QString& tableName() const { return m_def.name; }
    Database& database() const { return m_db; }

    /// Opens the cursor on the first row; throws core::Error when the table is missing.
    void open() override;
    void close() override;
    State state() const override { return m_state; }
    int recordCount() const override;

    /// Filter text as the windows write it ("Sinif ='8' And Sube ='A'"). Compiled (and checked)
    /// when set; throws core::Error on a text that is not a valid filter. A change moves to the first row.
    void setFilter(const QString& text);
    const QString& filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    /// Index by its per-table name ("IDXNO"); empty = the default (rowid) order. Keeps the current record.
    void setIndexName(const QString& name);
    const QString& indexName() const { return m_indexName; }
    /// Order by fields "A;B"; empty = the default order. Keeps the current record.
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const;

    /// Exact, case-sensitive search within the filter on the fields "A;B;C", first row in index
    /// order. Moves there and returns true, or leaves the cursor and returns false.
    bool locate(const QString& fields, const QVariantList& values);
    /// Same search over the whole table, ignoring the filter; the cursor does not move.
    std::optional<qint64> findRowIdIgnoringFilter(const QString& fields, const QVariantList& values) const;
    /// Moves to the row with this rowid when it is visible; false (cursor unchanged) otherwise.
    bool moveToRowId(qint64 rowId);
    /// Rowid of the current row; -1 when there is none or the row is being inserted.
    qint64 rowId() const;

    /// True when a field was written since edit()/append()/insert().
    bool modified() const { return m_modified; }
    void append();
    void insert();
    /// Edit of the current row; on an empty set it becomes an insert; no effect when editing already.
    void edit();
    /// Writes the buffer. On an engine error throws core::Error and keeps state and buffer.
    void post();
    void cancel();
    /// Deletes the current row (cancels an insert); the cursor goes to the next row or the new last.
    void remove();
    /// Re-reads the row set (after SQL changes) keeping the current record when it still exists.
    void refresh();
    /// Modified -> post, otherwise cancel; nothing in Browse state.
    void checkBrowseMode();

    QVariant currentValue(int fieldIndex) const override;
    QVariant valueAt(int pos, int fieldIndex) const override;
    void setCurrentValue(int fieldIndex, const QVariant& stored) override;

protected:
    void beforeNavigate() override;
    void positionChanged() override;

private:
    void requireOpen() const;
    void requireBrowse(const char* what) const;
    void setState(State s);
    void materialise();
    void materialiseKeeping(qint64 rowId, int fallbackPos);
    void loadCurrent();
    const std::vector<QVariant>& rowValues(qint64 rowId) const;
    QString orderSql() const;
    QString whereSql(QVariantList& params) const;
    QStringList orderFields() const;
    void beginInsert(int insertPos);
    void applyOrder(const QString& indexName, const QStringList& fields);
    bool dirtyTouchesOrderOrFilter() const;
    std::vector<int> fieldIndexes(const QString& fields) const;

    Database& m_db;
    TableDef m_def;
    State m_state = State::Inactive;

    QString m_filterText;
    bool m_filtered = false;
    QString m_filterSql;
    QVariantList m_filterParams;
    QStringList m_filterFields;

    QString m_indexName;
    QStringList m_indexFields;

    std::vector<qint64> m_rows;    // visible rowids in order
    QHash<qint64, int> m_posOfRow; // rowid -> position

    std::vector<QVariant> m_current; // stored values of the current row
    qint64 m_currentRowId = -1;
    std::vector<QVariant> m_buffer; // edit buffer
    std::vector<bool> m_dirty;
    bool m_modified = false;
    qint64 m_insertReturnRowId = -1; // row to go back to when an insert is cancelled
    int m_insertReturnPos = -1;

    mutable QHash<qint64, std::vector<QVariant>> m_rowCache; // grid reads
    mutable quint64 m_cacheStamp = 0;
    int m_autoIncIndex = -1;
    std::unique_ptr<detail::StatementCache> m_statements;
};

} // namespace db
