/*
 * Presents a dataset as a Qt table model and keeps a view's selection tied to the dataset's
 * cursor. TableModel maps each column to a field index in m_columns and caches the row count. It
 * reads cells by row position through valueAt(). A dataset reset rebuilds both inside a model
 * reset, while field and state changes repaint only the current row. CursorSync selects the
 * dataset's row when the dataset scrolls or resets, and moves the dataset when the user picks a
 * row; m_syncing keeps each direction from echoing the other. A read error becomes one queued
 * readFailed, which CursorSync forwards as error.
 */
#include "data/ui/TableModel.h"

#include "data/ui/ColumnTitles.h"

#include "core/Error.h"
#include "data/Dataset.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace db::ui {

TableModel::TableModel(Dataset* dataset, const QStringList& fieldNames, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_requested(fieldNames)
{
    rebuildColumns();
    // rowCount() returns this cached value, not a live count, so rows added or removed only show
    // after a reset or a stateChanged with a new count.
    m_rowCount = m_dataset ? m_dataset->recordCount() : 0;
    if (!m_dataset)
        return;
    connect(m_dataset, &Dataset::reset, this, &TableModel::onReset);
    connect(m_dataset, &Dataset::fieldChanged, this, &TableModel::onCurrentChanged);
    // A changed record count after Insert/Edit means rows came or went, so the whole model resets;
    // an equal count only repaints the current row.
    connect(m_dataset, &Dataset::stateChanged, this, [this] {
        // Leaving Insert/Edit may change the row set (post re-reads it and emits reset);
        // otherwise only the current row's cells change.
        if (m_dataset->recordCount() != m_rowCount)
            onReset();
        else
            onCurrentChanged();
    });
}

void TableModel::setColumns(const QStringList& fieldNames)
{
    // Wrapping the change in begin/endResetModel makes attached views drop the old column count
    // and header titles.
    beginResetModel();
    m_requested = fieldNames;
    rebuildColumns();
    m_rowCount = m_dataset ? m_dataset->recordCount() : 0;
    endResetModel();
}

void TableModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_dataset)
        return;
    // An explicit list keeps its own order and silently drops unknown names: {"Ad", "X", "No"}
    // with no field X gives two columns.
    if (!m_requested.isEmpty()) {
        for (const QString& n : m_requested) {
            const int i = m_dataset->fieldIndex(n);
            if (i >= 0)
                m_columns.push_back(i);
        }
        return;
    }
    for (int i = 0; i < m_dataset->fieldCount(); ++i) {
        if (m_dataset->field(i).def().visible)
            m_columns.push_back(i);
    }
    // When no field is marked visible, every field is shown rather than an empty grid.
    if (m_columns.empty()) {
        for (int i = 0; i < m_dataset->fieldCount(); ++i)
            m_columns.push_back(i);
    }
}

int TableModel::fieldOfColumn(int column) const
{
    // Out-of-range columns give -1, which every caller here treats as no field.
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : -1;
}

int TableModel::columnWidthChars(int column) const
{
    const int f = fieldOfColumn(column);
    if (f < 0 || !m_dataset)
        return 0;
    return m_dataset->field(f).def().width;
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: any valid parent has no children.
    return parent.isValid() ? 0 : m_rowCount;
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    try {
        return cellData(index, role);
    } catch (const std::exception& e) {
        // A core::Error gives its own message; any other std::exception falls back to what() read
        // as local 8-bit text.
        const auto* error = dynamic_cast<const core::Error*>(&e);
        noteReadFailure(error ? error->message() : QString::fromLocal8Bit(e.what()));
        return {};
    }
}

void TableModel::noteReadFailure(const QString& message) const
{
    // Only the first failure in this model's life is reported, because the flag is not cleared
    // anywhere here.
    if (m_readFailureReported)
        return;
    m_readFailureReported = true;
    // Not from inside the paint: a message box there would paint the grid again.
    QMetaObject::invokeMethod(
        const_cast<TableModel*>(this), [this, message] { emit const_cast<TableModel*>(this)->readFailed(message); },
        Qt::QueuedConnection);
}

QVariant TableModel::cellData(const QModelIndex& index, int role) const
{
    if (!m_dataset || !index.isValid() || index.row() >= m_rowCount ||
        index.column() >= int(m_columns.size()))
        return {};
    // All other roles (font, colour, tooltip and so on) get an empty variant, which leaves them at
    // the view's default.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    const Field& f = m_dataset->field(m_columns[size_t(index.column())]);
    if (role == Qt::TextAlignmentRole) {
        // Numeric field types are right-aligned and everything else is left-aligned, both centred
        // vertically.
        const bool number = f.type() == FType::Integer || f.type() == FType::Smallint ||
                            f.type() == FType::AutoInc || f.type() == FType::Float ||
                            f.type() == FType::Currency;
        return QVariant::fromValue(
            Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    const QVariant stored = m_dataset->valueAt(index.row(), f.index());
    // Blob contents are never decoded for the grid; a present value shows only the "(BLOB)"
    // marker.
    if (f.type() == FType::Blob)
        return stored.isValid() ? QStringLiteral("(BLOB)") : QString();
    if (!stored.isValid() || stored.isNull())
        return QString();
    const QVariant typed = f.fromStorage(stored);
    // EditRole returns the typed value from fromStorage(), while DisplayRole returns text
    // formatted by valueText().
    if (role == Qt::EditRole)
        return typed;
    return valueText(typed);
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers number rows from 1, so row 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    const int f = fieldOfColumn(section);
    if (f < 0 || !m_dataset)
        return {};
    return columnTitle(m_dataset->field(f));
}

void TableModel::onReset()
{
    beginResetModel();
    rebuildColumns();
    m_rowCount = m_dataset ? m_dataset->recordCount() : 0;
    endResetModel();
}

void TableModel::onCurrentChanged()
{
    if (!m_dataset || m_columns.empty())
        return;
    const int row = m_dataset->position();
    // A position below zero or at or past the cached row count emits nothing.
    if (row < 0 || row >= m_rowCount)
        return;
    // The signal covers the whole row, from column 0 to the last column.
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

// ---- CursorSync ------------------------------------------------------------------------------

CursorSync::CursorSync(QTableView* view, TableModel* model, QObject* parent)
    : QObject(parent ? parent : view), m_view(view), m_model(model)
{
    if (view->model() != model)
        view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The connection is made after setModel() because setting a model replaces the view's
    // selection model.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onViewCurrentChanged(current); });
    if (Dataset* ds = model->dataset()) {
        connect(ds, &Dataset::scrolled, this, &CursorSync::selectCurrent);
        // Queued behind the model's own reset handling, which runs first as it connected first.
        connect(ds, &Dataset::reset, this, &CursorSync::selectCurrent);
    }
    // A model reset clears the view's selection, so the dataset's row is selected again
    // afterwards.
    connect(model, &QAbstractItemModel::modelReset, this, &CursorSync::selectCurrent);
    connect(model, &TableModel::readFailed, this, &CursorSync::error);
    applyWidths();
    selectCurrent();
}

void CursorSync::applyWidths()
{
    if (!m_view || !m_model)
        return;
    const QFontMetrics fm(m_view->font());
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int chars = m_model->columnWidthChars(c);
        if (chars > 0)
            m_view->setColumnWidth(c, fm.horizontalAdvance(QLatin1Char('0')) * chars + 8);
    }
}

void CursorSync::selectCurrent()
{
    // While m_syncing is set, the selection change made below cannot loop back into
    // onViewCurrentChanged().
    if (!m_view || !m_model || !m_model->dataset() || m_syncing)
        return;
    const int row = m_model->dataset()->position();
    m_syncing = true;
    QItemSelectionModel* sel = m_view->selectionModel();
    if (row >= 0 && row < m_model->rowCount()) {
        // The view keeps its current column; with no current index column() is -1, so column 0 is
        // used.
        const QModelIndex idx = m_model->index(row, std::max(0, m_view->currentIndex().column()));
        if (idx.isValid()) {
            sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_view->scrollTo(idx);
        }
    } else {
        sel->clearSelection();
        sel->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
}

void CursorSync::onViewCurrentChanged(const QModelIndex& current)
{
    if (m_syncing || !m_model || !m_model->dataset() || !current.isValid())
        return;
    Dataset* ds = m_model->dataset();
    // Selecting the row the dataset is already on skips moveTo(), which would otherwise try to
    // write a pending row.
    if (ds->position() == current.row())
        return;
    m_syncing = true;
    try {
        ds->moveTo(current.row());
    } catch (const core::Error& e) {
        // The flag is cleared first because selectCurrent() returns early while it is set. The
        // view then goes back to the dataset's row before the error is emitted.
        m_syncing = false;
        selectCurrent();
        emit error(e.message());
        return;
    }
    m_syncing = false;
}

} // namespace db::ui
