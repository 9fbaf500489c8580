#pragma once

#include "office/ReadLimits.h"
#include "office/Workbook.h"

#include <QString>

namespace office {

/// The kind of workbook a file holds, told by its first bytes and not by its name.
enum class WorkbookFormat
{
    Unknown,
    Xlsx,
    Xls
};

/// Looks at the first bytes: a zip archive ("PK\3\4") is .xlsx, a compound file
/// (D0 CF 11 E0 A1 B1 1A E1) is .xls.
WorkbookFormat detectWorkbookFormat(const QByteArray& firstBytes);

/// Reads a workbook of either format, chosen by the file's first bytes. Throws core::Error
/// with a Turkish message when the file cannot be opened, is neither format (an HTML or CSV
/// file renamed to .xls), is damaged or truncated, holds no worksheet, or exceeds `limits`.
Workbook readWorkbook(const QString& path, const ReadLimits& limits = ReadLimits());

} // namespace office
