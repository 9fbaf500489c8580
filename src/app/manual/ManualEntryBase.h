#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace db {
class Table;
namespace ui {
class LookupPicker;
}
} // namespace db

namespace app {

/// What the exam programmes' manual entry windows share: the student picker on the student table with the two
/// name labels, the booklet box, "&Kaydet" and "&İptal". A save without a picked student is refused; the
/// programme's window adds its answer boxes and scores the sheet.
class ManualEntryBase : public QDialog
{
    Q_OBJECT
public:
    /// `students` is the shared student table (`Togrenci`); `booklets` the booklet box's items.
    ManualEntryBase(db::Table& students, const QStringList& booklets, QWidget* parent = nullptr);

    /// `OgrNoCombo` picked: the name labels follow the current student.
    void OgrNoComboCloseUp();
    /// Refuses without a student; otherwise hands over to save() and closes when it succeeded.
    void BtnKaydetClick();
    void BtnKapatClick();

    bool studentPicked() const { return m_picked; }

    /// Shows the window modally: for a new sheet empty, its student list dropped down once it is on screen;
    /// for a change filled from the selected result (nothing is shown when there is none).
    void run(bool change);

    /// "Yeni Kayıt": nothing picked, empty answers.
    virtual void prepareNew() = 0;
    /// "Değiştir": the student, booklet and answers of the selected result; false when there is none.
    virtual bool prepareChange() = 0;

protected:
    /// Scores the sheet of the student `number` with the booklet text as typed; false keeps the window open.
    virtual bool save(const QString& number, const QString& booklet) = 0;
    /// Cancels what the scoring may have left pending ("&İptal").
    virtual void cancelPending() {}

    /// Nothing picked, names empty.
    void clearStudent();
    /// The start of "Değiştir": nothing picked, then the student and booklet of the current row of `results`
    /// (`OgrNo`, `KT`); `readStored` runs first, while that row is current, for what the programme shows of it.
    /// False (message shown) when `results` has no row.
    bool startFromResult(db::Table& results, const std::function<void()>& readStored);
    /// Picks the student with this number (positions the student table) and shows the names; false when the
    /// number is not in the table.
    bool pickStudent(const QVariant& number);

    /// The form: student, names, booklet in rows 0 to 3; the programme's rows follow from `nextRow()`.
    QGridLayout* form() const { return m_form; }
    int nextRow() const { return 4; }
    /// Puts the two buttons under the form; call once the form is complete.
    void finishLayout();

    void showEvent(QShowEvent* event) override;

    db::ui::LookupPicker* m_student = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_surname = nullptr;
    QComboBox* m_booklet = nullptr;

private:
    db::Table& m_students;
    bool m_picked = false;
    bool m_dropStudentList = false;
    QGridLayout* m_form = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

/// "Öncelikle Öğrenci Seçiniz."
QString noStudentMessage();

} // namespace app
