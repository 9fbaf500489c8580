#pragma once

#include "telmarin/reports/ReportStatements.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QToolButton;

namespace db {
class DataModule;
namespace ui {
class LookupPicker;
}
} // namespace db

namespace app::templates {
class TemplateNameEdit;
}

namespace telmarin {

class TRM;

/// Telmarin's report menu ("RAPORLAR"): class, branch, book, student and sort pickers, the
/// template name with its pick button and the six report buttons. It works on the data module's
/// components TKitaplar, Togrenci, QSube, Query1, QFrekans and TRapor.
class TRaporlarFrm final : public QWidget
{
    Q_OBJECT
public:
    TRaporlarFrm(db::DataModule& dm, TRM& trm, QWidget* parent = nullptr);

    QComboBox* SinifCombo() const { return m_sinif; }
    db::ui::LookupPicker* SubeCombo() const { return m_sube; }
    db::ui::LookupPicker* UrunAd() const { return m_urunAd; }
    db::ui::LookupPicker* Numara() const { return m_numara; }
    QComboBox* Siralama() const { return m_siralama; }
    app::templates::TemplateNameEdit* RaporAd() const { return m_raporAd; }
    QLabel* heading() const { return m_heading; }
    /// The report buttons 1 to 6.
    QToolButton* button(int number) const;

    /// A class (or sort order) was chosen: narrows the books to that class and lists its branches.
    void SinifComboSelect();
    /// A book was picked.
    void UrunAdCloseUp();
    /// Runs report button 1 to 6.
    void runButton(int number);
    /// What the buttons read.
    ReportPickers pickers() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool checkBook();
    bool checkStudent();
    void openQuery(const ReportStatement& statement);
    void setBusy(bool busy);

    db::DataModule& m_dm;
    TRM& m_trm;
    QLabel* m_heading;
    QComboBox* m_sinif;
    db::ui::LookupPicker* m_sube;
    db::ui::LookupPicker* m_urunAd;
    db::ui::LookupPicker* m_numara;
    QComboBox* m_siralama;
    QProgressBar* m_gauge;
    app::templates::TemplateNameEdit* m_raporAd;
    QList<QToolButton*> m_buttons;
    bool m_bookPicked = false;
    bool m_busy = false;
};

} // namespace telmarin
