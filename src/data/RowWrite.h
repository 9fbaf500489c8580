#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace db {

class Table;

/// Field name and value pairs of one row, in the order they are written.
using FieldValues = std::vector<std::pair<QString, QVariant>>;

/// Writes `values` into the row `rowId` of the table (only those fields change), or appends a new row when
/// `rowId` is empty, in one transaction; each value is converted and cut as its field stores it. The table
/// component must be in browse state; it is refreshed and put on the row afterwards (when its filter shows it).
/// Returns the row's id. Throws core::Error on a database error, with nothing written.
qint64 writeRow(Table& table, std::optional<qint64> rowId, const FieldValues& values);

} // namespace db
