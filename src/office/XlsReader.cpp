#include "office/XlsReader.h"

#include "office/BiffScan.h"
#include "office/CompoundFile.h"
#include "office/ReadErrors.h"

#include <QFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace office {

// libfreexl 1.0.6 cannot serve here: it reads formula cells as empty, gives no boolean or
// error cells, turns elapsed times into a time of day, lists chart sheets as worksheets,
// finds no sheet in BIFF5 files, some BIFF8 files and a stream named "WORKBOOK", and, worst,
// crashes on damaged files (out-of-bounds reads in freexl_open, found by seeded byte
// changes under the address sanitizer) even when their structure looks sound. The walk
// checks every offset against the buffer.
Workbook XlsReader::read(const QString& path, const ReadLimits& limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw fileOpenError(path, f.errorString());
    if (f.size() > limits.maxFileSize)
        throw tooLargeWorkbookError(path, u"%1 MB'tan büyük"_s.arg(limits.maxFileSize >> 20));
    const CompoundFile file(f.readAll());
    f.close();
    // A password-protected .xlsx is a compound file holding the encrypted package.
    if (file.stream({u"EncryptionInfo"_s}) && file.stream({u"EncryptedPackage"_s}))
        throw protectedWorkbookError(path);
    const std::optional<QByteArray> stream = file.stream({u"Workbook"_s, u"Book"_s});
    if (!stream)
        throw corruptWorkbookError(path, u"içinde çalışma kitabı yok"_s);
    const BiffScan scan = BiffScan::scan(*stream, limits.maxCells);
    if (scan.encrypted)
        throw protectedWorkbookError(path);
    if (scan.tooManyCells)
        throw tooLargeWorkbookError(path, u"%1 hücreden fazla"_s.arg(limits.maxCells));
    if (!scan.valid)
        throw corruptWorkbookError(path, u"kayıtlar bozuk ya da eksik"_s);
    Workbook wb;
    for (const BiffScan::SheetCells& found : scan.sheets) {
        if (!found.isWorksheet)
            continue;
        Sheet& sheet = wb.addSheet(found.name);
        for (const BiffScan::Found& c : found.cells)
            sheet.setCell(int(c.key >> 16), int(c.key & 0xFFFF), c.cell);
    }
    return wb;
}

} // namespace office
