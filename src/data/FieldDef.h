#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace db {

/// Field types of the tables: String(n) is text of at most n characters (cut silently),
/// AutoInc an INTEGER PRIMARY KEY AUTOINCREMENT, Date stored as ISO "yyyy-MM-dd" text.
enum class FType
{
    String,
    Integer,
    Smallint,
    AutoInc,
    Float,
    Currency,
    Date,
    Blob
};

struct FieldDef
{
    QString name;
    FType type = FType::String;
    int size = 0;         // characters, String only
    QString label;        // grid caption; the name when empty
    bool visible = false; // shown in grids
    int width = 0;        // display width in characters, 0 = default
};

struct IndexDef
{
    QString name; // per-table name as the windows use it ("IDXNO")
    QStringList fields;
    bool unique = false;
};

struct TableDef
{
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    /// Rows a new database starts with (read-only preset tables), one value per field in order.
    std::vector<std::vector<QVariant>> presetRows;
};

// Short constructors that keep the table catalogue readable.
inline FieldDef stringField(const QString& name, int size, const QString& label = {}, bool visible = false,
                            int width = 0)
{
    return {name, FType::String, size, label, visible, width};
}
inline FieldDef typedField(const QString& name, FType type, const QString& label = {}, bool visible = false,
                           int width = 0)
{
    return {name, type, 0, label, visible, width};
}

} // namespace db
