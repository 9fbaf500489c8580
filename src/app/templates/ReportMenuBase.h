#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QGridLayout;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace db {
class Table;
namespace ui {
class LookupPicker;
}
} // namespace db

namespace app::templates {

class ReportModule;
class TemplateNameEdit;
struct ReportButtonConfig;

/// What the report menus of the exam programmes share: the header, the picker grid, the template name with its
/// pick button, the progress bar of long builds, one button per report kind, the student picker that tells a
/// picked student from a typed number, and a busy state in which no button runs and the window stays open.
class ReportMenuBase : public QDialog
{
    Q_OBJECT
public:
    /// RzToolButton1 ...
    QToolButton* button(int number) const;
    QProgressBar* Gauge1() const { return m_gauge; }
    TemplateNameEdit* RaporAd() const { return m_raporAd; }
    db::ui::LookupPicker* Numara() const { return m_numara; }

    /// Types a student number into the student picker.
    void typeStudentNo(const QString& text);
    /// The student number the buttons use: a picked row's number, typed text as typed, empty when cleared.
    QString studentNo() const;

    /// A report button; does nothing while a build runs.
    void runButton(int number);
    void RaporAdButtonClick();

protected:
    ReportMenuBase(ReportModule& trm, db::Table& rapor, db::Table& students, QWidget* parent = nullptr);

    /// The programme's button: kind, check, query and memos; false for an unknown number.
    virtual bool configureButton(int number, ReportButtonConfig& config) = 0;

    /// Adds a labelled row to the picker grid.
    void addPickerRow(const QString& label, QWidget* picker);
    /// Adds the template name row, the gauge and the report buttons; call after the pickers.
    void finishLayout(const QStringList& buttonCaptions);
    /// "Öğrenci numarası bir sayı olmalıdır." for a typed number that is not a whole number.
    bool checkStudent();
    /// Runs a long build with the buttons disabled and the gauge showing; `build` gets a progress callback.
    void runBusy(const std::function<void(const std::function<void(int, int)>&)>& build);
    /// Forgets the student choice (the branch changed).
    void clearStudent();

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void setBusy(bool busy);

    ReportModule& m_trm;
    db::Table& m_rapor;
    QVBoxLayout* m_layout = nullptr;
    QGridLayout* m_grid = nullptr;
    int m_row = 0;
    db::ui::LookupPicker* m_numara = nullptr;
    QProgressBar* m_gauge = nullptr;
    TemplateNameEdit* m_raporAd = nullptr;
    QList<QToolButton*> m_buttons;
    bool m_studentPicked = false;
    QString m_studentTyped;
    bool m_busy = false;
};

} // namespace app::templates
