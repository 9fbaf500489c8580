/*
 * Reads a chosen workbook and shows one sheet's cell texts in a read-only grid whose row and
 * column labels are the 1-based numbers typed into the import boxes. showFile reads the file and
 * passes the chosen sheet to showSheet, which fills the grid; textAt reads the grid back by those
 * labels. m_shownFile keeps one file name from being read twice in a row.
 */
#include "app/import/WorkbookPreview.h"

#include "office/Workbook.h"
#include "office/WorkbookReader.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QHeaderView>

namespace app {

WorkbookPreview::WorkbookPreview(QWidget* parent) : QTableWidget(Rows, Columns, parent)
{
    // The preview only shows cells, so in-place editing is turned off.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList rowLabels;
    for (int r = 1; r <= Rows; ++r)
        rowLabels << QString::number(r);
    QStringList colLabels;
    for (int c = 1; c <= Columns; ++c)
        colLabels << QString::number(c);
    setVerticalHeaderLabels(rowLabels);
    setHorizontalHeaderLabels(colLabels);
    horizontalHeader()->setDefaultSectionSize(80);
    verticalHeader()->setDefaultSectionSize(20);
}

QString chooseWorkbookFile(QWidget* parent)
{
    return platform::FileDialog::openFileName(parent, QString(),
                                              QStringLiteral("Excel Dosyası (*.xls *.XLS *.xlsx *.XLSX)"));
}

void WorkbookPreview::showFile(const QString& path, const QString& sheetText)
{
    // m_shownFile is set before the read, so a file whose read failed is not read again, and its
    // error not shown again, until another name comes in between.
    if (path.isEmpty() || path == m_shownFile)
        return;
    m_shownFile = path;
    clearCells();
    platform::guarded(window(), [&] {
        const office::Workbook workbook = office::readWorkbook(path);
        bool ok = false;
        // The box is 1-based: "2" gives index 1, the second sheet; a text that is no number, such
        // as "x", falls back to index 0.
        const int sheet = sheetText.trimmed().toInt(&ok) - 1;
        showSheet(workbook.sheet(ok ? sheet : 0));
    });
}

void WorkbookPreview::clearCells()
{
    clearContents();
}

void WorkbookPreview::showSheet(const office::Sheet& sheet)
{
    // Repainting is held off while cells are added one by one and turned back on at the end.
    setUpdatesEnabled(false);
    clearContents();
    sheet.forEachCell([this](int row, int col, const office::Cell& cell) {
        // Cells at a 0-based row of 999 or more or a column of 31 or more have no grid cell and
        // are dropped.
        if (row < Rows && col < Columns)
            setItem(row, col, new QTableWidgetItem(cell.displayText()));
    });
    setUpdatesEnabled(true);
}

QString WorkbookPreview::textAt(int row, int col) const
{
    // The labels are 1-based and the items 0-based: textAt(1, 1) reads item (0, 0), sheet row 1
    // column A.
    const QTableWidgetItem* it = item(row - 1, col - 1);
    return it ? it->text() : QString();
}

} // namespace app
