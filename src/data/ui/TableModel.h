#pragma once

#include "data/Dataset.h"

#include "data/FieldDef.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <vector>

class QTableView;

namespace db::ui {

/// A grid model over any dataset: the visible fields of its definition, or an explicit list.
/// Cells read rows by position without moving the cursor; the dataset's `reset` resets the model,
/// `fieldChanged`/`stateChanged` refresh the current row. Nothing thrown by a read leaves the
/// model (Qt calls it from paint code): a row that cannot be read shows empty, and the first
/// failure is reported once through `readFailed`, after the paint.
class TableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// `fieldNames` empty: the fields marked visible (all fields when none is).
    explicit TableModel(Dataset* dataset, const QStringList& fieldNames = {}, QObject* parent = nullptr);

    Dataset* dataset() const { return m_dataset; }
    /// Field index of a column.
    int fieldOfColumn(int column) const;
    /// Display width of a column in characters (0 = default).
    int columnWidthChars(int column) const;
    void setColumns(const QStringList& fieldNames);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void readFailed(const QString& message);

private:
    QVariant cellData(const QModelIndex& index, int role) const;
    void noteReadFailure(const QString& message) const;

    void rebuildColumns();
    void onReset();
    void onCurrentChanged();

    QPointer<Dataset> m_dataset;
    QStringList m_requested;
    std::vector<int> m_columns;
    int m_rowCount = 0;
    mutable bool m_readFailureReported = false;
};

/// Keeps a view's current row and the dataset's current row in step both ways: selecting a row
/// moves the dataset (moveTo), and `scrolled`/`reset` select the dataset's row.
class CursorSync final : public QObject
{
    Q_OBJECT
public:
    CursorSync(QTableView* view, TableModel* model, QObject* parent = nullptr);
    /// Applies the model's widths (characters) to the view's columns.
    void applyWidths();

signals:
    /// Moving the dataset failed (a pending row could not be written; the view went back to
    /// the dataset's row), or the model could not read a row. The window shows the text.
    void error(const QString& message);

private:
    void selectCurrent();
    void onViewCurrentChanged(const QModelIndex& current);

    QPointer<QTableView> m_view;
    QPointer<TableModel> m_model;
    bool m_syncing = false;
};

} // namespace db::ui
