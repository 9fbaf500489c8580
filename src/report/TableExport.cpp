/*
 * Turns the positioned texts of a prepared report into a grid and writes it as CSV or XLSX.
 * tableOf clusters left edges across all pages into columns and groups tops on each page into
 * rows. csvBytes and exportXlsx both build their output from its rows.
 */
#include "report/Export.h"

#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace report {

namespace {

constexpr double kRowTolerance = 1.5;    // mm: texts whose tops are this close share a row
constexpr double kColumnTolerance = 2.0; // mm: left edges this close share a column

// One non-blank text with its page and its top-left corner.
struct Placed
{
    int page;
    double top;
    double left;
    QString text;
};

} // namespace

QList<QStringList> tableOf(const PreparedReport& report)
{
    QList<Placed> items;
    QList<double> lefts;
    for (int p = 0; p < report.countPages(); ++p)
        for (const PageItem& it : report.pageAt(p).items)
            if (it.kind == PageItem::Kind::Text && !it.text.trimmed().isEmpty()) {
                items.append(Placed{p, it.rect.top(), it.rect.left(), it.text});
                lefts.append(it.rect.left());
            }
    std::sort(lefts.begin(), lefts.end());
    QList<double> columns; // left edge of each column cluster
    // A left edge starts a new column only when it is more than 2 mm past the column's first edge:
    // lefts 20, 21.5 and 23 give columns at 20 and 23.
    for (double x : lefts)
        if (columns.isEmpty() || x - columns.last() > kColumnTolerance)
            columns.append(x);
    // Picks the last column whose edge is at most x + 2 mm; an x left of every column falls into
    // column 0.
    auto columnOf = [&](double x) {
        int best = 0;
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c] <= x + kColumnTolerance)
                best = c;
        return best;
    };
    // The sort is stable, so texts with equal tops keep their page order.
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        return a.page != b.page ? a.page < b.page : a.top < b.top;
    });
    QList<QStringList> rows;
    int rowPage = -1;
    double rowTop = 0;
    QList<Placed> current;
    auto flush = [&] {
        if (current.isEmpty())
            return;
        QStringList cells(columns.size());
        // Texts falling into one column are joined with a space, from left to right.
        std::sort(current.begin(), current.end(), [](const Placed& a, const Placed& b) { return a.left < b.left; });
        for (const Placed& c : current) {
            QString& cell = cells[columnOf(c.left)];
            cell = cell.isEmpty() ? c.text : cell + u' ' + c.text;
        }
        // Trailing empty cells are dropped, so rows can differ in length.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows.append(cells);
        current.clear();
    };
    for (const Placed& it : items) {
        // Compared with the row's first top, not the previous text's: tops 10.0, 11.0 and 12.0
        // give rows {10.0, 11.0} and {12.0}.
        if (it.page != rowPage || it.top - rowTop > kRowTolerance) {
            flush();
            rowPage = it.page;
            rowTop = it.top;
        }
        current.append(it);
    }
    flush();
    return rows;
}

QByteArray csvBytes(const PreparedReport& report)
{
    QString out;
    for (const QStringList& row : tableOf(report)) {
        QStringList cells;
        for (QString cell : row) {
            cell.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            // The separator is a semicolon; cells containing it, a quote or a line break are
            // quoted, with inner quotes doubled.
            if (cell.contains(u';') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
                cell.replace(QLatin1String("\""), QLatin1String("\"\""));
                cell = u'"' + cell + u'"';
            }
            cells.append(cell);
        }
        out += cells.join(u';') + QLatin1String("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8(); // BOM: spreadsheet programs then read UTF-8
}

void exportCsv(const PreparedReport& report, const QString& path)
{
    writeFileAtomically(path, csvBytes(report));
}

void exportXlsx(const PreparedReport& report, const QString& path)
{
    // The workbook is written to a temporary file beside the target and renamed over it only after
    // it closes without error, so a failed export leaves the target as it was.
    const QString tmp = path + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".tmp");
    const QByteArray tmpName = QFile::encodeName(tmp);
    lxw_workbook_options options{};
    // Rows are written in increasing order, which this mode requires.
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written, top to bottom
    lxw_workbook* workbook = workbook_new_opt(tmpName.constData(), &options);
    if (!workbook)
        throw core::Error(QStringLiteral("Excel dosyası oluşturulamadı: %1").arg(QDir::toNativeSeparators(path)));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Rapor");
    static const QRegularExpression plainNumber(QStringLiteral("^-?\\d{1,15}(\\.\\d+)?$"));
    const QList<QStringList> rows = tableOf(report);
    QList<int> widths;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& cell = rows[r][c];
            if (cell.isEmpty())
                continue;
            while (widths.size() <= c)
                widths.append(8);
            // Widths start at 8 and grow to the cell length plus 2, capped at 60: a 12-character
            // cell gives 14.
            widths[c] = qMin(60, qMax(widths[c], int(cell.size()) + 2));
            // Integers with a leading zero, such as "0123", stay strings so the zero is kept,
            // while "0" and "0.5" become numbers.
            if (plainNumber.match(cell).hasMatch() && !(cell.size() > 1 && cell.startsWith(u'0') && !cell.contains(u'.')))
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell.toUtf8().constData(), nullptr);
        }
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    // Closing the workbook is what writes the file, and it frees the workbook either way.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        QFile::remove(tmp);
        throw core::Error(QStringLiteral("Excel dosyası yazılamadı: %1 (%2)")
                              .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(result))));
    }
    if (std::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tmp);
        throw core::Error(QStringLiteral("Excel dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
    }
}

} // namespace report
