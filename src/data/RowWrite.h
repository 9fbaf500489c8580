#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace db {

class Database;
class Table;

/// Field name and value pairs of one row, in the order they are written.
using FieldValues = std::vector<std::pair<QString, QVariant>>;

/// Writes `values` into the row `rowId` of the table (only those fields change), or appends a new row when
/// `rowId` is empty, in one transaction; each value is converted and cut as its field stores it. The table
/// component must be in browse state; it is refreshed and put on the row afterwards (when its filter shows it).
/// Returns the row's id. Throws core::Error on a database error, with nothing written.
qint64 writeRow(Table& table, std::optional<qint64> rowId, const FieldValues& values);

/// The values of `columns` in the row `rowId` of the database table `tableName`, in that order; empty when
/// there is no such row. Throws core::Error.
std::vector<QVariant> readRow(Database& database, const QString& tableName, qint64 rowId,
                              const QStringList& columns);

/// The number of the current student of `students`, when the number read from a sheet is that student's:
/// a result is only ever written for the student the sheet names. Throws core::Error "Öncelikle Öğrenci
/// Seçiniz." when no student is current, and a message quoting what was read when it is no whole number or
/// another student's number.
qint64 sheetStudentNumber(const Table& students, const QString& numberRead);

} // namespace db
