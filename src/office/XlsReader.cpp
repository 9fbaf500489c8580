#include "office/XlsReader.h"

#include "office/BiffScan.h"
#include "office/CompoundFile.h"
#include "office/ReadErrors.h"

#include <freexl.h>

#include <QFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace office {
namespace {

QString freexlMessage(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return u"dosya bulunamadı"_s;
    case FREEXL_INSUFFICIENT_MEMORY: return u"bellek yetmedi"_s;
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return u"dosya başlığı geçersiz"_s;
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR: return u"dosya eksik ya da okunamıyor"_s;
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY: return u"dosya yapısı bozuk"_s;
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return u"içinde çalışma kitabı yok ya da şifreli"_s;
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return u"metin tablosu bozuk"_s;
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return u"karakter kümesi okunamıyor"_s;
    case FREEXL_ILLEGAL_RK_VALUE: return u"sayı kaydı bozuk"_s;
    case FREEXL_CRAFTED_FILE: return u"dosya ağır biçimde bozuk"_s;
    default: return u"hata %1"_s.arg(code);
    }
}

struct Handle
{
    const void* h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};

Workbook readWithFreexl(const QString& path, const ReadLimits& limits)
{
    Handle handle;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle.h);
    if (rc != FREEXL_OK) {
        if (rc == FREEXL_FILE_NOT_FOUND)
            throw fileOpenError(path, freexlMessage(rc));
        throw corruptWorkbookError(path, freexlMessage(rc));
    }
    unsigned int password = 0;
    if (freexl_get_info(handle.h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        throw protectedWorkbookError(path);
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        throw corruptWorkbookError(path, u"sayfa listesi okunamadı"_s);

    Workbook wb;
    qint64 cells = 0;
    for (unsigned int s = 0; s < sheetCount; ++s) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle.h, static_cast<unsigned short>(s), &name) != FREEXL_OK)
            throw corruptWorkbookError(path, u"sayfa adı okunamadı"_s);
        Sheet& sheet = wb.addSheet(name ? QString::fromUtf8(name) : QString());
        int r = freexl_select_active_worksheet(handle.h, static_cast<unsigned short>(s));
        if (r != FREEXL_OK)
            throw corruptWorkbookError(path, freexlMessage(r));
        unsigned int rows = 0;
        unsigned short cols = 0;
        r = freexl_worksheet_dimensions(handle.h, &rows, &cols);
        if (r != FREEXL_OK)
            throw corruptWorkbookError(path, freexlMessage(r));
        // The counts are row and column counts; the format has at most 65536 x 256.
        if (rows > 65536 || cols > 256)
            throw corruptWorkbookError(path, u"sayfa boyutları geçersiz"_s);
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short col = 0; col < cols; ++col) {
                FreeXL_CellValue v;
                r = freexl_get_cell_value(handle.h, row, col, &v);
                if (r != FREEXL_OK)
                    throw corruptWorkbookError(path, freexlMessage(r));
                Cell cell;
                switch (v.type) {
                case FREEXL_CELL_INT: cell = Cell::fromNumber(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: cell = Cell::fromNumber(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell = Cell::fromText(v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString());
                    break;
                case FREEXL_CELL_DATE:
                    cell = Cell::fromDate(QDate::fromString(QString::fromLatin1(v.value.text_value), u"yyyy-MM-dd"_s));
                    break;
                case FREEXL_CELL_DATETIME: {
                    const QDateTime dt = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                               u"yyyy-MM-dd HH:mm:ss"_s);
                    cell = Cell::fromDate(dt.date(), dt.time() == QTime(0, 0) ? QTime() : dt.time());
                    break;
                }
                case FREEXL_CELL_TIME:
                    cell = Cell::fromDate(QDate(), QTime::fromString(QString::fromLatin1(v.value.text_value),
                                                                     u"HH:mm:ss"_s));
                    break;
                default: continue;
                }
                if (cell.type == Cell::Type::Text && cell.text.isEmpty())
                    continue;
                if (++cells > limits.maxCells)
                    throw tooLargeWorkbookError(path, u"%1 hücreden fazla"_s.arg(limits.maxCells));
                sheet.setCell(int(row), int(col), cell);
            }
        }
    }
    return wb;
}

} // namespace

// libfreexl 1.0.6 reads formula cells as empty, gives no boolean or error cells, shows
// elapsed times as a time of day, lists chart sheets as worksheets and cannot read BIFF5
// files, some BIFF8 files and a stream named "WORKBOOK". An own walk over the records adds
// what it misses, and reads the whole file where libfreexl finds no sheet at all.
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
    const BiffScan scan = stream ? BiffScan::scan(*stream, limits.maxCells) : BiffScan();
    if (scan.encrypted)
        throw protectedWorkbookError(path);
    if (scan.tooManyCells)
        throw tooLargeWorkbookError(path, u"%1 hücreden fazla"_s.arg(limits.maxCells));
    const bool scanUsable = scan.valid && !scan.sheets.isEmpty();

    // libfreexl 1.0.6 crashes on some damaged files: it only sees files whose compound
    // structure and records the walk found sound.
    if (!scan.valid)
        throw corruptWorkbookError(path, stream ? u"kayıtlar bozuk"_s : u"çalışma kitabı akışı yok"_s);
    Workbook wb;
    try {
        wb = readWithFreexl(path, limits);
    } catch (const core::Error&) {
        if (!scanUsable)
            throw;
    }
    const bool fromScan = wb.sheetCount() == 0 && scanUsable;
    if (fromScan)
        wb = Workbook();
    else if (!scanUsable || scan.sheets.size() != wb.sheetCount())
        return wb; // the two disagree on the sheets: keep what libfreexl read
    qint64 cells = 0;
    for (const Sheet& s : wb.sheets())
        cells += s.cellCount();
    for (qsizetype i = scan.sheets.size() - 1; i >= 0; --i) {
        const BiffScan::SheetCells& found = scan.sheets[i];
        if (!found.isWorksheet) {
            if (!fromScan)
                wb.sheets().removeAt(i);
            continue;
        }
        if (fromScan)
            wb.sheets().prepend(Sheet(found.name));
        Sheet& sheet = fromScan ? wb.sheets().first() : wb.sheets()[i];
        for (const BiffScan::Found& c : found.cells) {
            if (!fromScan && !c.missedByFreexl)
                continue;
            if (++cells > limits.maxCells)
                throw tooLargeWorkbookError(path, u"%1 hücreden fazla"_s.arg(limits.maxCells));
            sheet.setCell(int(c.key >> 16), int(c.key & 0xFFFF), c.cell);
        }
    }
    return wb;
}

} // namespace office
