#pragma once

#include "office/Workbook.h"

#include <QByteArray>
#include <QList>

namespace office {

/// A walk over the records of an .xls workbook stream (BIFF5 and BIFF8): the kind and name
/// of each sheet and every cell with a value (formulas by their cached result; numbers shown
/// with an elapsed-time format such as [h]:mm stay numbers).
struct BiffScan
{
    struct Found
    {
        quint32 key; // row << 16 | col
        Cell cell;
    };
    struct SheetCells
    {
        QString name;
        bool isWorksheet = true;
        QList<Found> cells;
    };
    QList<SheetCells> sheets; // in the order of the sheet records
    bool valid = false;

    /// Walks `stream` (the workbook stream of a compound file). Any damage ends the walk and
    /// leaves `valid` false; nothing is read outside the buffer. At most `maxCells` cells are
    /// kept; beyond them `tooManyCells` is set.
    static BiffScan scan(const QByteArray& stream, qint64 maxCells);
    bool tooManyCells = false;
    bool encrypted = false; // a FILEPASS record: the cells cannot be read
};

} // namespace office
