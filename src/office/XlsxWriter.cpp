/*
 * Writes cells through libxlsxwriter into a temporary file beside the target and renames it over
 * the target only in close(), so the target is not touched until the workbook is complete. A sheet
 * must be added before cells are written, and writes go to the most recently added sheet. Dates,
 * dates with time and bare times use three formats made once in the constructor. Destruction
 * without a successful close discards the workbook and its temporary file; writeWorkbook drives
 * all of this for a whole Workbook.
 */
#include "office/XlsxWriter.h"

#include "core/Error.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace office {

// wb is null once the workbook is closed or freed; temp is empty once the file has been renamed or
// removed.
struct XlsxWriter::Private
{
    QString target;
    QString temp;
    lxw_workbook* wb = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* dateFormat = nullptr;
    lxw_format* dateTimeFormat = nullptr;
    lxw_format* timeFormat = nullptr;
    int sheetCount = 0;

    // The message names only the target's file name, not its folder.
    [[noreturn]] void fail(const QString& detail)
    {
        throw core::Error(u"\"%1\" Excel dosyası yazılamadı: %2"_s.arg(QFileInfo(target).fileName(), detail));
    }

    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(e)));
    }

    // Every cell write goes through this: the workbook must still be open and a sheet must have
    // been added.
    lxw_worksheet* current()
    {
        if (!wb)
            fail(u"çalışma kitabı kapatılmış"_s);
        if (!sheet)
            fail(u"çalışma sayfası eklenmemiş"_s);
        return sheet;
    }

    // Frees without writing and removes the temporary file; repeated calls do nothing more.
    void discard()
    {
        if (wb) {
            lxw_workbook_free(wb);
            wb = nullptr;
        }
        if (!temp.isEmpty())
            QFile::remove(temp);
        temp.clear();
    }
};

XlsxWriter::XlsxWriter(const QString& path, RowOrder order) : d(std::make_unique<Private>())
{
    d->target = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(d->target);
    // Made exclusively beside the target so the final rename stays on one file system.
    QTemporaryFile tmp(info.absolutePath() + u"/."_s + info.completeBaseName() + u"-XXXXXX.xlsx"_s);
    // The empty file must outlive tmp, because libxlsxwriter writes to that name later.
    tmp.setAutoRemove(false);
    if (!tmp.open())
        d->fail(tmp.errorString());
    d->temp = tmp.fileName();
    tmp.close();
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter writes each row out once the next row begins, so rows
    // must arrive in ascending order.
    options.constant_memory = order == RowOrder::InOrder ? LXW_TRUE : LXW_FALSE;
    d->wb = workbook_new_opt(QFile::encodeName(d->temp).constData(), &options);
    if (!d->wb) {
        // A throwing constructor runs no destructor, so the temporary file is removed here.
        QFile::remove(d->temp);
        d->fail(u"bellek yetmedi"_s);
    }
    d->dateFormat = workbook_add_format(d->wb);
    format_set_num_format(d->dateFormat, "dd.mm.yyyy");
    d->dateTimeFormat = workbook_add_format(d->wb);
    format_set_num_format(d->dateTimeFormat, "dd.mm.yyyy hh:mm:ss");
    d->timeFormat = workbook_add_format(d->wb);
    format_set_num_format(d->timeFormat, "hh:mm:ss");
}

XlsxWriter::~XlsxWriter()
{
    d->discard();
}

// Returns the new sheet's 0-based index. The name is validated first, so a rejected name gets its
// own message rather than a generic failure.
int XlsxWriter::addSheet(const QString& name)
{
    if (!d->wb)
        d->fail(u"çalışma kitabı kapatılmış"_s);
    const QByteArray utf8 = name.toUtf8();
    const lxw_error e = workbook_validate_sheet_name(d->wb, utf8.constData());
    if (e != LXW_NO_ERROR)
        throw core::Error(
            u"\"%1\" bir çalışma sayfası adı olamaz: %2"_s.arg(name, QString::fromUtf8(lxw_strerror(e))));
    d->sheet = workbook_add_worksheet(d->wb, utf8.constData());
    if (!d->sheet)
        d->fail(u"çalışma sayfası eklenemedi"_s);
    return d->sheetCount++;
}

void XlsxWriter::writeText(int row, int col, const QString& text)
{
    // worksheet_write_string never interprets the text, unlike a formula or number writer.
    d->check(worksheet_write_string(d->current(), lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(),
                                    nullptr));
}

void XlsxWriter::writeNumber(int row, int col, double value)
{
    // NaN and infinities are skipped, which leaves the cell empty.
    if (!std::isfinite(value))
        return;
    d->check(worksheet_write_number(d->current(), lxw_row_t(row), lxw_col_t(col), value, nullptr));
}

void XlsxWriter::writeDate(int row, int col, const QDate& date)
{
    writeDateTime(row, col, date, QTime());
}

void XlsxWriter::writeDateTime(int row, int col, const QDate& date, const QTime& time)
{
    lxw_worksheet* ws = d->current();
    // A bare time is stored as a fraction of a day. Example: 12:00 is 43200000 / 86400000 = 0.5
    // with the time-only format.
    if (!date.isValid()) {
        if (time.isValid())
            d->check(worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col),
                                            time.msecsSinceStartOfDay() / 86400000.0, d->timeFormat));
        return;
    }
    // Years before 1900 or after 9999 are written as text.
    if (date.year() < 1900 || date.year() > 9999) {
        // Outside the format's calendar: keep what the user would read.
        writeText(row, col, date.toString(u"dd.MM.yyyy"_s));
        return;
    }
    lxw_datetime dt = {date.year(), date.month(), date.day(), 0, 0, 0};
    if (time.isValid()) {
        dt.hour = time.hour();
        dt.min = time.minute();
        // Milliseconds become the fractional part of the seconds.
        dt.sec = time.second() + time.msec() / 1000.0;
    }
    d->check(worksheet_write_datetime(ws, lxw_row_t(row), lxw_col_t(col), &dt,
                                      time.isValid() ? d->dateTimeFormat : d->dateFormat));
}

void XlsxWriter::writeBool(int row, int col, bool value)
{
    d->check(worksheet_write_boolean(d->current(), lxw_row_t(row), lxw_col_t(col), value ? 1 : 0, nullptr));
}

// An empty cell writes nothing, so nothing overwrites what is already in the sheet.
void XlsxWriter::write(int row, int col, const Cell& cell)
{
    switch (cell.type) {
    case Cell::Type::Empty:
        return;
    case Cell::Type::Text:
        writeText(row, col, cell.text);
        return;
    case Cell::Type::Number:
        writeNumber(row, col, cell.number);
        return;
    case Cell::Type::Date:
        writeDateTime(row, col, cell.date, cell.time);
        return;
    case Cell::Type::Bool:
        writeBool(row, col, cell.boolean);
        return;
    }
}

void XlsxWriter::close()
{
    if (!d->wb)
        d->fail(u"çalışma kitabı kapatılmış"_s);
    lxw_workbook* wb = d->wb;
    // wb is cleared before workbook_close, so later calls report a closed workbook and discard()
    // does not free it again after the close.
    d->wb = nullptr;
    // The file is only written here, so every I/O failure surfaces now.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        d->discard();
        d->fail(QString::fromUtf8(lxw_strerror(e)));
    }
    // Sets the finished file to owner read/write and read for everyone else, instead of the
    // owner-only mode of a new temporary file.
    QFile::setPermissions(d->temp,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(d->temp).constData(), QFile::encodeName(d->target).constData()) != 0) {
        // errno is read before discard(), whose file removal could change it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        d->discard();
        d->fail(reason);
    }
    // Clearing temp keeps the destructor's discard() from deleting the file that now carries the
    // target's name.
    d->temp.clear();
}

void writeWorkbook(const Workbook& workbook, const QString& path)
{
    XlsxWriter w(path);
    // Sheets are written in list order, and each sheet's cells come row by row, left to right,
    // from forEachCell.
    for (const Sheet& sheet : workbook.sheets()) {
        w.addSheet(sheet.name());
        sheet.forEachCell([&](int row, int col, const Cell& cell) { w.write(row, col, cell); });
    }
    w.close();
}

} // namespace office
