#pragma once

// The layer's own thin RAII wrapper over sqlite3_stmt; not used outside src/data.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

/// What a statement was doing, in the words of an error message ("okunurken", "kayıt eklenirken" ...).
QString actionOf(const QString& sql);
/// An engine error as the user reads it: the file, the action and the cause in Turkish, with the
/// engine's own text as a detail at the end.
QString engineErrorText(int code, const QString& filePath, const QString& action, const QString& engineText);
/// True for the codes of a database held by another connection.
bool isBusy(int code);
/// Throws core::Error with engineErrorText for the connection's last error.
[[noreturn]] void throwEngine(sqlite3* handle, int code, const QString& action);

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

/// Resets a kept statement when the rows it was asked for are taken. A statement left on a row
/// holds its read transaction open; under WAL that pins an old snapshot, and the connection's
/// next write then fails as "database is locked" once another process has written.
class ResetAfterUse final
{
public:
    explicit ResetAfterUse(Statement& statement) : m_statement(statement) {}
    ~ResetAfterUse() { m_statement.reset(); }
    ResetAfterUse(const ResetAfterUse&) = delete;
    ResetAfterUse& operator=(const ResetAfterUse&) = delete;

private:
    Statement& m_statement;
};

/// Binds every ":name" parameter of the statement from `params` (ASCII case-insensitive names);
/// throws core::Error naming a parameter without a value.
void bindNamed(Statement& statement, const QVariantMap& params);

/// "Name" quoted as an SQL identifier.
QString quoteName(const QString& name);

} // namespace db::detail
