#pragma once

#include "app/templates/ReportMenuBase.h"
#include "brevana/reports/ReportQueries.h"

class QComboBox;
class QLineEdit;

namespace brevana {
class TDM;
}

namespace brevana::reports {

class TRM;

/// Brevana's report menu: lesson, exam, class, branch, student, booklet and sort, the template name and the
/// six report buttons.
class TRaporlar final : public app::templates::ReportMenuBase
{
    Q_OBJECT
public:
    TRaporlar(TDM& dm, TRM& trm, QWidget* parent = nullptr);

    db::ui::LookupPicker* Ders() const { return m_ders; }
    db::ui::LookupPicker* Sinavkd() const { return m_sinavkd; }
    QLineEdit* Sinif() const { return m_sinif; }
    QLineEdit* Sube() const { return m_sube; }
    QComboBox* Ktur() const { return m_ktur; }
    QComboBox* Siralama() const { return m_siralama; }

    /// A lesson was picked: the exams of that lesson, the exam choice cleared.
    void DersCloseUp();
    /// Chooses a lesson or an exam as a pick in the list would.
    bool chooseLesson(const QString& lesson);
    bool chooseExam(const QString& code);
    /// The picker values the buttons read.
    MenuSelection selection() const;

protected:
    bool configureButton(int number, app::templates::ReportButtonConfig& config) override;

private:
    bool checkLessonAndExam();
    bool checkLesson();

    TDM& m_dm;
    db::ui::LookupPicker* m_ders = nullptr;
    db::ui::LookupPicker* m_sinavkd = nullptr;
    QLineEdit* m_sinif = nullptr;
    QLineEdit* m_sube = nullptr;
    QComboBox* m_ktur = nullptr;
    QComboBox* m_siralama = nullptr;
    QString m_lesson;
    QString m_examCode;
};

/// Opens the report menu modally over the running data module (the main window's "RAPORLAR").
void openReportMenu(QWidget* parent);

} // namespace brevana::reports

namespace brevana {
using reports::openReportMenu;
}
