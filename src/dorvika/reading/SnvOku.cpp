/*
 * Builds the modal reading window where a class, an exam and optionally a branch are picked before
 * answer sheets are read and scored. Picking a class filters the exam table and reopens the branch
 * query. Picking an exam loads its booklet-A keys and filters the results to that exam. Picking a
 * branch narrows that filter to the branch and class. Before reading, the student table is
 * narrowed to the class (and branch); each accepted sheet is matched to a student there, its exam
 * row is located again and it is scored with Hesapla, and the outcome fills the count, score and
 * answer labels. m_examCode, m_branch and m_branchChosen carry the choices between handlers, and
 * checkSelection guards the actions that need them.
 */
#include "dorvika/reading/SnvOku.h"

#include "app/common/AnswerRuler.h"
#include "app/common/EditHelpers.h"
#include "app/common/TablesOpenGuard.h"
#include "app/reading/ReadingWidgets.h"
#include "data/FilterCompiler.h"
#include "platform/WindowPlacement.h"

#include "core/Error.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/ui/LookupPicker.h"
#include "data/ui/TableModel.h"
#include "dorvika/TDM.h"
#include "dorvika/exports/ExportPanel.h"
#include "dorvika/exports/ResultExport.h"
#include "dorvika/manual/SnvOgr.h"
#include "dorvika/ranking/Ranking.h"
#include "omr/SheetLayout.h"
#include "omr/SheetReader.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::MessageBox;

namespace dorvika {

namespace {

// One prefix per subject plus "Top" for the total, at index kSubjectCount; each prefix is joined
// to a suffix to name a count label, e.g. "T" + "SS" gives "TSS" and "Top" + "N" gives "TopN".
const std::array<QString, kSubjectCount + 1> kPrefixes{u"T"_s, u"M"_s, u"F"_s, u"S"_s, u"ing"_s, u"Top"_s};
// Row captions of the count grid, in the same order as kPrefixes, so the last one captions the
// total row.
const std::array<QString, kSubjectCount + 1> kRowCaptions{u"Türkçe"_s, u"Matematik"_s, u"Fen/H.Bil."_s,
                                                          u"Sosyal"_s, u"İngilizce"_s, u"Toplam"_s};
// Headings of the answer lines; there are only kSubjectCount of them because the total has no
// answer line.
const std::array<QString, kSubjectCount> kAnswerHeads{u"Türkçe"_s, u"Matematik"_s, u"Fen /\nH.Bilgisi"_s,
                                                      u"Sosyal"_s, u"İngilizce"_s};
// Booklet-A key fields of an exam row, in subject order; SinavComboCloseUp reads them to show the
// keys and question counts.
const std::array<QString, kSubjectCount> kKeyFieldsA{u"TurkceA"_s, u"MatA"_s, u"FenA"_s, u"SosA"_s,
                                                     u"ingA"_s};

} // namespace

QString readingTipsText()
{
    return u"UYARILAR\nSorunsuz ve Doğru Okuma Yapmak İçin Lütfen Aşagıdaki\n1. Form Çıktılarının Temiz "
           u"Olmasına Özen "
           u"Gösteriniz  Aksi\nTakdirde ilgili Formlar Okunamıyabilir.\n2. Formları Yerleştirirken Dıştaki "
           u"Dikdörtgen "
           u"Alanlanın Kamera\nTarafından Ortalı Bir Şekilde Yerleştirilmesi Gerekmektedir.\n3. Formların "
           u"Okunması "
           u"Esnasında Aşırı Işık ve Az Işıkdan Kaçınınız\nFormların Üzerine Direk Gölge Düşmesi Durumunda "
           u"Okuma "
           u"Hatalı Olabilir."_s;
}

// The base gets the settings table, the pipeline parameters and the five-subject sheet layout;
// m_dm must be bound before buildControls, because the pickers and the grid are attached to its
// tables.
TSnvOku::TSnvOku(TDM& dm, QWidget* parent)
    : app::ReadingWindowBase(dm.TAyar, omr::DorvikaPipelineParameters(), omr::FiveSubjectSheetLayout(), parent),
      m_dm(dm)
{
    setObjectName(u"SnvOku"_s);
    setWindowTitle(u"SINAV OKUMA"_s);
    resize(984, 589); // grows to what the controls need
    // The read student number starts as "0" until the first sheet is accepted.
    m_reader.OkunanOgrNo = u"0"_s;
    buildControls();
}

TSnvOku::~TSnvOku() = default;

// Lays out three columns: steps and student, then the live and sheet pictures, then the results
// column spanning both rows. The export panel sits under the first two columns.
void TSnvOku::buildControls()
{
    QStyle* st = style();
    auto* panel = new QGridLayout(this);

    // Steps 1 to 4, the student of the last sheet and the tuning. The step texts wrap in the column.
    auto* steps = new QVBoxLayout;
    auto stepLabel = [this, steps](const QString& name, const QString& text) {
        QLabel* label = app::makeLabel(this, name, text);
        label->setWordWrap(true);
        steps->addWidget(label);
    };
    // The pickers do not widen with the texts of the rows they list.
    auto addPicker = [steps](QComboBox* picker) {
        app::keepPickerWidth(picker);
        steps->addWidget(picker);
    };
    stepLabel(u"RzLabel1"_s, u"Lütfen Okuma İşlemine Başlamak İçin \nAşagıda Numaralandırılmış  \nAdımları "
                             u"Sırasıyla Yapınız."_s);
    stepLabel(u"RzLabel2"_s, u"1. Lütfen Sınav Yapacagınız Sınıfı Seçiniz."_s);
    m_class = new QComboBox(this);
    m_class->setObjectName(u"SinifCombo"_s);
    // Items 1 to 8 carry "1" to "8" as data. The prompt item at index 8 carries "0", which
    // checkSelection treats as no class.
    for (int i = 1; i <= 8; ++i)
        m_class->addItem(QString::number(i) + u". Sınıf"_s, QString::number(i));
    m_class->addItem(u"Sınıf Seçiniz."_s, u"0"_s);
    // The prompt is selected before the signal is connected, so building the window does not run
    // SinifComboCloseUp.
    m_class->setCurrentIndex(8);
    connect(m_class, &QComboBox::currentIndexChanged, this, &TSnvOku::SinifComboCloseUp);
    addPicker(m_class);

    stepLabel(u"RzLabel3"_s, u"2. Lütfen Sınavınızı Seçiniz."_s);
    m_exam = new db::ui::LookupPicker(this);
    m_exam->setObjectName(u"SinavCombo"_s);
    // Lists code, name and date of the exams in TQzwSnv and keys them by SinavKd; index -1 shows
    // no exam as chosen.
    m_exam->setDataset(&m_dm.TQzwSnv, {u"SinavKd"_s, u"SinavAdi"_s, u"SinavTar"_s}, u"SinavKd"_s);
    m_exam->setCurrentIndex(-1);
    connect(m_exam, &db::ui::LookupPicker::picked, this, &TSnvOku::SinavComboCloseUp);
    connect(m_exam, &db::ui::LookupPicker::error, this, &TSnvOku::showError);
    addPicker(m_exam);

    stepLabel(u"RzLabel4"_s, u"3. Sınavını Okuyacagınız Şubeyi Seçiniz."_s);
    m_sube = new db::ui::LookupPicker(this);
    m_sube->setObjectName(u"SubeCombo"_s);
    // Lists the class and branch rows of QSube, which SinifComboCloseUp reopens for each class.
    m_sube->setDataset(&m_dm.QSube, {u"Sube"_s, u"Sinif"_s}, u"Sube"_s);
    m_sube->setCurrentIndex(-1);
    connect(m_sube, &db::ui::LookupPicker::picked, this, &TSnvOku::SubeComboCloseUp);
    connect(m_sube, &db::ui::LookupPicker::error, this, &TSnvOku::showError);
    addPicker(m_sube);

    // Row 0 holds the step number, the start button and the indicator. Row 1 holds the camera
    // buttons across columns 1 to 3, and the stretch in column 3 keeps them to the left.
    auto* step4 = new QGridLayout;
    step4->addWidget(app::makeLabel(this, u"RzLabel5"_s, u"4."_s), 0, 0);
    step4->addWidget(m_basla, 0, 1);
    step4->addWidget(m_led, 0, 2);
    auto* cameraButtons = new QHBoxLayout;
    cameraButtons->addWidget(m_camOn);
    cameraButtons->addWidget(m_sourceButton);
    QPushButton* tips = app::makeButton(this, u"RzBitBtn1"_s, QString());
    tips->setIcon(st->standardIcon(QStyle::SP_MessageBoxWarning));
    tips->setToolTip(u"UYARILAR"_s);
    connect(tips, &QPushButton::clicked, this, &TSnvOku::RzBitBtn1Click);
    cameraButtons->addWidget(tips);
    cameraButtons->addStretch();
    step4->addLayout(cameraButtons, 1, 1, 1, 3);
    step4->setColumnStretch(3, 1);
    steps->addLayout(step4);

    auto* student = new QHBoxLayout;
    m_photo = app::makePictureLabel(this, u"Image1"_s, {72, 90});
    student->addWidget(m_photo);
    // Long names wrap inside the box beside the photo instead of widening the column.
    m_ogr = app::makeLabel(this, u"OGR"_s);
    m_ogr->setWordWrap(true);
    m_ogr->setTextFormat(Qt::PlainText);
    m_ogr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ogr->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The fixed height matches the 90-pixel height of the photo beside it.
    m_ogr->setFixedHeight(90);
    student->addWidget(m_ogr, 1);
    steps->addLayout(student);
    steps->addLayout(tuningLayout());
    steps->addStretch();
    panel->addLayout(steps, 0, 0);

    // Pictures.
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(m_live, 0, Qt::AlignHCenter);
    pictures->addWidget(m_sheet, 0, Qt::AlignHCenter);
    pictures->addStretch();
    panel->addLayout(pictures, 0, 1);

    auto* exportPanel = new exports::ExportPanel(this);
    exportPanel->setObjectName(u"ExportPanel"_s);
    // The panel only raises the request; transfer fills in the class, exam and branch before
    // running it.
    connect(exportPanel, &exports::ExportPanel::transferRequested, this,
            [this, exportPanel] { transfer(exportPanel->request()); });
    panel->addWidget(exportPanel, 1, 0, 1, 2);

    // Counts of the last sheet; every cell has room for its largest value.
    auto* counts = new QGridLayout;
    counts->setVerticalSpacing(2);
    const QStringList heads{u"DERS ADI"_s, u"SS"_s, u"Doğru"_s, u"Yanlış"_s, u"Net"_s};
    for (int c = 0; c < heads.size(); ++c)
        counts->addWidget(app::makeHeadingLabel(this, heads[c]), 0, c);
    for (size_t r = 0; r < kPrefixes.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        counts->addWidget(new QLabel(kRowCaptions[r], this), row, 0);
        // The widest sample sizes each label: two digits for a subject, three for the total, and
        // the net gets two decimals more, e.g. "888,88".
        const QString widest = r == kSubjectCount ? u"888"_s : u"88"_s;
        m_ss[r] = app::makeValueLabel(this, kPrefixes[r] + u"SS"_s, u"0"_s, widest);
        m_d[r] = app::makeValueLabel(this, kPrefixes[r] + u"D"_s, u"0"_s, widest);
        m_y[r] = app::makeValueLabel(this, kPrefixes[r] + u"Y"_s, u"0"_s, widest);
        m_n[r] = app::makeValueLabel(this, kPrefixes[r] + u"N"_s, u"0"_s, widest + u",88"_s);
        counts->addWidget(m_ss[r], row, 1);
        counts->addWidget(m_d[r], row, 2);
        counts->addWidget(m_y[r], row, 3);
        counts->addWidget(m_n[r], row, 4);
    }
    // Row 7: row 0 holds the headings, and rows 1 to 6 hold the five subjects and the total.
    const int puanRow = static_cast<int>(kPrefixes.size()) + 1;
    counts->addWidget(new QLabel(u"QZW Puan"_s, this), puanRow, 0);
    m_puan = app::makeValueLabel(this, u"QZWPuan"_s, u"0"_s, u"8888,888"_s);
    counts->addWidget(m_puan, puanRow, 1, 1, 2);
    m_lkt = app::makeValueLabel(this, u"LKT"_s, QString(), u"KT:W"_s);
    counts->addWidget(m_lkt, puanRow, 3, 1, 2);

    // Keys and answers of the last sheet under a ruler: 25 questions a subject.
    constexpr int kQuestions = 25;
    auto* lines = new QGridLayout;
    lines->setVerticalSpacing(0);
    for (size_t s = 0; s < kSubjectCount; ++s) {
        // Each subject takes two rows, keys over answers, below the ruler in row 0: subject 0 uses
        // rows 1 and 2, subject 4 uses rows 9 and 10.
        const int row = static_cast<int>(s) * 2 + 1;
        lines->addWidget(new QLabel(kAnswerHeads[s], this), row, 0, 2, 1);
        m_keyLabels[s] = app::makeAnswerLine(this, kPrefixes[s] + u"DCevap"_s, kQuestions);
        m_answerLabels[s] = app::makeAnswerLine(this, kPrefixes[s] + u"Cevap"_s, kQuestions);
        lines->addWidget(m_keyLabels[s], row, 1);
        lines->addWidget(m_answerLabels[s], row + 1, 1);
    }
    // The digits number questions 1 to 25 and are aligned to the first key line, so each digit
    // sits over its question.
    lines->addWidget(app::makeAnswerRuler(this, u"Ruler"_s, u"1234567890123456789012345"_s, m_keyLabels[0]), 0, 1);

    auto* results = new QVBoxLayout;
    results->addLayout(counts);
    results->addLayout(lines);
    // The grid shows TQZWSonuc under whatever filter the pickers last set.
    m_grid = makeResultGrid(m_dm.TQZWSonuc, u"RxDBGrid1"_s,
                            {u"OgrNo"_s, u"Sinif"_s, u"Sube"_s, u"OgrAd"_s, u"OgrSoyad"_s},
                            {u"NO"_s, u"SNF"_s, u"ŞUBE"_s, u"ADI"_s, u"SOYADI"_s}, {39, 33, 43, 90, 106});
    results->addWidget(m_grid, 1);
    auto* actions = new QHBoxLayout;
    addButtons(actions, {{u"RzBitBtn3"_s, u"Değiştir"_s, [this] { RzBitBtn3Click(); }},
                         {u"RzBitBtn4"_s, u"Yeni Kayıt"_s, [this] { RzBitBtn4Click(); }},
                         {u"RzBitBtn5"_s, u"Öğrenci\nSilme"_s, [this] { RzBitBtn5Click(); }}});
    auto* actions2 = new QHBoxLayout;
    addButtons(actions2, {{u"RzBitBtn6"_s, u"Tümünü\nSİL"_s, [this] { RzBitBtn6Click(); }},
                          {u"RzBitBtn7"_s, u"Puanları\nDerecelendir"_s, [this] { RzBitBtn7Click(); }}});
    results->addLayout(actions);
    results->addLayout(actions2);
    // The results column spans both grid rows and takes all the extra width.
    panel->addLayout(results, 0, 2, 2, 1);
    panel->setColumnStretch(2, 1);
}

QString TSnvOku::classValue() const
{
    // "1" to "8" for a class, "0" while the prompt item is shown.
    return m_class->currentData().toString();
}

void TSnvOku::SinifComboCloseUp()
{
    // The exam picker empties: reading on would score sheets into no exam.
    stopReading();
    // With the choices cleared, checkSelection reports a missing exam until an exam is picked for
    // the new class.
    m_examCode.clear();
    m_branch.clear();
    m_branchChosen = false;
    const QString value = classValue();
    platform::guarded(this, [&] {
        // Only exams of the chosen class remain in the exam picker.
        m_dm.TQzwSnv.setFilter(u"Sinif ="_s + db::quotedLiteral(value));
        m_dm.TQzwSnv.setFiltered(true);
        db::Query& sube = m_dm.QSube;
        // QSube is closed before its SQL changes, then reopened with the class as a parameter, so
        // the branch picker lists the distinct branches of that class's students.
        sube.close();
        sube.sql().clear();
        sube.setSql(u"Select Distinct(Sinif),Sube From Ogrenci Where (sinif=:sinif)"_s);
        sube.clearParams();
        sube.setParam(u"sinif"_s, value);
        sube.open();
    });
    // Both pickers show nothing chosen; the exam list opens only while the window is visible.
    m_exam->setCurrentIndex(-1);
    m_sube->setCurrentIndex(-1);
    if (isVisible())
        m_exam->showPopup();
}

void TSnvOku::SinavComboCloseUp()
{
    db::Table& exams = m_dm.TQzwSnv;
    // With no exam row to read, nothing changes and the previous m_examCode stays.
    if (!exams.isOpen() || exams.isEmpty())
        return;
    m_examCode = exams.field(u"SinavKd").asString();
    int total = 0;
    for (size_t s = 0; s < kSubjectCount; ++s) {
        const QString key = exams.field(kKeyFieldsA[s]).asString();
        // A subject's question count is the length of its booklet-A key. For keys of 20, 20, 20,
        // 20 and 10 characters, the total row shows 90.
        m_ss[s]->setText(QString::number(key.size()));
        m_keyLabels[s]->setText(key);
        total += static_cast<int>(key.size());
    }
    m_ss[kSubjectCount]->setText(QString::number(total));
    if (isVisible())
        m_sube->showPopup();
    platform::guarded(this, [this] {
        // Only the exam is filtered here; the branch and class join the filter in
        // applyResultsFilter once a branch is picked.
        m_dm.TQZWSonuc.setFilter(u"SinavKd ="_s + db::quotedLiteral(m_examCode));
        m_dm.TQZWSonuc.setFiltered(true);
    });
}

void TSnvOku::SubeComboCloseUp()
{
    db::Query& sube = m_dm.QSube;
    // A branch counts as chosen only when QSube is open and has a current row; otherwise m_branch
    // is emptied and the filter keeps only exam and class.
    m_branchChosen = sube.isOpen() && !sube.isEmpty();
    m_branch = m_branchChosen ? sube.field(u"Sube").asString() : QString();
    applyResultsFilter();
}

void TSnvOku::applyResultsFilter()
{
    platform::guarded(this, [this] {
        // For exam S1, branch A and class 5, the filter is SinavKd = S1 And Sube = A And Sinif =
        // 5, each value quoted; an empty branch drops the middle part.
        QString filter = u"SinavKd ="_s + db::quotedLiteral(m_examCode);
        if (m_branchChosen && !m_branch.isEmpty())
            filter += u" And Sube ="_s + db::quotedLiteral(m_branch);
        filter += u" And Sinif ="_s + db::quotedLiteral(classValue());
        m_dm.TQZWSonuc.setFilter(filter);
        m_dm.TQZWSonuc.setFiltered(true);
    });
}

bool TSnvOku::checkSelection(bool needBranch)
{
    using exports::SelectionProblem;
    SelectionProblem problem = SelectionProblem::None;
    // Checks run class, exam, then branch, and only the first missing choice is reported.
    // needBranch is set by the actions that work on one student's result.
    if (classValue() == u"0"_s)
        problem = SelectionProblem::NoClass;
    else if (m_examCode.isEmpty())
        problem = SelectionProblem::NoExam;
    else if (needBranch && !m_branchChosen)
        problem = SelectionProblem::NoBranch;
    if (problem == SelectionProblem::None)
        return true;
    MessageBox::information(this, exports::selectionMessage(problem));
    pointAtMissing(problem);
    return false;
}

void TSnvOku::pointAtMissing(exports::SelectionProblem problem)
{
    // None does nothing, so transfer can pass on whatever runResultTransfer returns.
    switch (problem) {
    case exports::SelectionProblem::NoClass:
        m_class->setFocus();
        break;
    case exports::SelectionProblem::NoExam:
        if (isVisible())
            m_exam->showPopup();
        break;
    case exports::SelectionProblem::NoBranch:
        if (isVisible())
            m_sube->showPopup();
        break;
    case exports::SelectionProblem::None:
        break;
    }
}

void TSnvOku::lockFilters()
{
    // Narrows the student table to the class and, when chosen, the branch, so only those students
    // are found for a sheet.
    QString filter = u"Sinif ="_s + db::quotedLiteral(classValue());
    if (m_branchChosen && !m_branch.isEmpty())
        filter += u" And Sube="_s + db::quotedLiteral(m_branch);
    m_dm.Togrenci.setFilter(filter);
    m_dm.Togrenci.setFiltered(true);
}

bool TSnvOku::prepareReading()
{
    // Reading starts only when class and exam are chosen and the student filter is set without
    // error; the branch is optional.
    return checkSelection(false) && platform::guarded(this, [this] { lockFilters(); });
}

void TSnvOku::sheetAccepted(const omr::SheetRead& read)
{
    // The reader variables are reset for each sheet so nothing from the previous sheet is carried
    // into this score.
    m_reader = ReaderVariables{};
    m_reader.OkunanOgrNo = read.OkunanOgrNo;
    if (!locateReadStudent(m_dm.Togrenci, read)) {
        m_ogr->setText(m_reader.OkunanOgrNo + u" Nolu Öğrenci Kaydı Bu Sınfta Bulunamadı"_s);
        return;
    }
    // At most kSubjectCount answer texts are copied; any further ones are ignored and missing ones
    // stay empty.
    for (size_t s = 0; s < kSubjectCount && s < read.answers.size(); ++s)
        m_reader.answers[s] = read.answers[s];
    m_reader.OkunanKT = read.OkunanKT;
    // The exam picker may have been moved by another window: score into the chosen exam.
    if (!m_dm.TQzwSnv.locate(u"SinavKd"_s, {QVariant(m_examCode)}))
        throw core::Error(exports::selectionMessage(exports::SelectionProblem::NoExam));
    showScored(Hesapla(m_dm, m_reader));
}

void TSnvOku::showScored(const HesaplaResult& result)
{
    const ScoreOutcome& o = result.outcome;
    // The decimal point comes from the current locale; if it is empty, a comma is used.
    const QString point = QLocale().decimalPoint();
    const ResultLabels labels = resultLabels(o, point.isEmpty() ? QLatin1Char(',') : point.at(0));
    m_ogr->setText(result.studentText);
    m_photo->setPixmap(QPixmap::fromImage(result.photo));
    m_lkt->setText(labels.LKT);
    for (size_t s = 0; s < kSubjectCount; ++s) {
        m_ss[s]->setText(labels.SS[s]);
        m_d[s]->setText(labels.D[s]);
        m_y[s]->setText(labels.Y[s]);
        m_n[s]->setText(labels.N[s]);
        // Key and answer lines change only when the outcome wrote keys; otherwise they keep what
        // was shown before.
        if (o.keysWritten) {
            m_answerLabels[s]->setText(labels.answers[s]);
            m_keyLabels[s]->setText(labels.keys[s]);
        }
    }
    m_ss[kSubjectCount]->setText(labels.TopSS);
    m_d[kSubjectCount]->setText(labels.TopD);
    m_y[kSubjectCount]->setText(labels.TopY);
    m_n[kSubjectCount]->setText(labels.TopN);
    m_puan->setText(labels.QZWPuan);
}

void TSnvOku::RzBitBtn1Click()
{
    MessageBox::information(this, readingTipsText());
}

void TSnvOku::openManualEntry(bool change)
{
    if (!checkSelection(true))
        return;
    // change true edits the selected result and false enters a new sheet. The entry window gets
    // showScored so its score appears in this window.
    runManualEntry(change, [this] {
        return std::make_unique<TSnvOgr>(
            m_dm, m_reader, [this](const HesaplaResult& r) { showScored(r); }, this);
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

void TSnvOku::RzBitBtn5Click()
{
    if (checkSelection(true))
        deleteCurrentResult(m_dm.TQZWSonuc, u"OgrAd"_s, u"OgrSoyad"_s);
}

void TSnvOku::RzBitBtn6Click()
{
    // Removes every QZWSonuc row of the exam through Query1, whatever branch is shown, then passes
    // the results table on to deleteAllResults; no branch is needed.
    if (checkSelection(false))
        deleteAllResults(m_examCode, m_dm.Query1, u"Delete From QZWSonuc Where SinavKd = :SinavKd"_s,
                         {{u"SinavKd"_s, m_examCode}}, m_dm.TQZWSonuc);
}

void TSnvOku::RzBitBtn7Click()
{
    // The camera is switched off before ranking. The message appears only when the ranking returns
    // without an error.
    cameraOff();
    if (platform::guarded(this, [this] { rankExamResults(m_dm.TQZWSonuc, m_examCode); }))
        MessageBox::information(this, rankingDoneMessage());
}

void TSnvOku::transfer(exports::TransferRequest request)
{
    stopReading(); // the camera stays on
    // Fills the request from the current choices; the branch is empty when none was picked.
    request.classValue = classValue();
    request.classText = m_class->currentText();
    request.examCode = m_examCode;
    request.branch = m_branchChosen ? m_branch : QString();
    pointAtMissing(exports::runResultTransfer(this, m_dm.TQZWSonuc, request));
}

void TSnvOku::windowClosing()
{
    // Lifts the student and exam filters set by lockFilters and SinifComboCloseUp; the results
    // table and QSube keep theirs.
    platform::guarded(this, [this] {
        m_dm.Togrenci.setFiltered(false);
        m_dm.TQzwSnv.setFiltered(false);
    });
}

void openReadingWindow(QWidget* parent)
{
    TDM* dm = TDM::instance();
    // Nothing opens without a data module or when any of the four tables cannot be opened.
    if (!dm || !app::tablesOpenOrSay(parent, *dm, {u"TQzwSnv"_s, u"TQZWSonuc"_s, u"Togrenci"_s, u"TAyar"_s}))
        return;
    auto* window = new TSnvOku(*dm, parent);
    platform::centreOnScreen(window);
    // The window runs modally and is deleted as soon as it closes.
    window->exec();
    delete window;
}

} // namespace dorvika
