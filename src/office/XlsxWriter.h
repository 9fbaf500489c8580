#pragma once

#include "office/Workbook.h"

#include <QDate>
#include <QString>

#include <memory>

namespace office {

/// Writes an .xlsx workbook through libxlsxwriter into a temporary file beside the target,
/// renamed into place only when the workbook closed without error, so an earlier good file
/// is never replaced by a broken one. Text is always written as text: a value starting with
/// "=" stays a string and leading zeros survive. Numbers keep 16 significant digits (the
/// library's own precision). Rows and columns are 0-based.
class XlsxWriter final
{
public:
    enum class RowOrder {
        /// Rows are written top to bottom, sheet after sheet: each finished row goes straight
        /// to disk, so memory stays flat however many rows there are. Writing into a row
        /// above the current one throws core::Error.
        InOrder,
        /// Cells in any order, all kept in memory until close().
        Any,
    };

    /// Prepares to write `path`. Throws core::Error when the temporary file cannot be made.
    explicit XlsxWriter(const QString& path, RowOrder order = RowOrder::InOrder);
    ~XlsxWriter(); // an unfinished workbook is discarded, the target left as it was
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    /// Adds a sheet and makes it the one written to; returns its 0-based index. Throws
    /// core::Error for a name the format refuses (longer than 31 characters, []:*?/\, twice).
    int addSheet(const QString& name);

    void writeText(int row, int col, const QString& text);
    void writeNumber(int row, int col, double value);    // not finite: left empty
    void writeDate(int row, int col, const QDate& date); // shown as dd.mm.yyyy
    void writeDateTime(int row, int col, const QDate& date, const QTime& time);
    void writeBool(int row, int col, bool value);
    /// Writes a cell of the model by its type.
    void write(int row, int col, const Cell& cell);

    /// Finishes the workbook and moves it into place. Throws core::Error with the library's
    /// reason when writing failed; the target is then untouched.
    void close();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// Writes every sheet of `workbook` to `path` (see XlsxWriter).
void writeWorkbook(const Workbook& workbook, const QString& path);

} // namespace office
