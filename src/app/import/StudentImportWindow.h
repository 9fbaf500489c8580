#pragma once

#include "app/import/StudentImport.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace db {
class DataModule;
class Table;
} // namespace db

namespace app {

class WorkbookPreview;

/// `TExcelToOgr` "Excelden Öğrenci Transferi": picks a workbook, shows its sheet, and takes the
/// students of the rows and columns typed into the boxes over into `Togrenci`.
class StudentImportWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit StudentImportWindow(db::DataModule& dm, QWidget* parent = nullptr);
    ~StudentImportWindow() override;

    /// The browse button: picks a workbook and shows it.
    void browse();
    /// Reads the named workbook into the preview; a read error is shown once per file name.
    void preview();
    /// "Aktar": checks the boxes, reads the workbook again and takes the rows over; the window
    /// closes when every row was handled and stays open after an error.
    void transfer();

    StudentImportBoxes boxes() const;
    WorkbookPreview* grid() const { return m_grid; }

private:
    QLineEdit* box(const QString& name, const QString& text);

    db::Table& m_students;
    QLineEdit* m_fileName = nullptr;
    QLineEdit* m_sayfa = nullptr;
    QLineEdit* m_basSatir = nullptr;
    QLineEdit* m_sonSatir = nullptr;
    QLineEdit* m_ogrAd = nullptr;
    QLineEdit* m_ogrSoyad = nullptr;
    QLineEdit* m_sinif = nullptr;
    QLineEdit* m_sube = nullptr;
    QLineEdit* m_ogrNo = nullptr;
    WorkbookPreview* m_grid = nullptr;
};

/// Creates the import window, shows it modally and frees it when it closes.
void openStudentImport(QWidget* parent, db::DataModule& dm);

} // namespace app
