/*
 * A modal dialog that lists the rows of the `Togrenci` table in a grid next to a photo of the
 * current row. Toolbar buttons append or edit a row and then open `StudentEditor`, delete the
 * current row after a Yes/No question, or run the spreadsheet import and reread the table.
 * Clicking a column title rereads the table and switches its index. The photo view listens to the
 * table's `scrolled`, `reset` and `stateChanged` signals, so it follows whichever row is current.
 * `openStudentList` checks that the table is open before the dialog is built.
 */
#include "app/students/StudentList.h"

#include "app/common/DatasetGrid.h"
#include "app/common/TablesOpenGuard.h"
#include "app/common/EditHelpers.h"
#include "app/common/PictureBox.h"
#include "app/import/StudentImportWindow.h"
#include "app/students/StudentEditor.h"
#include "data/DataModule.h"
#include "data/Field.h"
#include "data/Table.h"
#include "data/ui/TableModel.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

// `m_students` is a reference into the data module's own table, so every append, edit, delete and
// index change here moves the module's table cursor.
StudentList::StudentList(db::DataModule& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_students(dm.tableRef(u"Togrenci"_s))
{
    setObjectName(u"Ogr"_s);
    setWindowTitle(QString());
    resize(900, 560);

    QPushButton* newButton = makeButton(this, u"RzBitBtn1"_s, u"Yeni Öğrenci Kaydı"_s);
    QPushButton* changeButton = makeButton(this, u"RzBitBtn2"_s, u"Degiştir"_s);
    QPushButton* deleteButton = makeButton(this, u"RzBitBtn3"_s, u"Sil"_s);
    QPushButton* importButton = makeButton(this, u"RzBitBtn5"_s, u"Excelden Öğrenci Transferi"_s);
    QToolButton* closeButton =
        makeToolButton(this, u"RzBitBtn4"_s, QStyle::SP_DialogCloseButton, u"Kapat"_s, 32);
    connect(newButton, &QPushButton::clicked, this, &StudentList::newStudent);
    connect(changeButton, &QPushButton::clicked, this, &StudentList::changeStudent);
    connect(deleteButton, &QPushButton::clicked, this, &StudentList::deleteStudent);
    connect(importButton, &QPushButton::clicked, this, &StudentList::importStudents);
    // Close only accepts the dialog; `openStudentList` then returns from `exec` and deletes it.
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);

    auto* toolBar = new QHBoxLayout;
    toolBar->addWidget(newButton);
    toolBar->addWidget(changeButton);
    toolBar->addWidget(deleteButton);
    toolBar->addWidget(importButton);
    toolBar->addStretch();
    toolBar->addWidget(closeButton);

    // The order of this column list fixes the indexes that `sortByColumn` switches on: 0 is OgrNo,
    // 3 is Ad and 4 is Soyad.
    m_grid = app::makeDatasetGrid(this, u"RxDBGrid1"_s, &m_students,
                                  {u"OgrNo"_s, u"Sinif"_s, u"Sube"_s, u"Ad"_s, u"Soyad"_s, u"TCkimlik"_s},
                                  &m_model);
    // `sectionClicked` is only emitted by clickable sections; without this line `sortByColumn` is
    // never called.
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &StudentList::sortByColumn);
    // "SNF" and "TC Kimlik" as the window names them; readable titles for the others.
    setColumnTitles(*m_grid, {u"Öğrenci No"_s, u"SNF"_s, u"Şube"_s, u"Adı"_s, u"Soyadı"_s, u"TC Kimlik"_s});

    m_photo = new PictureBox(this);
    m_photo->setObjectName(u"ImageEnDBView1"_s);
    m_photo->setMinimumSize(180, 220);
    // Moving the cursor, reopening or refreshing the table, and a state change such as post or
    // cancel all reload the picture.
    connect(&m_students, &db::Dataset::scrolled, this, &StudentList::showPhoto);
    connect(&m_students, &db::Dataset::reset, this, &StudentList::showPhoto);
    connect(&m_students, &db::Dataset::stateChanged, this, &StudentList::showPhoto);

    auto* body = new QHBoxLayout;
    // With stretch factors 3 and 1, the grid gets three quarters of any spare width and the photo
    // gets one quarter.
    body->addWidget(m_grid, 3);
    body->addWidget(m_photo, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolBar);
    layout->addLayout(body, 1);

    // No signal fires for the row that is already current at construction, so the first picture is
    // loaded by hand.
    showPhoto();
}

StudentList::~StudentList() = default;

void StudentList::showPhoto()
{
    // The grid's photo view stays quiet about a broken picture: the editor reports it.
    m_photo->setPicture(readPictureQuietly(m_students.field(u"RESIMJPG")));
}

void StudentList::sortByColumn(int column)
{
    // Errors from `refresh` or `setIndexName` go to `platform::guarded` and do not escape the
    // click handler.
    platform::guarded(this, [this, column] {
        // The refresh runs for every column, so a click on a column with no index (1, 2 or 5)
        // still rereads the rows but keeps the current order.
        m_students.refresh();
        switch (column) {
        case 0:
            m_students.setIndexName(u"IDXNO"_s);
            break;
        case 3:
            m_students.setIndexName(u"IDXAD"_s);
            break;
        case 4:
            m_students.setIndexName(u"IDXSoyad"_s);
            break;
        default:
            break;
        }
    });
}

void StudentList::runEditor()
{
    // A fresh editor is built for each press and freed as soon as `exec` returns, instead of
    // piling up as children of the list.
    auto* editor = new StudentEditor(m_dm, this);
    editor->exec();
    delete editor;
}

void StudentList::newStudent()
{
    // The editor opens only when `guarded` reports success; if `append` fails, no editor appears
    // over a row that was never started.
    if (platform::guarded(this, [this] { m_students.append(); }))
        runEditor();
}

void StudentList::changeStudent()
{
    // On an empty table the edit request starts a new row.
    if (platform::guarded(this, [this] { m_students.edit(); }))
        runEditor();
}

void StudentList::deleteStudent()
{
    // On an empty table nothing is deleted and no question is asked.
    if (m_students.isEmpty())
        return;
    // Any answer other than Yes, including closing the box, leaves the row in place.
    if (platform::MessageBox::question(this, u"Öğrenci KAydı Silinecek Onaylıyormusunuz"_s) !=
        platform::MessageBox::Answer::Yes)
        return;
    platform::guarded(this, [this] { m_students.remove(); });
}

void StudentList::importStudents()
{
    // The import window runs to completion before the refresh below.
    openStudentImport(this, m_dm);
    // The import writes rows behind the grid's back.
    platform::guarded(this, [this] { m_students.refresh(); });
}

void openStudentList(QWidget* parent, db::DataModule& dm)
{
    // If the table cannot be opened, no dialog is created.
    if (!tablesOpenOrSay(parent, dm, {u"Togrenci"_s}))
        return;
    auto* list = new StudentList(dm, parent);
    // The dialog is centred before `exec`, then deleted right after it returns, the same pattern
    // `runEditor` uses.
    platform::centreOnScreen(list);
    list->exec();
    delete list;
}

} // namespace app
