#pragma once

#include "brevana/imports/ExamImport.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace app {
class WorkbookPreview;
}
namespace db::ui {
class LookupPicker;
}

namespace brevana {

class TDM;

/// `TExcelToSnv` "Excel'den Sınav Paremetrelerinin Oluşturulması": creates or overwrites the exams of one
/// lesson from the rows of a workbook (code, description and booklet-A key per row).
class TExcelToSnv final : public QDialog
{
    Q_OBJECT
public:
    explicit TExcelToSnv(TDM& dm, QWidget* parent = nullptr);
    ~TExcelToSnv() override;

    void browse();
    /// Reads the named workbook into the preview; a read error is shown once per file name.
    void preview();
    /// "Transfer İşlemine Başla": checks, reads the workbook again and takes the rows over; closes when every
    /// row was handled, stays open after an error.
    void transfer();

    ExamImportBoxes boxes() const;
    app::WorkbookPreview* grid() const { return m_grid; }

private:
    QSpinBox* numberBox(const QString& name, int value);

    TDM& m_dm;
    QLineEdit* m_fileName = nullptr;
    QLineEdit* m_sayfa = nullptr;
    db::ui::LookupPicker* m_lesson = nullptr;
    QSpinBox* m_sinavNo = nullptr;
    QSpinBox* m_sinavAd = nullptr;
    QSpinBox* m_cevapBas = nullptr;
    QSpinBox* m_basSatir = nullptr;
    QSpinBox* m_bitSatir = nullptr;
    app::WorkbookPreview* m_grid = nullptr;
};

} // namespace brevana
