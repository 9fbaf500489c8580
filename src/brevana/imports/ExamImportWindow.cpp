/*
 * Provides the window that creates exams for one lesson from a workbook. The user picks a file,
 * which is previewed, then a sheet number, the lesson, three column numbers and the first and last
 * row. On transfer the window checks the file and lesson itself, checks the row boxes for the
 * usual missing-row case, then reads the workbook again. It hands the boxes to the import rules
 * for the remaining checks and the writing. Each existing code is put to the user as a yes or no
 * question, and the window closes only when the whole transfer succeeds.
 */
#include "brevana/imports/ExamImportWindow.h"

#include "app/common/EditHelpers.h"
#include "app/import/WorkbookPreview.h"
#include "brevana/TDM.h"
#include "data/ui/LookupPicker.h"
#include "office/WorkbookReader.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace brevana {

TExcelToSnv::TExcelToSnv(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(u"ExcelToSnv"_s);
    setWindowTitle(u"Excel'den Sınav Paremetrelerinin Oluşturulması"_s);

    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(u"Filename"_s);
    auto* browseButton = new QToolButton(this);
    browseButton->setObjectName(u"FilenameBrowse"_s);
    browseButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(browseButton, &QToolButton::clicked, this, &TExcelToSnv::browse);
    // Leaving the file name box refreshes the preview, so a typed path is shown just like a
    // browsed one.
    connect(m_fileName, &QLineEdit::editingFinished, this, &TExcelToSnv::preview);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName);
    fileRow->addWidget(browseButton);

    // The sheet number stays text here; checkExamImportBoxes parses it and refuses what is not a
    // number.
    m_sayfa = new QLineEdit(u"1"_s, this);
    m_sayfa->setObjectName(u"Sayfa"_s);
    m_sayfa->setMaximumWidth(60);
    m_lesson = new db::ui::LookupPicker(this);
    m_lesson->setObjectName(u"Ders"_s);
    m_lesson->setDataset(&m_dm.TDers, {u"DersAdi"_s}, u"DersAdi"_s);
    // No lesson is selected at first; transfer refuses to run until one is picked.
    m_lesson->setCurrentIndex(-1);
    m_sinavNo = numberBox(u"SinavNo"_s, 1);
    m_sinavAd = numberBox(u"SinavAd"_s, 2);
    m_cevapBas = numberBox(u"CevapBas"_s, 3);
    // Both row boxes start at 0, which transfer treats as not yet given.
    m_basSatir = numberBox(u"BasSatir"_s, 0);
    m_bitSatir = numberBox(u"BitSatir"_s, 0);

    auto* left = new QVBoxLayout;
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setWordWrap(true);
        return l;
    };
    left->addWidget(label(u"1. Lütfen Transfer Edecegimiz Excel Dosyanızı Seçiniz."_s));
    left->addLayout(fileRow);
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(label(u"Çalışma Sayfası"_s));
    sheetRow->addWidget(m_sayfa);
    sheetRow->addStretch();
    left->addLayout(sheetRow);
    left->addWidget(label(u"2. Sınavlarını Oluşturacagımız Dersimizi  Seçiniz."_s));
    left->addWidget(label(u"Ders Seçiniz"_s));
    left->addWidget(m_lesson);
    const std::pair<QString, QSpinBox*> numbers[] = {
        {u"3. Sınav Kodunu (No sunun) Bulundugu \nSutun Numarasını Giriniz."_s, m_sinavNo},
        {u"4. Sınav Adının (Açıklamasının) \nBulundugu Sutun Numarasını Giriniz."_s, m_sinavAd},
        {u"5. Cevap Anahtarlarının  Başladığı \n(Bulunduğu) Sutun Numarasını Giriniz."_s, m_cevapBas},
        {u"6. Transfere İşleminin Başlayacağı \nSatır Numarasını Giriniz"_s, m_basSatir},
        {u"7. Transfere İşleminini Bitirecegimiz \nSatır Numarasını Giriniz"_s, m_bitSatir}};
    for (const auto& [caption, box] : numbers) {
        left->addWidget(label(caption));
        left->addWidget(box, 0, Qt::AlignLeft);
    }
    left->addStretch();
    QPushButton* start = app::makeButton(this, u"RzBitBtn6"_s, u"Transfer İşlemine Başla"_s);
    connect(start, &QPushButton::clicked, this, &TExcelToSnv::transfer);
    left->addWidget(start);

    auto* leftPanel = new QWidget(this);
    leftPanel->setLayout(left);
    leftPanel->setMaximumWidth(330);
    m_grid = new app::WorkbookPreview(this);
    m_grid->setObjectName(u"Grid"_s);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(leftPanel);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(980, 680);
}

TExcelToSnv::~TExcelToSnv() = default;

QSpinBox* TExcelToSnv::numberBox(const QString& name, int value)
{
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    // Read by value, so rows and columns of 1000 and more work like any other.
    box->setRange(0, 1048576);
    box->setGroupSeparatorShown(true);
    box->setValue(value);
    box->setMinimumWidth(90);
    return box;
}

ExamImportBoxes TExcelToSnv::boxes() const
{
    ExamImportBoxes b;
    b.Sayfa = m_sayfa->text();
    b.SinavNo = m_sinavNo->value();
    b.SinavAd = m_sinavAd->value();
    b.CevapBas = m_cevapBas->value();
    b.BasSatir = m_basSatir->value();
    b.BitSatir = m_bitSatir->value();
    return b;
}

void TExcelToSnv::browse()
{
    const QString name = app::chooseWorkbookFile(this);
    // An empty name comes back when the file choice is cancelled, and the current file is kept.
    if (name.isEmpty())
        return;
    m_fileName->setText(name);
    preview();
}

void TExcelToSnv::preview()
{
    // The preview receives the sheet box text as typed, including a text that is not a valid
    // number.
    m_grid->showFile(m_fileName->text(), m_sayfa->text());
}

void TExcelToSnv::transfer()
{
    const QString name = m_fileName->text();
    if (name.isEmpty()) {
        platform::MessageBox::information(this, u"Lütfen Dosya Seçiniz"_s);
        return;
    }
    const QVariant lesson = m_lesson->value();
    // A lesson counts as chosen only with a selected entry and a valid, non-empty value.
    if (m_lesson->currentIndex() < 0 || !lesson.isValid() || lesson.toString().isEmpty()) {
        platform::MessageBox::information(this, u"Lütfen Sınavları Oluşturacagımız Dersi Seçiniz."_s);
        if (isVisible())
            m_lesson->showPopup();
        return;
    }
    const ExamImportBoxes b = boxes();
    if (b.BasSatir < 1 || b.BitSatir < 1) {
        platform::MessageBox::information(this, missingRowMessage());
        (b.BasSatir < 1 ? m_basSatir : m_bitSatir)->setFocus();
        return;
    }
    const bool done = platform::guarded(this, [&] {
        // The workbook is read again from the named file, not taken from the preview, so the rows
        // written come from the file as it is now.
        const office::Workbook workbook = office::readWorkbook(name);
        const ExamImportPlan plan = checkExamImportBoxes(b, workbook);
        importExams(workbook.sheet(plan.sheet), plan, lesson.toString(), m_dm.TSnvTanim,
                    [this](const QString& code) {
                        return platform::MessageBox::question(this, existingExamQuestion(code)) ==
                               platform::MessageBox::Answer::Yes;
                    },
                    QDate::currentDate());
    });
    // A read, check or write error leaves the window open; rows written before the error stay
    // stored.
    if (done)
        accept();
}

} // namespace brevana
