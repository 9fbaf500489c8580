#pragma once

#include "data/FieldDef.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

class Database;
namespace detail {
class Statement;
}

/// One ordered schema step. Steps run, in version order, for every version above the stored
/// one, all in one transaction; a new database starts at the highest version without running them.
struct Migration
{
    int version = 0;
    QString description;
    std::function<void(Database&)> apply;
};

/// Named parameters of a statement (":name" -> value). A null QVariant binds NULL, QDate binds
/// ISO text, bool and integers bind INTEGER, double binds REAL, QByteArray binds a BLOB.
using Params = QVariantMap;

/// One SQLite database file of a programme. Opening creates the folder, the file and every
/// missing table (with its indexes and preset rows) and runs pending migrations; each table's
/// columns are checked against its definition when the table is prepared (a table component does
/// that when it opens), so one damaged table leaves the others usable.
class Database final
{
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Opens <dataDir>/<fileName> (creating both when missing) for the given tables.
    /// Throws core::Error with a Turkish text when the folder or file cannot be created or read,
    /// or when a migration fails (nothing of it kept).
    void open(const QString& dataDir, const QString& fileName, const std::vector<TableDef>& tables,
              const std::vector<Migration>& migrations = {});
    void close();
    bool isOpen() const;
    QString filePath() const;

    /// True when the table exists in the file (ASCII case-insensitive).
    bool hasTable(const QString& name) const;
    /// The definition given to open() for a table (ASCII case-insensitive), or nullptr.
    const TableDef* tableDef(const QString& name) const;
    /// The SQLite name of a per-table index ("Ogrenci", "IDXNO" -> "Ogrenci__IDXNO"); empty when unknown.
    QString sqlIndexName(const QString& table, const QString& index) const;
    /// Checks that the table's columns match its definition and creates its missing indexes; done
    /// once per opening of the file. Throws core::Error naming the missing and extra columns.
    void prepareTable(const TableDef& def);
    /// Schema version stored in the file (0 before any migration).
    int schemaVersion() const;

    /// Runs one statement with named parameters; returns the number of changed rows.
    /// Throws core::Error with the engine's text on failure.
    int execSql(const QString& sql, const Params& params = {});
    qint64 lastInsertRowId() const;

    /// RAII transaction: rolls back unless commit() ran. Nested use joins the outer transaction
    /// through a savepoint, so an inner failure undoes only the inner part.
    class Transaction final
    {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(Transaction&& other) noexcept;
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        Transaction& operator=(Transaction&&) = delete;
        void commit();

    private:
        Database* m_db;
        QString m_savepoint;
        bool m_done = false;
    };
    Transaction transaction();

    /// How long a statement waits, retrying, while another connection writes (5 s); after that
    /// the error says the database is in use ("kullanımda").
    void setBusyTimeout(int ms);

    /// The raw handle, for the layer's own statements.
    sqlite3* handle() const;
    /// Bumped whenever any row of the file may have changed through this connection;
    /// cursors use it to notice SQL writes made by others.
    quint64 changeCounter() const;
    void noteChange();

private:
    void createTable(const TableDef& def);
    void checkColumns(const TableDef& def);
    void runMigrations(const std::vector<Migration>& migrations, bool fresh);

    sqlite3* m_handle = nullptr;
    QString m_filePath;
    std::vector<TableDef> m_tables;
    QSet<QString> m_preparedTables; // folded names
    int m_busyTimeoutMs = 5000;
    int m_transactionDepth = 0;
    int m_savepointSerial = 0;
    quint64 m_changes = 0;
};

/// A statement compiled once and run many times with new parameters (an UPDATE per row of a
/// long list). Lives no longer than its database.
class PreparedStatement final
{
public:
    /// Throws core::Error with the engine's text when the SQL does not compile.
    PreparedStatement(Database& database, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    /// Runs the statement with `params` (as Database::execSql); returns the number of changed rows.
    int exec(const Params& params);

private:
    Database& m_database;
    std::unique_ptr<detail::Statement> m_statement;
};

/// ASCII-only case folding for table and field names (never Turkish-locale lower-casing).
QString foldName(QStringView name);
/// ASCII case-insensitive comparison of two names.
bool sameName(QStringView a, QStringView b);

} // namespace db
