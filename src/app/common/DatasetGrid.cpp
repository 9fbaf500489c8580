/*
 * Builds read-only table views over a dataset and sets their column titles apart from the data
 * model. makeDatasetGrid joins a TableModel to the view and adds a CursorSync that keeps the
 * view's row and the dataset's cursor together; a failed move is shown as a warning.
 * setColumnTitles gives the header a separate model that holds only titles, then widens columns to
 * fit them.
 */
#include "app/common/DatasetGrid.h"

#include "data/ui/TableModel.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace app {

QTableView* makeDatasetGrid(QWidget* parent, const QString& objectName, db::Dataset* dataset,
                            const QStringList& fields, db::ui::TableModel** model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    auto* m = new db::ui::TableModel(dataset, fields, grid);
    grid->setModel(m);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    auto* sync = new db::ui::CursorSync(grid, m, grid);
    QObject::connect(sync, &db::ui::CursorSync::error, grid,
                     [grid](const QString& message) { platform::MessageBox::warning(grid, message); });
    if (model)
        *model = m;
    return grid;
}

void setColumnTitles(QTableView& grid, const QStringList& titles, const QList<int>& widths)
{
    QHeaderView* header = grid.horizontalHeader();
    // The header reads its titles from this empty, title-only model while the cells still come
    // from the grid's model. The grid owns this model.
    auto* model = new QStandardItemModel(0, int(titles.size()), &grid);
    model->setHorizontalHeaderLabels(titles);
    header->setModel(model);
    for (int column = 0; column < titles.size(); ++column) {
        if (column < widths.size())
            grid.setColumnWidth(column, widths[column]);
        // The header's own measure of the title: its font, margins and sort arrow.
        const int titleWidth = header->sectionSizeHint(column);
        // Columns are only widened, never narrowed: a given width of 40 px with a 65 px title
        // becomes 65, while 120 px stays 120.
        if (grid.columnWidth(column) < titleWidth)
            grid.setColumnWidth(column, titleWidth);
    }
}

} // namespace app
