#pragma once

#include "dorvika/reports/ReportQueries.h"

#include <QDialog>

class QComboBox;
class QProgressBar;
class QToolButton;

namespace db::ui {
class LookupPicker;
}

namespace app::templates {
class TemplateNameEdit;
}

namespace dorvika {
class TDM;
}

namespace dorvika::reports {

class TRM;

/// Dorvika's report menu: class, exam, branch, student, booklet, subject and sort pickers, the
/// template name with its pick button, and the seven report buttons.
class TRaporlar final : public QDialog
{
    Q_OBJECT
public:
    TRaporlar(TDM& dm, TRM& trm, QWidget* parent = nullptr);

    QComboBox* SinifCombo() const { return m_sinif; }
    db::ui::LookupPicker* SinavCombo() const { return m_sinav; }
    db::ui::LookupPicker* SubeCombo() const { return m_sube; }
    db::ui::LookupPicker* Numara() const { return m_numara; }
    QComboBox* Ktur() const { return m_ktur; }
    QComboBox* Ders() const { return m_ders; }
    QComboBox* Siralama() const { return m_siralama; }
    QProgressBar* Gauge1() const { return m_gauge; }
    app::templates::TemplateNameEdit* RaporAd() const { return m_raporAd; }
    /// RzToolButton1 ... RzToolButton7.
    QToolButton* button(int number) const;

    /// Picker events.
    void SinifComboChange();
    void SinavComboPicked();
    void SubeComboCloseUp();
    /// Chooses an exam or a branch as a pick in the list would.
    bool chooseExam(const QString& code);
    bool chooseBranch(const QString& branch);
    /// Types a student number into the student picker.
    void typeStudentNo(const QString& text);
    /// The picker values the buttons read.
    MenuSelection selection() const;

    /// The report buttons 1 to 7.
    void runButton(int number);
    void RaporAdButtonClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool checkExam();
    bool checkSubjectAndExam();
    bool checkClass();
    bool checkStudent();
    void setBusy(bool busy);

    TDM& m_dm;
    TRM& m_trm;
    QComboBox* m_sinif;
    db::ui::LookupPicker* m_sinav;
    db::ui::LookupPicker* m_sube;
    db::ui::LookupPicker* m_numara;
    QComboBox* m_ktur;
    QComboBox* m_ders;
    QComboBox* m_siralama;
    QProgressBar* m_gauge;
    app::templates::TemplateNameEdit* m_raporAd;
    QList<QToolButton*> m_buttons;
    bool m_examChosen = false;
    bool m_branchChosen = false;
    bool m_studentPicked = false;
    QString m_studentTyped;
    bool m_busy = false;
};

/// Opens the report menu modally over the running data module (the main window's "RAPORLAR").
void openReportMenu(QWidget* parent);

} // namespace dorvika::reports

namespace dorvika {
using reports::openReportMenu;
}
