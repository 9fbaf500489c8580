#pragma once

#include <QTableWidget>

namespace office {
class Sheet;
}

namespace app {

/// The preview grid of the spreadsheet imports: 999 rows and 31 columns labelled with the
/// numbers to type into the import boxes, so sheet row n shows in the row labelled n and column
/// A in the column labelled 1. Cells beyond the grid are not shown.
class WorkbookPreview final : public QTableWidget
{
    Q_OBJECT
public:
    static constexpr int Rows = 999;
    static constexpr int Columns = 31;

    explicit WorkbookPreview(QWidget* parent = nullptr);

    /// Replaces the grid's content by the formatted texts of the sheet's cells.
    void showSheet(const office::Sheet& sheet);
    /// Empties every cell.
    void clearCells();
    /// Reads the workbook file and shows the sheet numbered (from 1) by `sheetText`, or the first one when it is
    /// no number; a read error is shown once per file name. Nothing when the name is empty or already shown.
    void showFile(const QString& path, const QString& sheetText);
    /// The text shown at a 1-based row and column label; empty when nothing is there.
    QString textAt(int row, int col) const;

private:
    QString m_shownFile;
};

/// The open dialog for a workbook of the imports; empty when cancelled.
QString chooseWorkbookFile(QWidget* parent);

} // namespace app
