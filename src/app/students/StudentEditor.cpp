/*
 * Builds the student editor over the current Togrenci row: line edits bound to its fields, a photo
 * panel with load, fit and remove buttons, and save and exit buttons. The list puts the row into
 * insert or edit state before opening the editor. Save checks the number through the shared
 * Query1, stores the photo and posts; done cancels any row still pending. makeStudentBox,
 * saveStudentRow and studentNumberTaken are free functions so that both student windows can share
 * them.
 */
#include "app/students/StudentEditor.h"

#include "app/common/EditHelpers.h"
#include "app/common/PictureBox.h"
#include "data/DataModule.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/ui/FieldBinder.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

StudentEditor::StudentEditor(db::DataModule& dm, QWidget* parent)
    : QDialog(parent), m_students(dm.tableRef(u"Togrenci"_s)), m_query(dm.queryRef(u"Query1"_s))
{
    setObjectName(u"OgrAlt"_s);
    setWindowTitle(QString());
    m_binder = makeBinder(this, &m_students);

    auto* form = new QFormLayout;
    m_number = addBox(u"RzDBEdit1"_s, u"OgrNo"_s);
    // Digits only: the box writes the field as it is typed.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), m_number));
    form->addRow(u"Öğrenci No :"_s, m_number);
    form->addRow(u"Adı :"_s, addBox(u"RzDBEdit2"_s, u"Ad"_s));
    form->addRow(u"Soyadı :"_s, addBox(u"RzDBEdit3"_s, u"Soyad"_s));
    form->addRow(u"Sınıf :"_s, addBox(u"RzDBEdit4"_s, u"Sinif"_s));
    form->addRow(u"Şube :"_s, addBox(u"RzDBEdit5"_s, u"Sube"_s));
    form->addRow(u"TC. Kimlik :"_s, addBox(u"RzDBEdit13"_s, u"TCkimlik"_s));
    form->addRow(u"Adres :"_s, addBox(u"RzDBEdit6"_s, u"Adres1"_s));
    form->addRow(QString(), addBox(u"RzDBEdit7"_s, u"Adres2"_s));
    form->addRow(QString(), addBox(u"RzDBEdit8"_s, u"Adres3"_s));
    form->addRow(u"Tel :"_s, addBox(u"RzDBEdit9"_s, u"Tel1"_s));
    form->addRow(u"Veli Tel :"_s, addBox(u"RzDBEdit10"_s, u"VeliTel"_s));
    form->addRow(u"Cep Tel :"_s, addBox(u"RzDBEdit11"_s, u"CepTel"_s));
    form->addRow(u"Veli Adı :"_s, addBox(u"RzDBEdit12"_s, u"VeliAdi"_s));

    m_photo = new PictureBox(this);
    m_photo->setObjectName(u"Image1"_s);
    m_photo->setMinimumSize(160, 200);
    QToolButton* loadButton =
        makeToolButton(this, u"SpeedButton1"_s, QStyle::SP_DialogOpenButton, u"Resim Yükle"_s);
    QToolButton* stretchButton =
        makeToolButton(this, u"SpeedButton2"_s, QStyle::SP_TitleBarMaxButton, u"Resmi Kareye Sığdır"_s);
    QToolButton* removeButton =
        makeToolButton(this, u"SpeedButton11"_s, QStyle::SP_TrashIcon, u"Resmi Sil"_s);
    connect(loadButton, &QToolButton::clicked, this, &StudentEditor::loadPhoto);
    connect(stretchButton, &QToolButton::clicked, this, &StudentEditor::toggleStretch);
    connect(removeButton, &QToolButton::clicked, this, &StudentEditor::removePhoto);
    QBoxLayout* photoPanel = picturePanel(m_photo, {loadButton, stretchButton, removeButton});

    auto* top = new QHBoxLayout;
    // The form gets twice the width share of the photo panel.
    top->addLayout(form, 2);
    top->addLayout(photoPanel, 1);

    QPushButton* saveButton = makeButton(this, u"RzBitBtn1"_s, u"&Kaydet"_s);
    QPushButton* exitButton = makeButton(this, u"RzBitBtn2"_s, u"&Çıkış"_s);
    connect(saveButton, &QPushButton::clicked, this, &StudentEditor::save);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttonRow({saveButton, exitButton}));

    // The refresh runs after every box is bound, so all of them show the row's current values at
    // once.
    m_binder->refresh();
    enterMovesFocus(this);
    // The photo of the row as it stands when the editor opens.
    m_photo->setPicture(readPictureShowingError(this, m_students.field(u"RESIMJPG")));
}

StudentEditor::~StudentEditor() = default;

QLineEdit* StudentEditor::addBox(const QString& objectName, const QString& field)
{
    return makeStudentBox(this, m_binder, m_students, objectName, field);
}

QLineEdit* makeStudentBox(QWidget* parent, db::ui::FieldBinder* binder, db::Table& students,
                          const QString& objectName, const QString& field)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    const db::FieldDef& def = students.field(field).def();
    // Only string fields with a positive size get a length limit; every string field gets
    // upper-case input, and other types get a plain box.
    if (def.type == db::FType::String && def.size > 0)
        box->setMaxLength(def.size);
    if (def.type == db::FType::String)
        upperCaseInput(box);
    binder->bind(box, field);
    return box;
}

void StudentEditor::save()
{
    platform::guarded(this, [this] {
        // The editor closes only when the row was posted; on a refusal it stays open with the
        // focus on the number box.
        if (saveStudentRow(this, m_students, m_query, m_number, m_photo->picture()))
            accept();
    });
}

bool saveStudentRow(QWidget* parent, db::Table& students, db::Query& query, QLineEdit* numberBox,
                    const db::Picture& photo)
{
    // The text is trimmed, so a box holding only spaces counts as empty.
    const QString typed = numberBox->text().trimmed();
    if (typed.isEmpty()) {
        platform::MessageBox::information(parent, u"Lütfen Öğrenci Numarası Giriniz"_s);
        numberBox->setFocus();
        return false;
    }
    // A number may belong to one student only, on a change as on an add.
    const qint64 ownRow = students.state() == db::State::Insert ? -1 : students.rowId();
    if (studentNumberTaken(query, typed.toLongLong(), ownRow)) {
        platform::MessageBox::information(parent, typed + u" Numarası İle Daha Önce Öğrenci Kaydı Yapılmış"_s +
                                                      u'\n' + u"Lütfen Numarayı Kontrol Edip Tekrar Deneyin"_s);
        numberBox->setFocus();
        return false;
    }
    // The photo is written into the row, so the row must be in edit state first.
    if (!students.isEditing())
        students.edit();
    // The picture box's current picture is written on every save, so the stored photo is the one
    // shown.
    db::StoreJpegImageToBlobField(photo, students.field(u"RESIMJPG"));
    students.post();
    return true;
}

bool studentNumberTaken(db::Query& query, qint64 number, qint64 ownRef)
{
    // The shared query is closed and its text and parameters cleared before reuse, so nothing is
    // left over from another caller.
    query.close();
    query.sql().clear();
    query.clearParams();
    query.sql() << u"Select * From Ogrenci Where OgrNo = :OgrNo And REF <> :REF"_s;
    query.setParam(u"OgrNo"_s, number);
    query.setParam(u"REF"_s, ownRef);
    query.open();
    // Any matching row, even one, means the number is taken.
    return query.recordCount() > 0;
}

void StudentEditor::loadPhoto()
{
    // The picture goes into the pending row's field and is kept only if save posts it.
    loadPictureFromFile(this, m_photo, m_students.field(u"RESIMJPG"));
}

void StudentEditor::removePhoto()
{
    platform::guarded(this, [this] { removePicture(m_students, m_photo, m_students.field(u"RESIMJPG")); });
}

void StudentEditor::toggleStretch()
{
    // This changes only how the box shows the picture; nothing here writes the field.
    m_photo->setStretched(!m_photo->stretched());
}

void StudentEditor::done(int result)
{
    // Whatever closes the editor without a save drops the pending row.
    if (m_students.isEditing())
        m_students.cancel();
    QDialog::done(result);
}

} // namespace app
