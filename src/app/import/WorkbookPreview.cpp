#include "app/import/WorkbookPreview.h"

#include "office/Workbook.h"

#include <QHeaderView>

namespace app {

WorkbookPreview::WorkbookPreview(QWidget* parent) : QTableWidget(Rows, Columns, parent)
{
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

void WorkbookPreview::clearCells()
{
    clearContents();
}

void WorkbookPreview::showSheet(const office::Sheet& sheet)
{
    setUpdatesEnabled(false);
    clearContents();
    sheet.forEachCell([this](int row, int col, const office::Cell& cell) {
        if (row < Rows && col < Columns)
            setItem(row, col, new QTableWidgetItem(cell.displayText()));
    });
    setUpdatesEnabled(true);
}

QString WorkbookPreview::textAt(int row, int col) const
{
    const QTableWidgetItem* it = item(row - 1, col - 1);
    return it ? it->text() : QString();
}

} // namespace app
