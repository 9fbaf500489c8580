#pragma once

#include <QDialog>
#include <QStringList>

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

protected:
    /// Scores the sheet of the student `number` with the booklet text as typed; false keeps the window open.
    virtual bool save(const QString& number, const QString& booklet) = 0;
    /// Cancels what the scoring may have left pending ("&İptal").
    virtual void cancelPending() {}

    /// Nothing picked, names empty.
    void clearStudent();
    /// Picks the student with this number (positions the student table) and shows the names; false when the
    /// number is not in the table.
    bool pickStudent(const QVariant& number);

    /// The form: student, names, booklet in rows 0 to 3; the programme's rows follow from `nextRow()`.
    QGridLayout* form() const { return m_form; }
    int nextRow() const { return 4; }
    /// Puts the two buttons under the form; call once the form is complete.
    void finishLayout();

    db::ui::LookupPicker* m_student = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_surname = nullptr;
    QComboBox* m_booklet = nullptr;

private:
    db::Table& m_students;
    bool m_picked = false;
    QGridLayout* m_form = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

/// "Öncelikle Öğrenci Seçiniz."
QString noStudentMessage();

} // namespace app
