#pragma once

#include "office/Workbook.h"

#include <QByteArray>
#include <QList>

namespace office {

/// What a walk over the records of an .xls workbook stream finds that libfreexl does not
/// give: the kind of each sheet, the cached results of formulas, boolean and error cells,
/// and numbers shown with an elapsed-time format (libfreexl turns those into a time of day
/// and drops the days).
struct BiffScan
{
    struct SheetCells
    {
        bool isWorksheet = true;
        QList<QPair<quint32, Cell>> cells; // key: row << 16 | col
    };
    QList<SheetCells> sheets; // in the order of the sheet records
    bool valid = false;

    /// Walks `stream` (the workbook stream of a compound file). Any damage ends the walk and
    /// leaves `valid` false; nothing is read outside the buffer.
    static BiffScan scan(const QByteArray& stream);
};

} // namespace office
