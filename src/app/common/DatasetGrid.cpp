#include "app/common/DatasetGrid.h"

#include "data/ui/TableModel.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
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

} // namespace app
