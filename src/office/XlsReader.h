#pragma once

#include "office/ReadLimits.h"
#include "office/Workbook.h"

#include <QString>

namespace office {

/// Reads a binary Excel workbook (.xls, BIFF5 and BIFF8) with an own bounds-checked walk over
/// its compound file and records: worksheets in tab order (chart sheets left out), text of
/// the shared string table and of label cells in the workbook's code page, numbers, dates by
/// their number format in either date system, booleans, error values as text and the cached
/// results of formulas.
class XlsReader final
{
public:
    /// Reads the whole workbook. Throws core::Error with a Turkish message when the file is
    /// no readable workbook (damaged, truncated, password-protected) or exceeds `limits`.
    static Workbook read(const QString& path, const ReadLimits& limits = ReadLimits());
};

} // namespace office
