/*
 * Builds the student import window: a file box with a browse button, eight setting boxes and a
 * preview grid of the workbook. Picking a file, or leaving the file box, shows the chosen sheet in
 * the preview. Aktar reads the workbook, checks the boxes against it and imports the rows, asking
 * before each existing student is overwritten. The window closes with accept only when guarded
 * reports success; otherwise it stays open with its boxes as typed.
 */
#include "app/import/StudentImportWindow.h"

#include "app/common/EditHelpers.h"
#include "app/import/WorkbookPreview.h"
#include "data/DataModule.h"
#include "data/Table.h"
#include "office/WorkbookReader.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

StudentImportWindow::StudentImportWindow(db::DataModule& dm, QWidget* parent)
    : QDialog(parent), m_students(dm.tableRef(u"Togrenci"_s))
{
    setObjectName(u"ExcelToOgr"_s);
    setWindowTitle(u"Excelden Öğrenci Transferi"_s);

    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(u"Filename"_s);
    auto* browseButton = new QToolButton(this);
    browseButton->setObjectName(u"FilenameBrowse"_s);
    browseButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(browseButton, &QToolButton::clicked, this, &StudentImportWindow::browse);
    // Read on leaving the box rather than on every keystroke: a half-typed name is no file.
    connect(m_fileName, &QLineEdit::editingFinished, this, &StudentImportWindow::preview);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName);
    fileRow->addWidget(browseButton);

    // The default texts match StudentImportBoxes; the '0' defaults fail checkImportBoxes until the
    // user fills them in.
    m_sayfa = box(u"Sayfa"_s, u"1"_s);
    m_basSatir = box(u"BasSatir"_s, u"0"_s);
    m_sonSatir = box(u"SonSatir"_s, u"0"_s);
    m_ogrAd = box(u"OgrAd"_s, u"0"_s);
    m_ogrSoyad = box(u"OgrSoyad"_s, u"0"_s);
    m_sinif = box(u"Sinif"_s, u"0"_s);
    m_sube = box(u"Sube"_s, u"0"_s);
    m_ogrNo = box(u"OgrNo"_s, u"0"_s);

    auto* form = new QFormLayout;
    form->addRow(new QLabel(u"Excel Dosyası Seçiniz"_s, this));
    form->addRow(fileRow);
    form->addRow(u"Çalışma Sayfası"_s, m_sayfa);
    form->addRow(u"Başlangıç Satırı:"_s, m_basSatir);
    form->addRow(u"Bitiş Satırı:"_s, m_sonSatir);
    form->addRow(u"Öğrenci Adı:"_s, m_ogrAd);
    form->addRow(u"Öğrenci Soyadı:"_s, m_ogrSoyad);
    form->addRow(u"Sınıf"_s, m_sinif);
    form->addRow(u"Şube:"_s, m_sube);
    form->addRow(u"Öğrenci No:"_s, m_ogrNo);

    QPushButton* transferButton = makeButton(this, u"RzBitBtn1"_s, u"Aktar"_s);
    QPushButton* closeButton = makeButton(this, u"RzBitBtn2"_s, u"Çıkış"_s);
    connect(transferButton, &QPushButton::clicked, this, &StudentImportWindow::transfer);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    left->addWidget(transferButton);
    left->addWidget(closeButton);

    m_grid = new WorkbookPreview(this);
    m_grid->setObjectName(u"Grid"_s);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(m_grid, 1);
    resize(960, 600);
}

StudentImportWindow::~StudentImportWindow() = default;

// Makes a narrow, named line edit parented to the window, so Qt deletes it with the window.
QLineEdit* StudentImportWindow::box(const QString& name, const QString& text)
{
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    edit->setMaximumWidth(80);
    return edit;
}

// Copies the boxes' raw texts; they are checked only later, in checkImportBoxes.
StudentImportBoxes StudentImportWindow::boxes() const
{
    StudentImportBoxes b;
    b.Sayfa = m_sayfa->text();
    b.BasSatir = m_basSatir->text();
    b.SonSatir = m_sonSatir->text();
    b.OgrAd = m_ogrAd->text();
    b.OgrSoyad = m_ogrSoyad->text();
    b.Sinif = m_sinif->text();
    b.Sube = m_sube->text();
    b.OgrNo = m_ogrNo->text();
    return b;
}

void StudentImportWindow::browse()
{
    const QString name = chooseWorkbookFile(this);
    // A cancelled file choice leaves the name and the preview unchanged.
    if (name.isEmpty())
        return;
    m_fileName->setText(name);
    // Setting the text in code does not emit editingFinished, so the preview is called directly.
    preview();
}

void StudentImportWindow::preview()
{
    // The preview takes the sheet box as it is now; changing the sheet box alone does not refresh
    // it.
    m_grid->showFile(m_fileName->text(), m_sayfa->text());
}

void StudentImportWindow::transfer()
{
    const QString name = m_fileName->text();
    if (name.isEmpty()) {
        platform::MessageBox::information(this, u"Lütfen Dosya Seçiniz"_s);
        return;
    }
    const bool done = platform::guarded(this, [&] {
        // The workbook is read afresh on each transfer, apart from the preview.
        const office::Workbook workbook = office::readWorkbook(name);
        const StudentImportPlan plan = checkImportBoxes(boxes(), workbook);
        // Rows stored before an error stay in the table, even though the window then stays open.
        importStudents(workbook.sheet(plan.sheet), plan, m_students, [this](const QString& numberText) {
            return platform::MessageBox::question(this, existingStudentQuestion(numberText)) ==
                   platform::MessageBox::Answer::Yes;
        });
    });
    if (done)
        accept();
}

// Runs the window modally, centred on the screen; it is destroyed when exec returns.
void openStudentImport(QWidget* parent, db::DataModule& dm)
{
    StudentImportWindow window(dm, parent);
    platform::centreOnScreen(&window);
    window.exec();
}

} // namespace app
