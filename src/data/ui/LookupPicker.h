#pragma once

#include "data/Dataset.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class QStandardItemModel;
class QTableView;

namespace db::ui {

/// A combo listing the rows of a dataset by display fields: the box shows them joined by " - ",
/// the drop-down list shows them as a grid, one titled column per field. Picking an entry
/// positions the dataset with moveTo(); the value is the key field of the current row.
/// The list follows the dataset's reset and its current row.
class LookupPicker final : public QComboBox
{
    Q_OBJECT
public:
    LookupPicker(QWidget* parent = nullptr);

    void setDataset(Dataset* dataset, const QStringList& displayFields, const QString& keyField);
    Dataset* dataset() const { return m_dataset; }
    /// Key of the dataset's current row (null when there is none).
    QVariant value() const;
    /// Picks the first row whose key equals `key`; false when there is none.
    bool setValue(const QVariant& key);
    /// Re-reads the entries from the dataset.
    void reload();
    /// Opens the list with every row in view below the column titles.
    void showPopup() override;

signals:
    /// The user or setValue() picked a row (the dataset is positioned on it).
    void picked();
    /// Positioning the dataset failed (a pending row could not be written); the window shows it.
    void error(const QString& message);

private:
    void onActivated(int index);
    void followCursor();
    void fitGrid();

    QStandardItemModel* m_model;
    QTableView* m_grid;
    QPointer<Dataset> m_dataset;
    QStringList m_display;
    QString m_key;
    bool m_loading = false;
};

} // namespace db::ui
