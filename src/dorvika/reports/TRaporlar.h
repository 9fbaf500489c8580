#pragma once

#include "app/templates/ReportMenuBase.h"
#include "dorvika/reports/ReportQueries.h"

class QComboBox;

namespace dorvika {
class TDM;
}

namespace dorvika::reports {

class TRM;

/// Dorvika's report menu: class, exam, branch, student, booklet, subject and sort pickers, the
/// template name with its pick button, and the seven report buttons.
class TRaporlar final : public app::templates::ReportMenuBase
{
    Q_OBJECT
public:
    TRaporlar(TDM& dm, TRM& trm, QWidget* parent = nullptr);

    QComboBox* SinifCombo() const { return m_sinif; }
    db::ui::LookupPicker* SinavCombo() const { return m_sinav; }
    db::ui::LookupPicker* SubeCombo() const { return m_sube; }
    QComboBox* Ktur() const { return m_ktur; }
    QComboBox* Ders() const { return m_ders; }
    QComboBox* Siralama() const { return m_siralama; }

    /// Picker events.
    void SinifComboChange();
    void SinavComboPicked();
    void SubeComboCloseUp();
    /// Chooses an exam or a branch as a pick in the list would.
    bool chooseExam(const QString& code);
    bool chooseBranch(const QString& branch);
    /// The picker values the buttons read.
    MenuSelection selection() const;

protected:
    bool configureButton(int number, app::templates::ReportButtonConfig& config) override;

private:
    bool checkExam();
    bool checkSubjectAndExam();
    bool checkClass();

    TDM& m_dm;
    TRM& m_trm;
    QComboBox* m_sinif;
    db::ui::LookupPicker* m_sinav;
    db::ui::LookupPicker* m_sube;
    QComboBox* m_ktur;
    QComboBox* m_ders;
    QComboBox* m_siralama;
    bool m_examChosen = false;
    bool m_branchChosen = false;
};

/// Opens the report menu modally over the running data module (the main window's "RAPORLAR").
void openReportMenu(QWidget* parent);

} // namespace dorvika::reports

namespace dorvika {
using reports::openReportMenu;
}
