#pragma once

#include <QList>
#include <QStringList>

class QTableView;
class QWidget;

namespace db {
class Dataset;
namespace ui {
class TableModel;
}
} // namespace db

namespace app {

/// A read-only grid of whole rows over a dataset, its current row kept in step with the
/// dataset's cursor; a failed move is shown as a warning. `model` receives the grid's model.
QTableView* makeDatasetGrid(QWidget* parent, const QString& objectName, db::Dataset* dataset,
                            const QStringList& fields, db::ui::TableModel** model = nullptr);

/// The grid's own column titles (the header reads them from a model of titles only), the column widths in
/// pixels where given, and every column at least as wide as its title, so that no heading is cut.
void setColumnTitles(QTableView& grid, const QStringList& titles, const QList<int>& widths = {});

} // namespace app
