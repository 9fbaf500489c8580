/*
 * Builds the dialog shared by the manual entry windows. The constructor creates the student
 * picker, the two name labels, the booklet box and the two buttons in a grid, which the derived
 * window extends before it calls finishLayout(). run() has the derived window prepare either a new
 * sheet or a change, then shows the dialog modally. Picking a student sets m_picked and writes the
 * names from the student table's current row. Saving is refused until a student is picked; when
 * the derived save() succeeds, the dialog is accepted.
 */
#include "app/manual/ManualEntryBase.h"

#include "app/common/EditHelpers.h"
#include "data/Field.h"
#include "data/Table.h"
#include "data/ui/LookupPicker.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

// Shared by startFromResult() and BtnKaydetClick(), so both refusals show the same text.
QString noStudentMessage()
{
    return u"Öncelikle Öğrenci Seçiniz."_s;
}

ManualEntryBase::ManualEntryBase(db::Table& students, const QStringList& booklets, QWidget* parent)
    : QDialog(parent), m_students(students)
{
    setObjectName(u"SnvOgr"_s);
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The picker lists OgrNo, Ad and Soyad from the student table and returns OgrNo as its value;
    // its errors appear as a critical message over this dialog.
    m_student = new db::ui::LookupPicker(this);
    m_student->setObjectName(u"OgrNoCombo"_s);
    m_student->setDataset(&m_students, {u"OgrNo"_s, u"Ad"_s, u"Soyad"_s}, u"OgrNo"_s);
    m_student->setMinimumWidth(220);
    connect(m_student, &db::ui::LookupPicker::picked, this, &ManualEntryBase::OgrNoComboCloseUp);
    connect(m_student, &db::ui::LookupPicker::error, this,
            [this](const QString& message) { platform::MessageBox::critical(this, message); });

    m_name = new QLabel(this);
    m_name->setObjectName(u"Label2"_s);
    m_name->setText(u"ADI:"_s);
    m_surname = new QLabel(this);
    m_surname->setObjectName(u"Label3"_s);
    m_surname->setText(u"SOYADI:"_s);

    m_booklet = new QComboBox(this);
    m_booklet->setObjectName(u"KTCombo"_s);
    m_booklet->setEditable(true);
    m_booklet->addItems(booklets);
    m_booklet->setCurrentIndex(0);

    // The grid has no owner yet: finishLayout() places it in the dialog's vertical layout. Rows 0
    // to 3 are filled here, which is why nextRow() returns 4.
    m_form = new QGridLayout;
    m_form->addWidget(new QLabel(u"Öğr. NO:"_s, this), 0, 0);
    m_form->addWidget(m_student, 0, 1);
    // The labels show their captions until a student is picked; the student's name then
    // takes the caption's place.
    m_form->addWidget(m_name, 1, 0, 1, 2);
    m_form->addWidget(m_surname, 2, 0, 1, 2);
    m_form->addWidget(new QLabel(u"Kitapçık Türü :"_s, this), 3, 0);
    m_form->addWidget(m_booklet, 3, 1, Qt::AlignLeft);

    m_save = makeButton(this, u"BtnKaydet"_s, u"&Kaydet"_s);
    m_cancel = makeButton(this, u"BtnKapat"_s, u"&İptal"_s);
    connect(m_save, &QPushButton::clicked, this, &ManualEntryBase::BtnKaydetClick);
    connect(m_cancel, &QPushButton::clicked, this, &ManualEntryBase::BtnKapatClick);
}

void ManualEntryBase::finishLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(buttonRow({m_save, m_cancel}));
}

void ManualEntryBase::run(bool change)
{
    // When prepareChange() finds no selected result, the method returns before centring or exec(),
    // so no window appears.
    if (change) {
        if (!prepareChange())
            return;
    } else {
        prepareNew();
        // Only a new sheet asks for the student list to drop down; showEvent clears the flag, so
        // showing the window again does not reopen the list.
        m_dropStudentList = true;
    }
    platform::centreOnScreen(this);
    exec();
}

void ManualEntryBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_dropStudentList)
        return;
    m_dropStudentList = false;
    // Once the window is on screen, so that the list opens under the picker.
    QTimer::singleShot(0, m_student, [picker = m_student] {
        if (picker->isVisible())
            picker->showPopup();
    });
}

void ManualEntryBase::clearStudent()
{
    m_picked = false;
    // With index -1 the picker has no selection, so BtnKaydetClick() refuses until a student is
    // picked again.
    m_student->setCurrentIndex(-1);
    m_name->setText(u"ADI:"_s);
    m_surname->setText(u"SOYADI:"_s);
}

bool ManualEntryBase::startFromResult(db::Table& results, const std::function<void()>& readStored)
{
    // Clearing first means a number that is not found leaves the picker empty instead of showing
    // the previous student.
    clearStudent();
    if (!results.isOpen() || results.isEmpty()) {
        platform::MessageBox::information(this, noStudentMessage());
        return false;
    }
    // Both values are read before readStored() and pickStudent() run, so the number and booklet
    // come from the selected row whatever those calls do afterwards.
    const QVariant number = results.field(u"OgrNo").value();
    const QString booklet = results.field(u"KT").asString();
    readStored();
    // The result is not checked here; when the number is not in the student table, the picker is
    // left with no selection.
    pickStudent(number);
    m_booklet->setCurrentText(booklet);
    return true;
}

bool ManualEntryBase::pickStudent(const QVariant& number)
{
    bool found = false;
    // found starts false and becomes true only if setValue() runs and returns true.
    platform::guarded(this, [&] { found = m_student->setValue(number); });
    if (!found)
        m_student->setCurrentIndex(-1);
    return found;
}

void ManualEntryBase::OgrNoComboCloseUp()
{
    // The names come from the student table's current row; when that table is closed or empty,
    // m_picked stays false and the labels keep their previous text.
    m_picked = m_students.isOpen() && !m_students.isEmpty();
    if (!m_picked)
        return;
    m_name->setText(u"Öğrenci Adı: "_s + m_students.field(u"Ad").asString());
    m_surname->setText(u"Öğrenci Soyadı: "_s + m_students.field(u"Soyad").asString());
}

void ManualEntryBase::BtnKaydetClick()
{
    const QVariant number = m_student->value();
    // Both conditions are needed: a pick must have happened, and the picker must still hold a
    // valid number.
    if (!m_picked || !number.isValid()) {
        platform::MessageBox::information(this, noStudentMessage());
        m_student->setFocus();
        return;
    }
    // When save() returns false the dialog stays open, so the entry can be corrected.
    if (save(number.toString(), m_booklet->currentText()))
        accept();
}

void ManualEntryBase::BtnKapatClick()
{
    // The derived window undoes pending scoring work before the dialog is rejected.
    cancelPending();
    reject();
}

} // namespace app
