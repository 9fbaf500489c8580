#pragma once

#include "office/ReadLimits.h"
#include "office/Workbook.h"

#include <QString>

namespace office {

/// Reads a binary Excel workbook (.xls, BIFF5 and BIFF8) through libfreexl: worksheets in tab
/// order, text, numbers and dates; the cached results of formulas, booleans, error values
/// and elapsed times come from an own walk over the records, which libfreexl does not give.
class XlsReader final
{
public:
    /// Reads the whole workbook. Throws core::Error with a Turkish message when the file is
    /// no readable workbook (damaged, crafted, password-protected) or exceeds `limits`.
    static Workbook read(const QString& path, const ReadLimits& limits = ReadLimits());
};

} // namespace office
