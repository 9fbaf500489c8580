/*
 * Builds and runs the lesson-test reading window. The user picks a lesson, then one of its exams,
 * then optionally a class-and-branch row, and each pick narrows the exam table or the result table
 * through filters. prepareReading checks the choice, makes the exam row with a non-empty key A
 * current (offering the exam editor when the key is blank) and narrows the student table to the
 * branch. sheetAccepted then copies each accepted read into m_reader, scores it with Hesapla and
 * shows it through showScored. Manual entry windows report through the same showScored callback.
 * windowClosing drops the student and result filters again.
 */
#include "brevana/reading/SnvOku.h"

#include "app/common/AnswerRuler.h"
#include "app/common/EditHelpers.h"
#include "app/exports/ResultWorkbook.h"
#include "app/reading/ReadingWidgets.h"
#include "brevana/TDM.h"
#include "brevana/exports/LessonResultExport.h"
#include "brevana/manual/SnvOgr.h"
#include "core/Error.h"
#include "data/Field.h"
#include "data/FilterCompiler.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/ui/LookupPicker.h"
#include "data/ui/TableModel.h"
#include "omr/SheetLayout.h"
#include "omr/SheetReader.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::MessageBox;

namespace brevana {

namespace {

// Takes the first character of the current locale's decimal point and falls back to a comma when
// the locale gives an empty string; showScored passes it to resultLabels for the net, score and
// percent texts.
QChar decimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char(',') : point.at(0);
}

} // namespace

// Declared in the header so other code can show the same text; here both the exam pick and the
// start check show it when key A is blank.
QString missingKeyMessage()
{
    return u"Seçilen Sınava Ait Cevap Anahtarı Girilmemiş.! LÜTFEN ÖNCELİKLE CEVAP ANAHTARINI GİRİNİZ.!"_s;
}

// The base receives the settings table, the pipeline parameters and the lesson sheet layout;
// m_editExam may be empty, and prepareReading then only reports a missing key without offering the
// editor.
TSnvOku::TSnvOku(TDM& dm, const QString& programDir, std::function<void(QWidget*)> editExam, QWidget* parent)
    : app::ReadingWindowBase(dm.TAyar, omr::BrevanaPipelineParameters(), omr::LessonSheetLayout(), parent),
      m_dm(dm), m_programDir(programDir), m_editExam(std::move(editExam))
{
    setObjectName(u"SnvOku"_s);
    setWindowTitle(QString()); // no caption until an exam is picked
    resize(984, 589); // grows to what the controls need
    buildControls();

    // Work inside a platform::guarded lambda can stop by throwing core::Error, as prepareReading
    // and openManualEntry do.
    platform::guarded(this, [this] {
        // The grid starts empty: no lesson and exam yet.
        filterResults(false);
        db::Query& sube = m_dm.QSube;
        sube.close();
        // Distinct class and branch pairs of the student table feed the branch picker; each row
        // carries both Sinif and Sube, and SubeComboCloseUp reads both from the current row.
        sube.setSql(u"Select Distinct(Sinif),Sube From Ogrenci"_s);
        sube.clearParams();
        sube.open();
    });
    // No branch is shown as picked at start, matching m_branchChosen being false.
    m_sube->setCurrentIndex(-1);
}

TSnvOku::~TSnvOku() = default;

void TSnvOku::buildControls()
{
    // Top layout: a left column with the choices and the camera, and a right column that takes all
    // the extra width.
    auto* panel = new QHBoxLayout(this);

    // Left: the choices, the camera, the live picture, the tuning and the export.
    auto* left = new QVBoxLayout;
    auto* choices = new QGridLayout;
    // Lists TDers by DersAdi; DersCloseUp reads the picked lesson back through value().
    m_lesson = new db::ui::LookupPicker(this);
    m_lesson->setObjectName(u"Ders"_s);
    m_lesson->setDataset(&m_dm.TDers, {u"DersAdi"_s}, u"DersAdi"_s);
    m_lesson->setCurrentIndex(-1);
    connect(m_lesson, &db::ui::LookupPicker::picked, this, &TSnvOku::DersCloseUp);
    connect(m_lesson, &db::ui::LookupPicker::error, this, &TSnvOku::showError);
    // Shows SinavKd and SinavAdi of TSnvTanim, which DersCloseUp filters to the chosen lesson;
    // SinavkdCloseUp takes the exam code from the table's current row, not from the picker text.
    m_exam = new db::ui::LookupPicker(this);
    m_exam->setObjectName(u"Sinavkd"_s);
    m_exam->setDataset(&m_dm.TSnvTanim, {u"SinavKd"_s, u"SinavAdi"_s}, u"SinavKd"_s);
    m_exam->setCurrentIndex(-1);
    connect(m_exam, &db::ui::LookupPicker::picked, this, &TSnvOku::SinavkdCloseUp);
    connect(m_exam, &db::ui::LookupPicker::error, this, &TSnvOku::showError);
    // Runs over QSube, the distinct class and branch rows opened in the constructor.
    m_sube = new db::ui::LookupPicker(this);
    m_sube->setObjectName(u"SubeCombo"_s);
    m_sube->setDataset(&m_dm.QSube, {u"Sube"_s, u"Sinif"_s}, u"Sube"_s);
    m_sube->setCurrentIndex(-1);
    connect(m_sube, &db::ui::LookupPicker::picked, this, &TSnvOku::SubeComboCloseUp);
    connect(m_sube, &db::ui::LookupPicker::error, this, &TSnvOku::showError);
    for (QComboBox* picker : {static_cast<QComboBox*>(m_lesson), static_cast<QComboBox*>(m_exam),
                              static_cast<QComboBox*>(m_sube)})
        app::keepPickerWidth(picker, 20);
    choices->addWidget(new QLabel(u"DERS SEÇİNİZ."_s, this), 0, 0);
    choices->addWidget(m_lesson, 1, 0);
    choices->addWidget(new QLabel(u"SINAV SEÇİNİZ."_s, this), 2, 0);
    choices->addWidget(m_exam, 3, 0);
    choices->addWidget(new QLabel(u"ŞUBE SEÇİNİZ."_s, this), 4, 0);
    choices->addWidget(m_sube, 5, 0);
    auto* buttons = new QHBoxLayout;
    // These buttons and the live and sheet pictures placed below are not created here; they are
    // used as the base provides them.
    buttons->addWidget(m_basla);
    buttons->addWidget(m_camOn);
    buttons->addWidget(m_sourceButton);
    buttons->addWidget(m_led);
    buttons->addStretch();
    choices->addLayout(buttons, 6, 0);
    // The band picture stands to the right of all seven rows of choices and is replaced only when
    // a result says bandPictureShown.
    m_bandPicture = app::makePictureLabel(this, u"Image2"_s, {104, 125});
    choices->addWidget(m_bandPicture, 0, 1, 7, 1, Qt::AlignTop);
    choices->setColumnStretch(0, 1);
    left->addLayout(choices);
    m_live->setFixedSize(347, 242);
    left->addWidget(m_live, 0, Qt::AlignHCenter);
    left->addLayout(tuningLayout());
    QPushButton* exportButton = app::makeButton(this, u"RzBitBtn7"_s, u"Excel'e\nAktar"_s);
    connect(exportButton, &QPushButton::clicked, this, &TSnvOku::RzBitBtn7Click);
    left->addWidget(exportButton, 0, Qt::AlignLeft);
    left->addStretch();
    panel->addLayout(left);

    // Right: the last sheet, its results, the pictures, the buttons and the grid. Every label that a sheet
    // fills has room for its largest value, so reading never moves the layout.
    auto* right = new QVBoxLayout;
    auto* sheetBox = new QGroupBox(this);
    auto* sheet = new QGridLayout(sheetBox);
    sheet->setVerticalSpacing(0);
    // The booklet letter starts as "A", the booklet prepareReading and SinavkdCloseUp show the key
    // of.
    m_LKT = app::makeLabel(this, u"LKT"_s, u"A"_s);
    QFont big = m_LKT->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_LKT->setFont(big);
    // Six points larger and bold, fixed to the width of "WW" and one line of that font, so any
    // booklet letter fits without moving the row.
    m_LKT->setFixedSize(QFontMetrics(big).horizontalAdvance(u"WW"_s), QFontMetrics(big).height());
    m_LOgrAd = app::makeLabel(this, u"LOgrAd"_s);
    m_LOgrAd->setTextFormat(Qt::PlainText);
    // The name label ignores its text width, so a long name cannot widen the row; it is two lines
    // plus 2 pixels high because the not-found message in sheetAccepted has a line break.
    m_LOgrAd->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_LOgrAd->setFixedHeight(m_LOgrAd->fontMetrics().lineSpacing() * 2 + 2);
    m_LOgrNo = app::makeValueLabel(this, u"LOgrNo"_s, QString(), u"88888888"_s);
    m_LSube = app::makeValueLabel(this, u"LSube"_s, QString(), u"88/WWW"_s);
    auto* who = new QHBoxLayout;
    who->addWidget(m_LKT);
    who->addWidget(m_LOgrAd, 1);
    who->addWidget(m_LOgrNo);
    who->addWidget(m_LSube);
    sheet->addLayout(who, 0, 0, 1, 3);
    // All three answer lines hold 40 characters, one per question, and both rulers align to
    // m_LCevap: question 23 sits under "2" on the first ruler and "3" on the second.
    constexpr int kQuestions = 40;
    m_LCevap = app::makeAnswerLine(this, u"LCevap"_s, kQuestions);
    m_LDcevap = app::makeAnswerLine(this, u"LDcevap"_s, kQuestions);
    m_LKontrol = app::makeAnswerLine(this, u"LKontrol"_s, kQuestions);
    sheet->addWidget(app::makeAnswerRuler(this, u"Ruler1"_s, u"0        1         2         3         4"_s, m_LCevap),
                     1, 1);
    sheet->addWidget(
        app::makeAnswerRuler(this, u"Ruler2"_s, u"1234567890123456789012345678901234567890"_s, m_LCevap), 2, 1);
    // Rows 1 and 2 hold the rulers, so the student, key and check lines take rows 3 to 5.
    int row = 3;
    for (auto [caption, label] : {std::pair{u"ÖĞRENCİ"_s, m_LCevap}, std::pair{u"DOĞRU"_s, m_LDcevap},
                                  std::pair{u"KONTROL"_s, m_LKontrol}}) {
        sheet->addWidget(new QLabel(caption, this), row, 0);
        sheet->addWidget(label, row++, 1);
    }
    sheet->setColumnStretch(2, 1); // the lines stay beside their captions
    right->addWidget(sheetBox);

    // Six captions in row 0 with their values below; the sample texts with a minus sign leave room
    // for negative net, score and percent.
    auto* counts = new QGridLayout;
    m_LSoruS = app::makeValueLabel(this, u"LSoruS"_s, u"0"_s, u"888"_s);
    m_LDogru = app::makeValueLabel(this, u"LDogru"_s, u"0"_s, u"888"_s);
    m_LYanlis = app::makeValueLabel(this, u"LYanlis"_s, u"0"_s, u"888"_s);
    m_LNet = app::makeValueLabel(this, u"LNet"_s, u"0"_s, u"-888,88"_s);
    m_LPuan = app::makeValueLabel(this, u"LPuan"_s, u"0"_s, u"-8888,88"_s);
    m_LYuzde = app::makeValueLabel(this, u"LYuzde"_s, u"0"_s, u"-888,88"_s);
    int c = 0;
    for (auto [caption, label] :
         {std::pair{u"Soru Sayısı"_s, m_LSoruS}, std::pair{u"Doğru"_s, m_LDogru}, std::pair{u"Yanlış"_s, m_LYanlis},
          std::pair{u"Net"_s, m_LNet}, std::pair{u"Puan"_s, m_LPuan}, std::pair{u"Yüzde (%)"_s, m_LYuzde}}) {
        counts->addWidget(app::makeHeadingLabel(this, caption), 0, c);
        counts->addWidget(label, 1, c++);
    }
    right->addLayout(counts);

    auto* pictures = new QHBoxLayout;
    m_photo = app::makePictureLabel(this, u"Image1"_s, {141, 161});
    pictures->addWidget(m_photo, 0, Qt::AlignTop);
    pictures->addWidget(m_sheet, 0, Qt::AlignTop);
    auto* actions = new QVBoxLayout;
    // Each entry is object name, caption and handler; the first two open manual entry, the others
    // delete results.
    addButtons(actions, {{u"RzBitBtn3"_s, u"Değiştir"_s, [this] { RzBitBtn3Click(); }},
                         {u"RzBitBtn4"_s, u"Yeni Kayıt"_s, [this] { RzBitBtn4Click(); }},
                         {u"RzBitBtn5"_s, u"Öğrenci\nSilme"_s, [this] { RzBitBtn5Click(); }},
                         {u"RzBitBtn6"_s, u"Tümünü\nSİL"_s, [this] { RzBitBtn6Click(); }}});
    actions->addStretch();
    pictures->addLayout(actions);
    pictures->addStretch();
    right->addLayout(pictures);

    // The field, caption and width lists line up by position and each has 11 entries; adding a
    // column means adding to all three.
    m_grid = makeResultGrid(m_dm.TSnvSonuc, u"RzDBGrid1"_s,
                            {u"OgrNo"_s, u"Ad"_s, u"Soyad"_s, u"Sinif"_s, u"Sube"_s, u"SS"_s, u"D"_s, u"Y"_s, u"N"_s,
                             u"Puan"_s, u"Yuzde"_s},
                            {u"No"_s, u"Adı"_s, u"Soyadı"_s, u"Snf"_s, u"Şube"_s, u"SS"_s, u"D"_s, u"Y"_s, u"Net"_s,
                             u"Puan"_s, u"Yüzde"_s},
                            {40, 100, 105, 32, 38, 28, 28, 28, 48, 52, 52});
    right->addWidget(m_grid, 1);
    panel->addLayout(right, 1);
}

// The pickers' error signals come here and are handed to the base display.
void TSnvOku::showError(const QString& message)
{
    app::ReadingWindowBase::showError(message);
}

// Builds "Ders = lesson And SinavKd = exam", plus "And Sube = branch And Sinif = class" only when
// asked and a branch row was picked; with a lesson and exam chosen and no branch the grid shows
// every branch.
void TSnvOku::filterResults(bool withBranch)
{
    db::Table& results = m_dm.TSnvSonuc;
    QString filter = u"Ders ="_s + db::quotedLiteral(m_choice.lesson) + u" And SinavKd ="_s +
                     db::quotedLiteral(m_choice.examCode);
    // Class and branch come from the branch list's row, so two classes sharing a branch letter stay apart.
    if (withBranch && m_branchChosen)
        filter += u" And Sube ="_s + db::quotedLiteral(m_branch) + u" And Sinif ="_s +
                  db::quotedLiteral(m_branchClass);
    // Each filter change in this file switches filtering off, sets the text and switches it back
    // on, in that order.
    results.setFiltered(false);
    results.setFilter(filter);
    results.setFiltered(true);
}

// Forgets the exam code and empties the booklet letter and the key line, so nothing of the
// previous exam stays on screen after a lesson change.
void TSnvOku::clearExam()
{
    m_choice.examCode.clear();
    m_exam->setCurrentIndex(-1);
    m_LKT->clear();
    m_LDcevap->clear();
}

void TSnvOku::DersCloseUp()
{
    // The exam list belongs to the lesson: an exam of the old lesson must not be scored under the new one.
    stopReading();
    const QVariant lesson = m_lesson->value();
    // An empty or invalid pick gives an empty lesson: the exam table is then left unfiltered and
    // no exam popup opens.
    m_choice.lesson = lesson.isValid() ? lesson.toString() : QString();
    platform::guarded(this, [this] {
        db::Table& exams = m_dm.TSnvTanim;
        exams.setFiltered(false);
        if (!m_choice.lesson.isEmpty()) {
            exams.setFilter(u"Ders ="_s + db::quotedLiteral(m_choice.lesson));
            exams.setFiltered(true);
        }
        // Runs before clearExam, so the filter still holds the previous exam code together with
        // the new lesson.
        filterResults(false);
    });
    clearExam();
    // Popups chain the picks, lesson then exam then branch, and open only while the window is
    // shown.
    if (!m_choice.lesson.isEmpty() && isVisible())
        m_exam->showPopup();
}

void TSnvOku::SinavkdCloseUp()
{
    db::Table& exams = m_dm.TSnvTanim;
    // With no exam row to read, nothing changes, not even the reading state.
    if (!exams.isOpen() || exams.isEmpty())
        return;
    stopReading();
    m_choice.examCode = exams.field(u"SinavKd").asString();
    // The results follow the new exam even when its key is missing; the message below then returns
    // before the booklet, the key and the title are set.
    platform::guarded(this, [this] { filterResults(false); });
    const QString keyA = exams.field(u"CevapA").asString();
    if (keyA.trimmed().isEmpty()) {
        MessageBox::information(this, missingKeyMessage());
        return;
    }
    // Key A is shown as the comparison line, with booklet "A" beside it.
    m_LKT->setText(u"A"_s);
    m_LDcevap->setText(keyA);
    setWindowTitle(m_choice.lesson + u" Dersi - "_s + exams.field(u"SinavAdi").asString() + u" Sınavı"_s);
    if (isVisible())
        m_sube->showPopup();
}

void TSnvOku::SubeComboCloseUp()
{
    db::Query& sube = m_dm.QSube;
    // A branch counts as picked only with an open, non-empty query and a selected entry; index -1,
    // as set by RzBitBtn7Click, clears it so filterResults falls back to lesson and exam.
    m_branchChosen = sube.isOpen() && !sube.isEmpty() && m_sube->currentIndex() >= 0;
    m_branch = m_branchChosen ? sube.field(u"Sube").asString() : QString();
    m_branchClass = m_branchChosen ? sube.field(u"Sinif").asString() : QString();
    platform::guarded(this, [this] { filterResults(true); });
}

// Lesson is checked before exam, so with neither picked only the lesson message and popup appear.
bool TSnvOku::checkSelection()
{
    if (m_choice.lesson.isEmpty()) {
        MessageBox::information(this, u"Öncelikle Ders Seçiniz."_s);
        if (isVisible())
            m_lesson->showPopup();
        return false;
    }
    if (m_choice.examCode.isEmpty()) {
        MessageBox::information(this, u"Öncelikle Sınav Seçiniz."_s);
        if (isVisible())
            m_exam->showPopup();
        return false;
    }
    return true;
}

// When the current row already has the chosen lesson and exam, it is kept without searching;
// otherwise locate looks them up on the two fields together and its result is returned.
bool TSnvOku::locateExam()
{
    db::Table& exams = m_dm.TSnvTanim;
    if (!exams.isEmpty() && exams.field(u"Ders").asString() == m_choice.lesson &&
        exams.field(u"SinavKd").asString() == m_choice.examCode)
        return true;
    return exams.locate(u"Ders;SinavKd"_s, {QVariant(m_choice.lesson), QVariant(m_choice.examCode)});
}

// Returns true only when the guarded lambda reaches its end; a thrown error or an early return
// leaves ready false and reading does not start.
bool TSnvOku::prepareReading()
{
    if (!checkSelection())
        return false;
    bool ready = false;
    platform::guarded(this, [&] {
        if (!locateExam())
            throw core::Error(u"Öncelikle Sınav Seçiniz."_s);
        db::Table& exams = m_dm.TSnvTanim;
        if (exams.field(u"CevapA").asString().trimmed().isEmpty()) {
            MessageBox::information(this, missingKeyMessage());
            // The row is put into edit mode for the editor; if the editor returns with it still
            // editing, cancel throws away its unsaved changes before the refresh.
            if (m_editExam) {
                exams.edit();
                m_editExam(this);
                if (exams.isEditing())
                    exams.cancel();
            }
            // The editor may have changed or left the row: read the exam again.
            exams.refresh();
            if (!locateExam() || exams.field(u"CevapA").asString().trimmed().isEmpty()) {
                // Without an editor the first message was already shown, so it is not repeated;
                // with one, the second message says the key is still missing.
                if (m_editExam)
                    MessageBox::information(this, missingKeyMessage());
                return;
            }
        }
        m_LKT->setText(u"A"_s);
        m_LDcevap->setText(exams.field(u"CevapA").asString());
        // For lesson "Fizik", exam "12", class "9" and branch "A" the title becomes "  Fizik Dersi
        // :12:Nolu Sınav :9 / A".
        QString caption = u"  "_s + m_choice.lesson + u" Dersi :"_s + m_choice.examCode + u":Nolu Sınav :"_s;
        if (m_branchChosen)
            caption += m_branchClass + u" / "_s + m_branch;
        setWindowTitle(caption);
        filterResults(true);
        // Without a branch the student table is unfiltered and any student can be found; with one,
        // only that class and branch, so a sheet of another class gets the not-found text in
        // sheetAccepted.
        db::Table& students = m_dm.Togrenci;
        students.setFiltered(false);
        if (m_branchChosen) {
            students.setFilter(u"Sube ="_s + db::quotedLiteral(m_branch) + u" And Sinif ="_s +
                               db::quotedLiteral(m_branchClass));
            students.setFiltered(true);
        }
        ready = true;
    });
    return ready;
}

void TSnvOku::sheetAccepted(const omr::SheetRead& read)
{
    // The reader variables are reset for each sheet, so nothing of the previous sheet reaches
    // Hesapla.
    m_reader = ReaderVariables{};
    m_reader.OkunanOgrNo = read.OkunanOgrNo;
    // The student is looked up in the student table as prepareReading filtered it; when not found
    // nothing is scored and the other labels keep the previous sheet.
    if (!locateReadStudent(m_dm.Togrenci, read)) {
        m_LOgrAd->setText(m_reader.OkunanOgrNo + u" Nolu Öğrenci\n Bu Sınfta Bulunamadı"_s);
        return;
    }
    m_reader.OkunanKT = read.OkunanKT.trimmed();
    // The answer blocks are joined in their order into one answer string.
    for (const QString& block : read.answers)
        m_reader.OkunanCevap += block;
    showScored(Hesapla(m_dm, m_reader, m_choice));
}

// Camera reads and manual entry both end here, so both update the same labels and play the same
// sounds.
void TSnvOku::showScored(const HesaplaResult& result)
{
    const ResultLabels labels = resultLabels(result.sheet, decimalPoint());
    m_photo->setPixmap(QPixmap::fromImage(result.photo));
    m_LOgrNo->setText(result.LOgrNo);
    m_LOgrAd->setText(result.LOgrAd);
    m_LSube->setText(result.LSube);
    m_LKT->setText(labels.LKT);
    m_LCevap->setText(labels.LCevap);
    m_LDcevap->setText(labels.LDcevap);
    m_LKontrol->setText(labels.LKontrol);
    m_LSoruS->setText(labels.LSoruS);
    m_LDogru->setText(labels.LDogru);
    m_LYanlis->setText(labels.LYanlis);
    m_LNet->setText(labels.LNet);
    m_LPuan->setText(labels.LPuan);
    m_LYuzde->setText(labels.LYuzde);
    // Otherwise the previous band picture stays.
    if (result.bandPictureShown)
        m_bandPicture->setPixmap(QPixmap::fromImage(result.bandPicture));
    playResultSound(result, m_programDir);
}

void TSnvOku::openManualEntry(bool change)
{
    if (!checkSelection())
        return;
    // The factory returns nullptr when the exam row cannot be made current; otherwise TSnvOgr gets
    // this window's reader variables and choice, with the exam table standing on that exam as its
    // constructor requires.
    runManualEntry(change, [this]() -> std::unique_ptr<app::ManualEntryBase> {
        if (!platform::guarded(this, [this] {
                if (!locateExam())
                    throw core::Error(u"Öncelikle Sınav Seçiniz."_s);
            }))
            return nullptr;
        return std::make_unique<TSnvOgr>(
            m_dm, m_reader, m_choice, [this](const HesaplaResult& r) { showScored(r); }, this);
    });
}

void TSnvOku::RzBitBtn3Click()
{
    openManualEntry(true);
}

void TSnvOku::RzBitBtn4Click()
{
    openManualEntry(false);
}

// Deletes the result row current in the grid, passing the Ad and Soyad field names along.
void TSnvOku::RzBitBtn5Click()
{
    if (checkSelection())
        deleteCurrentResult(m_dm.TSnvSonuc, u"Ad"_s, u"Soyad"_s);
}

// The delete statement has only exam code and lesson, so results of every branch go, whatever
// branch the grid shows.
void TSnvOku::RzBitBtn6Click()
{
    if (checkSelection())
        deleteAllResults(m_choice.examCode, m_dm.Query1,
                         u"DELETE FROM SnvSonuc WHERE SinavKd = :SinavKd AND Ders = :Ders"_s,
                         {{u"SinavKd"_s, m_choice.examCode}, {u"Ders"_s, m_choice.lesson}}, m_dm.TSnvSonuc);
}

// Reading is stopped first, then the branch is forgotten so the grid and the workbook both cover
// every branch of the lesson and exam.
void TSnvOku::RzBitBtn7Click()
{
    if (!checkSelection())
        return;
    stopReading();
    platform::guarded(this, [this] {
        // Every branch of the lesson and exam; the grid shows the same rows afterwards.
        m_branchChosen = false;
        m_sube->setCurrentIndex(-1);
        filterResults(false);
        exportLessonResults(this, m_dm.TSnvSonuc, m_choice.lesson, m_choice.examCode);
    });
}

// Only the student and result tables lose their filters here.
void TSnvOku::windowClosing()
{
    platform::guarded(this, [this] {
        m_dm.Togrenci.setFiltered(false);
        m_dm.TSnvSonuc.setFiltered(false);
    });
}

} // namespace brevana
