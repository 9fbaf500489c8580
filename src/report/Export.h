#pragma once

#include "report/PageModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace report {

// Exports of a prepared report. Every file is written to a temporary name and renamed into
// place, so a failed export never leaves a broken file over a good one. Failures throw
// core::Error with a Turkish message.

/// PDF at 1200 dpi, each page in its own size and orientation, fonts embedded.
void exportPdf(const PreparedReport& report, const QString& path);

/// One image per page: "name.png" for a single page, else "name_1.png", "name_2.png" ...
/// @p format is "png", "jpg"/"jpeg", "bmp" or "tif"/"tiff". Returns the files written.
QStringList exportImages(const PreparedReport& report, const QString& path, const QString& format, double dpi = 150);

/// Text items clustered by y into rows and by x into columns, as a worksheet.
void exportXlsx(const PreparedReport& report, const QString& path);
/// The same clustering as CSV: ";" separated, RFC quoting, UTF-8 with a byte order mark.
void exportCsv(const PreparedReport& report, const QString& path);
QByteArray csvBytes(const PreparedReport& report);

/// Each page an absolutely positioned block; texts keep their spaces; pictures inline.
void exportHtml(const PreparedReport& report, const QString& path);
QByteArray htmlBytes(const PreparedReport& report);

/// A character grid per page; pages separated by form feeds.
void exportText(const PreparedReport& report, const QString& path);
QString plainTextOf(const PreparedReport& report);

/// The table the XLSX and CSV exports share: rows of cells.
QList<QStringList> tableOf(const PreparedReport& report);

/// Writes @p bytes to @p path through a temporary file (used by the exports).
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace report
