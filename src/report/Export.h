#pragma once

#include "report/PageBuilder.h"
#include "report/PageModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace report {

// Exports of a prepared report. Every file is written to a temporary name and renamed into
// place, so a failed export never leaves a broken file over a good one. Failures throw
// core::Error with a Turkish message.

/// A PDF written page by page (each in its own size and orientation, fonts embedded) into a
/// temporary file that commit() moves into place.
class PdfFile final
{
public:
    PdfFile(const QString& path, const QString& title);
    ~PdfFile(); // without commit() the target is left as it was
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;
    void add(const PreparedPage& page);
    void commit();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// The prepared pages as a PDF (see PdfFile).
void exportPdf(const PreparedReport& report, const QString& path);
/// Lays @p report out and paints every page into the PDF as soon as it is laid out, so memory
/// stays flat however many rows there are. Returns the outcome without pages.
PreparedReport exportPdf(const Report& report, const DataBindings& data, const QString& path,
                         PrepareOptions options = {});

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
