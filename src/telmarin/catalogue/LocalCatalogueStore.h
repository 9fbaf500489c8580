#pragma once

#include "telmarin/catalogue/CatalogueTables.h"
#include "telmarin/catalogue/RemoteCatalogue.h"

namespace db {
class Database;
}

namespace telmarin {

/// Writes the remote catalogue into the local tables of Telmarin's database. Values are stored
/// as text cut to the local field sizes; `Fiyat` as a number (NULL stays NULL).
class LocalCatalogueStore final
{
public:
    explicit LocalCatalogueStore(db::Database& database);

    /// Replaces every row of the table by the remote rows in one transaction; on any error
    /// nothing changes and core::Error is thrown.
    void replaceTable(const TableCopy& table, const RemoteTable& rows);

    enum class BookStored
    {
        Added,
        Updated
    };
    /// Updates the local book whose `Urun_Kod` equals the row's (exactly, case-sensitive, over the
    /// whole table whatever filter a window holds), or appends it. Columns the download does not
    /// copy keep their values. Throws core::Error on a database error.
    BookStored storeBook(const std::vector<QVariant>& remoteBook);

    /// True when a local book has exactly this code.
    bool hasBook(const QString& code);

private:
    int fieldSize(const QString& table, const QString& field) const;
    QVariant localValue(const QString& table, const ColumnCopy& column, const QVariant& remote) const;

    db::Database& m_db;
};

} // namespace telmarin
