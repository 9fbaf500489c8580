#pragma once

#include "data/Database.h"
#include "data/FieldDef.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Dataset;
class Field;
class Query;
class Table;

/// Base of a programme's data module: owns the Database, the table and query components and a
/// registry resolving component names ("Togrenci", "Query1") and data-source names
/// ("DTOgrenci", "DQSUBE") to datasets, ASCII case-insensitively.
class DataModule : public QObject
{
    Q_OBJECT
public:
    /// How open() reacts to a table that fails to open.
    enum class OpenDiscipline
    {
        StopAtFirstFailure, // exam programmes: report the error, leave later tables closed
        GuardEachTable      // book programme: report each failure, go on with the next table
    };

    struct OpenFailure
    {
        QString component; // empty when the database itself failed
        QString message;   // what was reported
        QString detail;    // the error's own text
    };

    /// One table to open and the message that reports its failure (empty: the error's own text).
    struct OpenStep
    {
        QString component;
        QString message;
    };

    /// `fileName` is the database file inside the data folder ("dorvika.sqlite").
    explicit DataModule(const QString& fileName, QObject* parent = nullptr);
    ~DataModule() override;

    Database& database() { return m_db; }
    const QString& fileName() const { return m_fileName; }

    /// Creates a table component owned by the module; `indexName` is set at creation.
    Table& addTable(const QString& componentName, const TableDef& def, const QString& indexName = {});
    /// Creates a query component owned by the module with its initial text.
    Query& addQuery(const QString& componentName, const QString& sql = {},
                    const std::vector<FieldDef>& persistentFields = {});
    /// Registers a data-source name for a component ("DTOgrenci" -> "Togrenci").
    void addSource(const QString& sourceName, const QString& componentName);
    /// Tables the file must hold although no component opens them.
    void addExtraTable(const TableDef& def);
    void setMigrations(std::vector<Migration> migrations);

    /// Component or data-source name -> dataset; nullptr when unknown.
    Dataset* dataset(const QString& name) const;
    Table* table(const QString& name) const;
    Query* query(const QString& name) const;
    /// Throwing forms: core::Error naming the missing component.
    Table& tableRef(const QString& name) const;
    Query& queryRef(const QString& name) const;
    QStringList componentNames() const;
    /// A persistent field by its component name: "TogrenciOgrNo" -> Togrenci.field("OgrNo");
    /// nullptr when no component and field make up the name.
    Field* persistentField(const QString& name) const;

    /// Opens the database in `dataDir` (creating folder, file and tables when missing), then the
    /// tables in `order` (component names). Each failure is passed to `report` (the standard error
    /// box) and returned. A failure of the database itself stops everything.
    std::vector<OpenFailure> open(const QString& dataDir, const QStringList& order, OpenDiscipline discipline,
                                  const std::function<void(const QString& message)>& report = {});
    /// The same with a message of its own for each table and for the database, each followed by the error's
    /// text (file and reason). Under GuardEachTable a database that fails to open is reported and then every
    /// table reports its own message too.
    std::vector<OpenFailure> open(const QString& dataDir, const std::vector<OpenStep>& steps,
                                  OpenDiscipline discipline,
                                  const std::function<void(const QString& message)>& report,
                                  const QString& databaseMessage);
    /// Closes every component and the database.
    void close();

    /// Empty when every named component is open; otherwise the Turkish text that refuses a
    /// window on them, naming the database file (after a failed open).
    QString notOpenMessage(const QStringList& components) const;

private:
    Database m_db;
    QString m_fileName;
    QString m_dataDir;
    std::vector<std::unique_ptr<Dataset>> m_owned;
    QHash<QString, Dataset*> m_byName; // folded name -> dataset
    std::vector<TableDef> m_extraTables;
    std::vector<Migration> m_migrations;
};

} // namespace db
