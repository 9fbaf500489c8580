#pragma once

// The layer's own thin RAII wrapper over sqlite3_stmt; not used outside src/data.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

/// Throws core::Error "<context>: <engine text>".
[[noreturn]] void throwEngine(sqlite3* handle, const QString& context);

/// Converts a value to what SQLite stores: QDate -> ISO text, bool -> 0/1, integers -> qint64.
QVariant toBindable(const QVariant& value);

class Statement final
{
public:
    Statement(sqlite3* handle, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// 1-based positional binding.
    void bind(int index, const QVariant& value);
    void bindAll(const QVariantList& values, int firstIndex = 1);
    int parameterCount() const;
    /// Name of a parameter without its ':' prefix (empty for '?').
    QString parameterName(int index) const;

    /// One step: true when a row is ready, false when done; throws on error.
    bool step();
    /// Steps to the end; returns the number of changed rows.
    int run();
    void reset();

    int columnCount() const;
    QString columnName(int col) const;
    QString declType(int col) const;
    /// The column as stored: null, qint64, double, QString or QByteArray.
    QVariant column(int col) const;
    qint64 columnInt(int col) const;

    const QString& sql() const { return m_sql; }

private:
    sqlite3* m_handle;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

/// Binds every ":name" parameter of the statement from `params` (ASCII case-insensitive names);
/// throws core::Error naming a parameter without a value.
void bindNamed(Statement& statement, const QVariantMap& params);

/// "Name" quoted as an SQL identifier.
QString quoteName(const QString& name);

} // namespace db::detail
