/*
 * Builds the student window over the shared Togrenci table. A stacked widget holds the list page
 * (grid plus photo) at index 0 and the editor page (bound edit boxes plus photo) at index 1. The
 * buttons switch pages and drive the table's append, edit, remove, refresh and cancel, each inside
 * platform::guarded. Both photo boxes are refreshed from the RESIMJPG field whenever the table
 * scrolls, resets or changes state. Saving goes through app::saveStudentRow with Query1, and the
 * list page comes back only when it succeeds; closing the window cancels any open edit.
 */
#include "telmarin/students/OgrFrm.h"

#include "app/common/DatasetGrid.h"
#include "app/common/EditHelpers.h"
#include "app/common/PictureBox.h"
#include "app/import/StudentImportWindow.h"
#include "app/students/StudentEditor.h"
#include "data/Field.h"
#include "data/ui/FieldBinder.h"
#include "data/ui/TableModel.h"
#include "platform/MessageBox.h"
#include "telmarin/TDm.h"
#include "telmarin/mainwindow/MainFrm.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace telmarin {

OgrFrm::OgrFrm(TDm& dm, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_students(dm.Togrenci), m_query(dm.Query1)
{
    setObjectName(windows::Ogr);
    setWindowTitle(u"Öğrenci Bilgileri"_s);
    resize(663, 492);
    // The binder is made before the editor page, since makeEditorPage hands m_binder to each edit
    // box.
    m_binder = app::makeBinder(this, &m_students);

    auto* banner = new QLabel(u"ÖĞRENCİ KAYIT VE İNCELEME İŞLEMLERİ"_s, this);
    banner->setObjectName(u"RzLabel1"_s);
    banner->setStyleSheet(u"font-size: 16px; font-weight: bold; color: #1f4e8c;"_s);
    QToolButton* closeButton = app::makeToolButton(this, u"Image2"_s, QStyle::SP_DialogCloseButton, u"Kapat"_s, 24);
    connect(closeButton, &QToolButton::clicked, this, [this] { closeChild(this); });
    auto* top = new QHBoxLayout;
    top->addWidget(banner, 1);
    top->addWidget(closeButton);

    QPushButton* newButton = app::makeButton(this, u"SpeedButton1"_s, u"Yeni Kayıt"_s);
    QPushButton* changeButton = app::makeButton(this, u"SpeedButton2"_s, u"Değiştir"_s);
    QPushButton* deleteButton = app::makeButton(this, u"SpeedButton3"_s, u"Öğrenci Silme"_s);
    QPushButton* importButton = app::makeButton(this, u"SpeedButton4"_s, u"Excelden Öğrenci Kaydetme"_s);
    connect(newButton, &QPushButton::clicked, this, &OgrFrm::SpeedButton1Click);
    connect(changeButton, &QPushButton::clicked, this, &OgrFrm::SpeedButton2Click);
    connect(deleteButton, &QPushButton::clicked, this, &OgrFrm::SpeedButton3Click);
    connect(importButton, &QPushButton::clicked, this, &OgrFrm::SpeedButton4Click);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {newButton, changeButton, deleteButton, importButton})
        bar->addWidget(b);
    bar->addStretch(1);

    // Page order matters: editorShown, showEditor and showList take index 0 as the list and index
    // 1 as the editor.
    m_page = new QStackedWidget(this);
    m_page->setObjectName(u"Page"_s);
    m_page->addWidget(makeListPage());
    m_page->addWidget(makeEditorPage());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bar);
    layout->addWidget(m_page, 1);

    // These three signals keep both photo boxes on the current row's picture when moving between
    // rows, after a reset and when edit starts or ends.
    connect(&m_students, &db::Dataset::scrolled, this, &OgrFrm::showPhotos);
    connect(&m_students, &db::Dataset::reset, this, &OgrFrm::showPhotos);
    connect(&m_students, &db::Dataset::stateChanged, this, &OgrFrm::showPhotos);
    // The boxes and photos are filled for the row current at construction, before any dataset
    // signal fires.
    m_binder->refresh();
    app::enterMovesFocus(this);
    showPhotos();
    showList();
}

OgrFrm::~OgrFrm() = default;

QWidget* OgrFrm::makeListPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"Listtab"_s);
    m_grid = app::makeDatasetGrid(page, u"wwDBGrid1"_s, &m_students,
                                  {u"Sinif"_s, u"Sube"_s, u"OgrNo"_s, u"Ad"_s, u"Soyad"_s, u"TCkimlik"_s});
    // Each width is the character count times the width of 'M', times two, divided by three, with
    // 48 pixels as the floor. With an 'M' of 9 pixels, the 6-character number column gets max(48,
    // 36) = 48 and the 20-character name column gets 120.
    const int charWidth = m_grid->fontMetrics().horizontalAdvance(u'M');
    QList<int> widths;
    for (int chars : {10, 10, 6, 20, 20, 15})
        widths << qMax(48, chars * charWidth * 2 / 3);
    app::setColumnTitles(*m_grid, {u"SINIF"_s, u"ŞUBE"_s, u"Numara"_s, u"AD"_s, u"SOYAD"_s, u"T.C Kimlik No"_s},
                         widths);

    m_listPhoto = new app::PictureBox(page);
    m_listPhoto->setObjectName(u"ImageEnDBView1"_s);
    m_listPhoto->setMinimumSize(140, 170);
    m_listPhoto->setMaximumWidth(200);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_listPhoto);
    layout->addWidget(m_grid, 1);
    return page;
}

QWidget* OgrFrm::makeEditorPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"inceleTab"_s);
    // Each box is bound by app::makeStudentBox to one field of m_students through m_binder; the
    // first argument becomes its object name.
    auto box = [&](const char16_t* name, const char16_t* field) {
        return app::makeStudentBox(page, m_binder, m_students, QString::fromUtf16(name), QString::fromUtf16(field));
    };
    auto* form = new QFormLayout;
    // m_number is kept for the validator, for focus on a new row and for saveStudentRow. Its
    // validator allows at most nine digits, so the largest number typed is 999999999.
    m_number = box(u"RzDBEdit1", u"OgrNo");
    // Digits only: the number field is an integer.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), m_number));
    form->addRow(u"Öğrenci No :"_s, m_number);
    form->addRow(u"Adı :"_s, box(u"RzDBEdit2", u"Ad"));
    form->addRow(u"Soyadı :"_s, box(u"RzDBEdit3", u"Soyad"));
    form->addRow(u"Sınıf :"_s, box(u"RzDBEdit4", u"Sinif"));
    form->addRow(u"Şube :"_s, box(u"RzDBEdit5", u"Sube"));
    form->addRow(u"TC. Kimlik :"_s, box(u"RzDBEdit13", u"TCkimlik"));
    form->addRow(u"Adres :"_s, box(u"RzDBEdit6", u"Adres1"));
    // Rows with an empty label carry the address on over Adres2 and Adres3.
    form->addRow(QString(), box(u"RzDBEdit7", u"Adres2"));
    form->addRow(QString(), box(u"RzDBEdit8", u"Adres3"));
    form->addRow(u"Tel :"_s, box(u"RzDBEdit9", u"Tel1"));
    form->addRow(u"Veli Tel :"_s, box(u"RzDBEdit10", u"VeliTel"));
    form->addRow(u"Cep Tel :"_s, box(u"RzDBEdit11", u"CepTel"));

    m_editorPhoto = new app::PictureBox(page);
    m_editorPhoto->setObjectName(u"imageEn1"_s);
    m_editorPhoto->setMinimumSize(140, 170);
    QToolButton* load = app::makeToolButton(page, u"SpeedButton7"_s, QStyle::SP_DialogOpenButton, u"Resim Yükle"_s);
    QToolButton* remove = app::makeToolButton(page, u"SpeedButton11"_s, QStyle::SP_TrashIcon, u"Resmi Sil"_s);
    connect(load, &QToolButton::clicked, this, &OgrFrm::SpeedButton7Click);
    connect(remove, &QToolButton::clicked, this, &OgrFrm::SpeedButton11Click);

    QPushButton* save = app::makeButton(page, u"RzBitBtn1"_s, u"Kaydet"_s);
    QPushButton* cancel = app::makeButton(page, u"RzBitBtn2"_s, u"Vazgeç"_s);
    connect(save, &QPushButton::clicked, this, &OgrFrm::RzBitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &OgrFrm::RzBitBtn2Click);

    auto* body = new QHBoxLayout;
    body->addLayout(form, 2);
    body->addLayout(app::picturePanel(m_editorPhoto, {load, remove}), 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(body);
    layout->addLayout(app::buttonRow({save, cancel}));
    layout->addStretch(1);
    return page;
}

bool OgrFrm::editorShown() const { return m_page->currentIndex() == 1; }

void OgrFrm::showEditor() { m_page->setCurrentIndex(1); }

void OgrFrm::showList() { m_page->setCurrentIndex(0); }

void OgrFrm::showPhotos()
{
    // One picture read from RESIMJPG goes to both boxes, so the list and the editor show the same
    // photo.
    const db::Picture picture = app::readPictureQuietly(m_students.field(u"RESIMJPG"_s));
    m_listPhoto->setPicture(picture);
    m_editorPhoto->setPicture(picture);
}

void OgrFrm::SpeedButton1Click()
{
    showEditor();
    // The editor is shown before the append, so the new row is typed on the page that holds its
    // boxes; focus then goes to the number box.
    platform::guarded(this, [this] { m_students.append(); });
    m_number->setFocus();
}

void OgrFrm::SpeedButton2Click()
{
    showEditor();
    // On an empty table the edit request starts a new row.
    platform::guarded(this, [this] { m_students.edit(); });
}

void OgrFrm::SpeedButton3Click()
{
    // The editor page is shown before either early return, so it comes up even on an empty table
    // or a declined delete.
    showEditor();
    if (m_students.isEmpty())
        return;
    // Only a Yes answer removes the row; any other answer leaves it.
    if (platform::MessageBox::question(this, u"Öğrenci Kaydı Silinecek Onaylıyormusunuz"_s) !=
        platform::MessageBox::Answer::Yes)
        return;
    platform::guarded(this, [this] { m_students.remove(); });
}

void OgrFrm::SpeedButton4Click()
{
    // The refresh that follows is inside its own guarded call, apart from the import.
    app::openStudentImport(this, m_dm);
    // The import writes rows behind the grid's back.
    platform::guarded(this, [this] { m_students.refresh(); });
}

void OgrFrm::SpeedButton7Click()
{
    // On an empty table that is only browsed, no edit starts and the check below skips the load.
    platform::guarded(this, [this] {
        // A photo taken while the row is only browsed puts it into edit, so "Kaydet" stores it.
        if (!m_students.isEditing() && !m_students.isEmpty())
            m_students.edit();
        if (m_students.isEditing())
            app::loadPictureFromFile(this, m_editorPhoto, m_students.field(u"RESIMJPG"_s));
    });
}

void OgrFrm::SpeedButton11Click()
{
    // removePicture is given the table as well as the box and the field.
    platform::guarded(this,
                      [this] { app::removePicture(m_students, m_editorPhoto, m_students.field(u"RESIMJPG"_s)); });
}

void OgrFrm::RzBitBtn1Click()
{
    platform::guarded(this, [this] {
        // Only a true result from saveStudentRow returns to the list; on false the editor stays up
        // with its entries.
        if (app::saveStudentRow(this, m_students, m_query, m_number, m_editorPhoto->picture()))
            showList();
    });
}

void OgrFrm::RzBitBtn2Click()
{
    platform::guarded(this, [this] { m_students.cancel(); });
    // showList is called after the guarded cancel, not inside it.
    showList();
}

void OgrFrm::closeEvent(QCloseEvent* event)
{
    // An unsaved change is dropped with the window.
    if (m_students.isEditing())
        m_students.cancel();
    // The base handler then finishes the close.
    QWidget::closeEvent(event);
}

} // namespace telmarin
