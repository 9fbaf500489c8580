#pragma once

#include "data/Dataset.h"
#include "data/FieldDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <vector>

namespace db {

class Database;

/// A query component: a read-only snapshot of one statement's result. The text is kept as
/// lines (the windows clear and add them); named parameters ":name" are bound typed.
/// A DISTINCT statement without ORDER BY is ordered by its columns so pickers keep a stable order.
/// Columns are typed by their declared type, so DATE columns come back as QDate.
class Query final : public Dataset
{
    Q_OBJECT
public:
    Query(Database& database, const QString& name = {}, QObject* parent = nullptr);
    ~Query() override;

    /// The statement as lines; change it while closed (the next open() uses it).
    QStringList& sql() { return m_sql; }
    const QStringList& sql() const { return m_sql; }
    void setSql(const QString& text);
    QString sqlText() const;

    /// Typed parameter value for ":name" (name without the colon, ASCII case-insensitive).
    void setParam(const QString& name, const QVariant& value);
    void clearParams();
    const QVariantMap& params() const { return m_params; }

    /// Persistent fields: when set, the result is shown through these names, labels, order and
    /// types; open() throws core::Error when a persistent field has no column in the result.
    void setPersistentFields(const std::vector<FieldDef>& fields);
    const std::vector<FieldDef>& persistentFields() const { return m_persistent; }

    /// Runs the statement and keeps its rows; throws core::Error with the engine's text.
    void open() override;
    void close() override;
    /// Runs a statement that returns no rows (DELETE, UPDATE ...); returns the changed rows.
    int execSql();

    State state() const override { return m_open ? State::Browse : State::Inactive; }
    int recordCount() const override { return int(m_rows.size()); }
    QVariant currentValue(int fieldIndex) const override;
    QVariant valueAt(int pos, int fieldIndex) const override;

    /// The SQL actually run (with the stable-order clause when one was added).
    QString effectiveSql() const;

private:
    Database& m_db;
    QStringList m_sql;
    QVariantMap m_params;
    std::vector<FieldDef> m_persistent;
    std::vector<int> m_columnOfField; // persistent field -> result column
    std::vector<std::vector<QVariant>> m_rows;
    bool m_open = false;
};

} // namespace db
