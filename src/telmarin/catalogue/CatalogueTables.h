#pragma once

#include <QString>

#include <vector>

namespace telmarin {

/// One column copied from the remote catalogue into the local copy.
struct ColumnCopy
{
    QString local;
    QString remote;
    /// Characters kept; 0: the local field's size.
    int maxChars = 0;
};

/// One remote table and the local table that holds its copy.
struct TableCopy
{
    QString localTable;
    /// Exactly as the server spells it (table names are case-sensitive there).
    QString remoteTable;
    /// Shown while the table is copied ("\r" is a line break).
    QString status;
    std::vector<ColumnCopy> columns;
};

/// The dealer list and the three lookup tables, in the order the download replaces them.
const std::vector<TableCopy>& lookupTableCopies();
/// The book list.
const TableCopy& bookTableCopy();

/// Index of a column of bookTableCopy() by its local name; -1 when unknown.
int bookColumn(const QString& localName);

} // namespace telmarin
