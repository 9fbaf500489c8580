#pragma once

#include "office/ReadLimits.h"
#include "office/Workbook.h"

#include <QString>

namespace office {

/// Reads an Office Open XML workbook (.xlsx, .xlsm; transitional and strict): worksheets in
/// tab order (chart sheets left out), shared and inline strings (rich text runs joined, phonetic runs left
/// out), numbers, dates by their number format in either date system, booleans, error values as text and the
/// cached values of formulas.
class XlsxReader final
{
public:
    /// Reads the whole workbook. Throws core::Error with a Turkish message when the file is
    /// no zip archive, lacks its workbook part, is damaged, or exceeds `limits`.
    static Workbook read(const QString& path, const ReadLimits& limits = ReadLimits());
};

} // namespace office
