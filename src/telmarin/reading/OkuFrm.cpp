/*
 * Builds and runs the book-test reading window. The class, branch and book pickers set the filters
 * on the data module's shared tables. The reading half inherited from the base class calls
 * prepareReading before a run and sheetAccepted for each recognised sheet. A run needs a chosen
 * book with a booklet A key. Each accepted sheet locates the pupil by number, is scored against
 * the copied book, and is shown in the labels, the results grid and the count. The pickers'
 * handlers keep m_book, m_branch and the filters on TKitaplar, QSube, TKitapSonuc and Togrenci in
 * step, and each data call goes through platform::guarded.
 */
#include "telmarin/reading/OkuFrm.h"

#include "app/common/EditHelpers.h"
#include "app/common/PictureBox.h"
#include "app/reading/ReadingWidgets.h"
#include "core/Error.h"
#include "data/Field.h"
#include "data/FilterCompiler.h"
#include "data/JpegBlob.h"
#include "data/ui/FieldBinder.h"
#include "data/ui/LookupPicker.h"
#include "omr/SheetLayout.h"
#include "omr/SheetReader.h"
#include "platform/MessageBox.h"
#include "platform/SoundPlayer.h"
#include "telmarin/TDm.h"
#include "telmarin/mainwindow/MainFrm.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::MessageBox;

namespace telmarin {

namespace {

// Shown when reading or deleting is asked for before a book is chosen; NoKey is shown when the
// chosen book has no booklet A key.
const QString NoBook = u"Öncelikle Kitap Seçiniz."_s;
const QString NoKey =
    u"Seçilen Kitaba Ait Cevap Anahtarı Girilmemiş.! LÜTFEN ÖNCELİKLE CEVAP ANAHTARINI GİRİNİZ.!"_s;
// The question numbers 1 to 25, one digit per column, shown above the answer labels; its width
// also sizes those labels.
const QString Ruler = u"1234567890123456789012345"_s;

// Labels made here are later found by object name through setLabel, so each name must be unique in
// the window.
QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

OkuFrm::OkuFrm(TDm& dm, QWidget* parent)
    : app::ReadingWindowBase(dm.TAyar, omr::TelmarinPipelineParameters(), omr::BookSheetLayout(), parent),
      m_dm(dm)
{
    // An ordinary window beside the main window, minimised and restored like any other.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setObjectName(windows::Oku);
    setWindowTitle(u"ÖLÇME ve DEĞERLENDİRME"_s);
    // The default sound service; setSoundPlayer replaces it.
    m_services.playSound = [](const QString& path) { platform::SoundPlayer::play(path); };
    // The buttons must exist before readingStateShown sets their captions.
    buildControls();
    readingStateShown(readingState());
    // The thresholds and the preparation steps of the settings row, before the first show too.
    FormShow();

    // The list starts empty: no book is chosen yet.
    platform::guarded(this, [this] {
        // The branch list statement here has no :sinif, so refreshBranches is given an empty value
        // and binds no parameter.
        applyResultsFilter();
        refreshBranches(u"Select Distinct(Sinif),Sube From Ogrenci"_s, {});
    });
    showCount();
}

OkuFrm::~OkuFrm() = default;

void OkuFrm::setLabel(const QString& name, const QString& text)
{
    // Looks the label up by object name on each call, so the name must be one given through
    // namedLabel.
    findChild<QLabel*>(name)->setText(text);
}

void OkuFrm::buildControls()
{
    resize(1000, 579);
    auto* grid = new QGridLayout(this);

    // Pickers and buttons.
    auto* pickers = new QFormLayout;
    m_class = new QComboBox(this);
    m_class->setObjectName(u"SinifCombo"_s);
    // Each item carries its class number as data, "1" to "12". The captions read "N. Sınıf" up to
    // 8 and "N. Sınıflar" from 9; the last item carries "0" for every class.
    for (int i = 1; i <= 12; ++i)
        m_class->addItem(QString::number(i) + (i <= 8 ? u". Sınıf"_s : u". Sınıflar"_s), QString::number(i));
    m_class->addItem(u"TÜM SINIFLAR"_s, u"0"_s);
    m_class->setMaxVisibleItems(14);
    m_class->setPlaceholderText(u"Tüm Sınıflar"_s);
    // No class is chosen at first, so the placeholder shows and classValue reads "0".
    m_class->setCurrentIndex(-1);
    // activated fires only for the user's picks, so setCurrentIndex calls elsewhere do not stop
    // reading or refilter.
    connect(m_class, &QComboBox::activated, this, &OkuFrm::SinifComboCloseUp);
    pickers->addRow(u"SINIF"_s, m_class);

    m_sube = new db::ui::LookupPicker(this);
    m_sube->setObjectName(u"SubeCombo"_s);
    // Shows the Sube and Sinif of QSube's rows and picks by Sube; refreshBranches reopens those
    // rows.
    m_sube->setDataset(&m_dm.QSube, {u"Sube"_s, u"Sinif"_s}, u"Sube"_s);
    m_sube->setMaxVisibleItems(12);
    m_sube->setCurrentIndex(-1);
    connect(m_sube, &db::ui::LookupPicker::picked, this, &OkuFrm::SubeComboCloseUp);
    connect(m_sube, &db::ui::LookupPicker::error, this, [this](const QString& m) { showError(m); });
    app::keepPickerWidth(m_sube, 12);
    pickers->addRow(u"Şube"_s, m_sube);

    m_urunAd = new db::ui::LookupPicker(this);
    m_urunAd->setObjectName(u"UrunAd"_s);
    // Lists TKitaplar by book name under the filter SinifComboCloseUp sets.
    m_urunAd->setDataset(&m_dm.TKitaplar, {u"urun_Ad"_s}, u"urun_Ad"_s);
    m_urunAd->setMaxVisibleItems(25);
    // The drop-down grid shows a long title whole; the box itself does not widen with it, so the pictures
    // keep their room on 1024 pixels.
    app::keepPickerWidth(m_urunAd, 24);
    m_urunAd->setCurrentIndex(-1);
    connect(m_urunAd, &db::ui::LookupPicker::picked, this, &OkuFrm::UrunAdCloseUp);
    connect(m_urunAd, &db::ui::LookupPicker::error, this, [this](const QString& m) { showError(m); });
    pickers->addRow(u"Kitap Adı"_s, m_urunAd);

    auto toolButton = [this](const QString& name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_basla->setFocusPolicy(Qt::NoFocus);
    // Each as wide as its longest caption (this window's own), so nothing moves when reading starts.
    app::fitLongestCaption(m_basla, {u"TARAMAYI DURDUR"_s, u"TARAMAYI BAŞLAT"_s});
    app::fitLongestCaption(m_camOn, {u"Kamera \nAç"_s, u"Kamerayı\nKapat"_s, u"Kamerayı\nAç"_s});
    m_camOn->setFocusPolicy(Qt::NoFocus);
    m_sourceButton->setObjectName(u"Camayar"_s);
    m_sourceButton->setText(u"Kamera \nAyarları"_s);
    m_sourceButton->setFocusPolicy(Qt::NoFocus);
    // Toggles the reading settings panel through RzBitBtn6Click.
    QToolButton* settings = toolButton(u"RzBitBtn6"_s, u"Okuma\nAyarları"_s, QStyle::SP_FileDialogListView);
    connect(settings, &QToolButton::clicked, this, &OkuFrm::RzBitBtn6Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_basla);
    buttons->addWidget(m_camOn);
    buttons->addWidget(m_sourceButton);
    buttons->addWidget(settings);
    buttons->addStretch(1);

    // Student, band picture and result labels.
    m_photo = namedLabel(u"Image1"_s, QString(), this);
    m_photo->setFixedSize(72, 90);
    m_photo->setFrameShape(QFrame::Box);
    m_photo->setScaledContents(true);
    m_band = namedLabel(u"Image8"_s, QString(), this);
    m_band->setFixedSize(90, 90);
    m_band->setScaledContents(true);
    // The pupil's texts take the room there is: the name has the whole width under its caption and wraps onto
    // a second line instead of widening the window.
    auto valueLabel = [this](const QString& name, int lines) {
        QLabel* value = namedLabel(name, QString(), this);
        value->setTextFormat(Qt::PlainText);
        // Only the multi-line name label wraps.
        value->setWordWrap(lines > 1);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Ignored horizontally, so a long text never widens the layout.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Height is fixed to whole lines plus 2 pixels: with a 16-pixel line spacing, the two-line
        // name is 34 pixels high.
        value->setFixedHeight(value->fontMetrics().lineSpacing() * lines + 2);
        return value;
    };
    auto* who = new QFormLayout;
    who->addRow(new QLabel(u"Öğrenci Adı Soyadı"_s, this));
    who->addRow(valueLabel(u"LOgrAd"_s, 2));
    who->addRow(u" No"_s, valueLabel(u"LOgrNo"_s, 1));
    who->addRow(u" Sınıf"_s, valueLabel(u"LSNF"_s, 1));
    who->addRow(QString(), valueLabel(u"KTLBL"_s, 1));
    auto* student = new QHBoxLayout;
    student->addWidget(m_photo);
    student->addLayout(who, 1);
    student->addWidget(m_band);
    // The lamp here rather than in the button row, which would push the pictures past 1024 pixels.
    student->addWidget(m_led, 0, Qt::AlignTop);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* answers = new QFormLayout;
    // The ruler row starts with its digits; showScored fills the other three rows.
    for (const auto& [name, caption, text] : {std::tuple{u"LRuler"_s, u"Soru No"_s, Ruler},
                                              std::tuple{u"LCevap"_s, u"Öğrenci Cevapları"_s, QString()},
                                              std::tuple{u"LDcevap"_s, u"Doğru Cevaplar"_s, QString()},
                                              std::tuple{u"LKontrol"_s, u"Kontrol"_s, QString()}}) {
        QLabel* l = namedLabel(name, text, this);
        // A fixed-width font keeps each answer letter under its question digit.
        l->setFont(fixed);
        l->setTextFormat(Qt::PlainText);
        // Room for the 25 answers under the ruler, whatever was read.
        l->setFixedWidth(QFontMetrics(fixed).horizontalAdvance(Ruler) + 2);
        answers->addRow(caption, l);
    }
    auto* counts = new QHBoxLayout;
    for (const auto& [name, caption] :
         {std::pair{u"LSoruS"_s, u" Soru S."_s}, std::pair{u"LDogru"_s, u" Doğru"_s},
          std::pair{u"LYanlis"_s, u" Yanlış"_s}, std::pair{u"LNet"_s, u" Net"_s},
          std::pair{u"LYuzde"_s, u" Yüzde %"_s}, std::pair{u"LPuan"_s, u" Puan"_s}}) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, this));
        // Each count shows "0" until a sheet is scored.
        QLabel* value = namedLabel(name, u"0"_s, this);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        // As wide as the widest value ("-100,00"), so a new result does not move the columns.
        value->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(u"-100,00"_s) + 2);
        box->addWidget(value);
        counts->addLayout(box);
    }

    // Pictures: the live picture and the narrow sheet, upright.
    m_live->setMinimumSize(345, 308);
    m_sheet->setMinimumSize(207, 308);

    // Results.
    // Widths in pixels, so a long name never pushes a column out of sight.
    m_grid = makeResultGrid(
        m_dm.TKitapSonuc, u"RzDBGrid1"_s,
        {u"OgrNo"_s, u"Sinif"_s, u"Sube"_s, u"Ad"_s, u"Soyad"_s, u"SS"_s, u"D"_s, u"Y"_s, u"N"_s, u"Puan"_s},
        {u"No."_s, u"SNF"_s, u"Şb."_s, u"Ad"_s, u"Soyad"_s, u"SS"_s, u"D"_s, u"Y"_s, u"N"_s, u"Puan"_s},
        {48, 36, 32, 110, 120, 30, 30, 30, 40, 50});
    QToolButton* deleteOne =
        toolButton(u"RzToolButton1"_s, u"ÖĞRENCİ KİTAP\nSINAV SONUCUNU SİL"_s, QStyle::SP_TrashIcon);
    connect(deleteOne, &QToolButton::clicked, this, &OkuFrm::RzToolButton1Click);
    QToolButton* deleteAll = toolButton(u"RzToolButton2"_s, u"TÜMÜNÜ SİL"_s, QStyle::SP_DialogDiscardButton);
    connect(deleteAll, &QToolButton::clicked, this, &OkuFrm::RzToolButton2Click);
    auto* listButtons = new QHBoxLayout;
    // The label showCount rewrites.
    listButtons->addWidget(namedLabel(u"OgrSay"_s, u"Okunan Öğrenci Sayısı: 0"_s, this));
    listButtons->addStretch(1);
    listButtons->addWidget(deleteOne);
    listButtons->addWidget(deleteAll);

    // Reading settings, hidden until asked for: the two thresholds edit the settings row, the offsets and
    // the contrast start afresh in every window.
    m_settingsPanel = new QFrame(this);
    m_settingsPanel->setObjectName(u"RzPanel6"_s);
    m_settingsPanel->setFrameShape(QFrame::StyledPanel);
    auto* settingsForm = new QFormLayout(m_settingsPanel);
    settingsForm->addRow(new QLabel(u"Okuma Ayarları"_s, m_settingsPanel));
    // The binder writes the bound boxes into TAyar in storeSettings. They are bound only when a
    // settings row exists to edit.
    m_settingsBinder = app::makeBinder(this, &m_dm.TAyar);
    m_ciftFark->setObjectName(u"RzDBEdit2"_s);
    if (m_dm.TAyar.isOpen() && !m_dm.TAyar.isEmpty()) {
        m_settingsBinder->bind(m_minOkuma, u"MinOkuma"_s);
        m_settingsBinder->bind(m_ciftFark, u"Ciftark"_s);
        m_settingsBinder->refresh();
    }
    for (auto [caption, box] :
         {std::pair{u"Minimum Okuma Değeri "_s, m_minOkuma},
          std::pair{u"Çift İşaret Fark Değeri "_s, m_ciftFark}, std::pair{u"Dikey Okuma Alanı"_s, m_dKaydir},
          std::pair{u"Yatay Okuma Alanı"_s, m_yKaydir}, std::pair{u"Kontrast Değeri"_s, m_contrast}})
        settingsForm->addRow(caption, box);
    QPushButton* closeSettings = app::makeButton(m_settingsPanel, u"SpeedButton8"_s, u"KAPAT"_s);
    connect(closeSettings, &QPushButton::clicked, this, &OkuFrm::RzBitBtn7Click);
    settingsForm->addRow(closeSettings);
    // Shown again only through RzBitBtn6Click.
    m_settingsPanel->hide();

    auto* left = new QVBoxLayout;
    left->addLayout(pickers);
    left->addLayout(buttons);
    left->addLayout(student);
    left->addLayout(answers);
    left->addLayout(counts);
    left->addWidget(m_settingsPanel);
    left->addStretch(1);
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(m_live);
    pictures->addWidget(m_sheet);
    auto* right = new QVBoxLayout;
    right->addLayout(pictures);
    right->addWidget(m_grid, 1);
    right->addLayout(listButtons);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    // The right column takes all the extra width, so the pictures and the grid grow with the
    // window.
    grid->setColumnStretch(1, 1);
}

QString OkuFrm::classValue() const
{
    // An unchosen picker counts as every class, "0", the same as the TÜM SINIFLAR item.
    return m_class->currentIndex() < 0 ? u"0"_s : m_class->currentData().toString();
}

void OkuFrm::refreshBranches(const QString& sql, const QString& value)
{
    db::Query& sube = m_dm.QSube;
    // Text and parameters are both cleared first, so a :sinif left from a class-filtered statement
    // is not carried into the all-classes one.
    sube.close();
    sube.sql().clear();
    sube.clearParams();
    sube.setSql(sql);
    if (!value.isEmpty())
        sube.setParam(u"sinif"_s, value);
    sube.open();
    // The old branch belongs to the previous list. Clearing it stops applyResultsFilter and
    // prepareReading from filtering on a branch the new list may not have.
    m_branch.clear();
    m_sube->setCurrentIndex(-1);
}

void OkuFrm::SinifComboCloseUp()
{
    // Another class is another list of books and pupils: reading on would mix them.
    stopReading();
    const QString value = classValue();
    platform::guarded(this, [&] {
        db::Table& books = m_dm.TKitaplar;
        if (value == u"0"_s) {
            books.setFiltered(false);
        } else {
            // The class code enclosed by dashes: class 1 does not list the books of classes 10 to 12.
            books.setFilter(u"Sinif like "_s + db::quotedLiteral(u"%-"_s + value + u"-%"_s));
            books.setFiltered(true);
            // Only a real class narrows the branch list; for "0" the list stays as it was.
            refreshBranches(u"Select distinct(Sinif),Sube  from Ogrenci Where (sinif=:sinif)"_s, value);
        }
    });
    // The book list is reloaded under its new filter and the chosen book is dropped, so the
    // results no longer match the old book.
    m_urunAd->reload();
    m_urunAd->setCurrentIndex(-1);
    m_book = {};
    applyResultsFilter();
    showCount();
}

void OkuFrm::takeBook()
{
    db::Table& books = m_dm.TKitaplar;
    // With no open, non-empty catalogue or no pick, the copy is reset, and prepareReading treats
    // that as no book.
    if (!books.isOpen() || books.isEmpty() || m_urunAd->currentIndex() < 0) {
        m_book = {};
        return;
    }
    // Copied from TKitaplar's current row, so later moves of that table do not change the book
    // used in scoring.
    m_book.Urun_Kod = books.field(u"Urun_Kod"_s).asString();
    m_book.urun_Ad = books.field(u"urun_Ad"_s).asString();
    m_book.DCevapA = books.field(u"DCevapA"_s).asString();
    m_book.DCevapB = books.field(u"DCevapB"_s).asString();
}

void OkuFrm::UrunAdCloseUp()
{
    stopReading();
    takeBook();
    applyResultsFilter();
    showCount();
}

void OkuFrm::SubeComboCloseUp()
{
    db::Query& sube = m_dm.QSube;
    // Taken from QSube's current row. It is empty when the list is closed, empty or unpicked,
    // which drops the branch from the results filter.
    m_branch = sube.isOpen() && !sube.isEmpty() && m_sube->currentIndex() >= 0
                   ? sube.field(u"Sube"_s).asString()
                   : QString();
    applyResultsFilter();
    showCount();
}

void OkuFrm::applyResultsFilter()
{
    // The class of the branch list's current row; before a branch list exists, the picker's class.
    db::Query& sube = m_dm.QSube;
    // The picked class wins. For "0" or no pick, the branch list's current row decides: with TÜM
    // SINIFLAR and a row of class 7, the filter uses "7". With no open, non-empty branch list it
    // falls back to classValue.
    const QString sinif =
        m_class->currentIndex() >= 0 && classValue() != u"0"_s
            ? classValue()
            : (sube.isOpen() && !sube.isEmpty() ? sube.field(u"Sinif"_s).asString() : classValue());
    platform::guarded(this, [&] {
        // Book and class are always filtered; the branch is added only when one is chosen: Urun_Ad
        // = book And Sube = branch And Sinif = class.
        QString filter = u"Urun_Ad ="_s + db::quotedLiteral(m_book.urun_Ad);
        if (!m_branch.isEmpty())
            filter += u" And Sube ="_s + db::quotedLiteral(m_branch);
        filter += u" And Sinif ="_s + db::quotedLiteral(sinif);
        m_dm.TKitapSonuc.setFilter(filter);
        m_dm.TKitapSonuc.setFiltered(true);
    });
}

void OkuFrm::showCount()
{
    // A closed results table counts as 0.
    const int n = m_dm.TKitapSonuc.isOpen() ? m_dm.TKitapSonuc.recordCount() : 0;
    findChild<QLabel*>(u"OgrSay"_s)->setText(u"Okunan Öğrenci Sayısı :"_s + QString::number(n));
}

void OkuFrm::readingStateShown(ReadingState state)
{
    const bool reading = state == ReadingState::Reading;
    m_basla->setText(reading ? u"TARAMAYI DURDUR"_s : u"TARAMAYI BAŞLAT"_s);
    // imageIndex is 1 while reading and 0 otherwise.
    m_basla->setProperty("imageIndex", reading ? 1 : 0);
    const bool cameraOn = state != ReadingState::CameraOff;
    // "Kamera Aç" until the camera was on once, then "Kamerayı Aç" / "Kamerayı Kapat".
    if (cameraOn || !m_camOn->property("imageIndex").isNull())
        m_camOn->setText(cameraOn ? u"Kamerayı\nKapat"_s : u"Kamerayı\nAç"_s);
    else
        m_camOn->setText(u"Kamera \nAç"_s);
    // 2 for camera off, 3 for camera on. It is set on every call, so the property is non-null from
    // the first call on.
    m_camOn->setProperty("imageIndex", cameraOn ? 3 : 2);
}

bool OkuFrm::prepareReading()
{
    // The book as chosen now; other windows may move the catalogue while the sheets are read.
    takeBook();
    // Without a book, reading does not start; the book list opens if the window is visible, so the
    // teacher can pick at once.
    if (m_book.urun_Ad.isEmpty()) {
        MessageBox::information(this, NoBook);
        if (isVisible())
            m_urunAd->showPopup();
        return false;
    }
    // Only booklet A's key is checked; a key of only blanks counts as missing.
    if (m_book.DCevapA.trimmed().isEmpty()) {
        MessageBox::information(this, NoKey);
        return false;
    }
    // Shows key A and the last read booklet before the first sheet arrives.
    setLabel(u"LDcevap"_s, m_book.DCevapA);
    setLabel(u"KTLBL"_s, m_reader.OkunanKT + u":KT"_s);
    return platform::guarded(this, [this] {
        applyResultsFilter();
        db::Query& sube = m_dm.QSube;
        db::Table& students = m_dm.Togrenci;
        // With a branch, pupils are limited to that branch and class, the class coming from the
        // branch row or, failing that, the picker.
        if (!m_branch.isEmpty()) {
            showCount();
            const QString sinif =
                sube.isOpen() && !sube.isEmpty() ? sube.field(u"Sinif"_s).asString() : classValue();
            students.setFilter(u"Sube ="_s + db::quotedLiteral(m_branch) + u" And Sinif ="_s +
                               db::quotedLiteral(sinif));
            students.setFiltered(true);
        } else {
            // Without a branch every pupil of the school can be read.
            students.setFiltered(false);
        }
    });
}

void OkuFrm::sheetAccepted(const omr::SheetRead& read)
{
    // The variables are fresh for each sheet, so a previous pupil's booklet and answers never
    // carry over. The read number is kept so it can be shown even when no pupil is found.
    m_reader = ReaderVariables{};
    m_reader.OkunanOgrNo = read.OkunanOgrNo;
    db::Table& students = m_dm.Togrenci;
    // The student window may be typing into the shared student row: leave it alone.
    if (students.isEditing())
        return;
    bool found = false;
    // An unreadable number reads as 0 and is never looked up.
    if (read.numberReadable && read.OkunanOgrNo != u"0"_s)
        found = students.locate(u"OgrNo"_s, {QVariant(read.OkunanOgrNo.toLongLong())});
    if (!found) {
        // Not found: the read number is shown, the class is cleared and nothing is scored.
        setLabel(u"LOgrAd"_s, u"Öğrenci Bulunamadı"_s);
        setLabel(u"LOgrNo"_s, m_reader.OkunanOgrNo);
        setLabel(u"LSNF"_s, QString());
        return;
    }
    // The booklet and the first answer string are set only for a found pupil; no answers give an
    // empty string.
    m_reader.OkunanKT = read.OkunanKT;
    m_reader.OkunanCevap = read.answers.empty() ? QString() : read.answers.front();
    // Scored against the book copied in prepareReading, with the window's sound and date services,
    // then shown.
    showScored(Hesapla(m_dm, m_book, m_reader, m_services));
}

void OkuFrm::showScored(const BookResult& result)
{
    const db::Table& students = m_dm.Togrenci;
    // A photo that is no picture is cleared; the result is stored all the same.
    const db::Picture photo = app::readPictureQuietly(students.field(u"RESIMJPG"_s));
    // A photo field that yields no picture clears the photo label.
    if (photo.image.isNull())
        m_photo->clear();
    else
        m_photo->setPixmap(QPixmap::fromImage(photo.image));
    setLabel(u"LOgrNo"_s, m_reader.OkunanOgrNo);
    // Shown as "Ad Soyad", and the class as "Sinif/Sube", for example "7/A".
    setLabel(u"LOgrAd"_s, students.field(u"Ad"_s).asString() + u' ' + students.field(u"Soyad"_s).asString());
    setLabel(u"LSNF"_s, students.field(u"Sinif"_s).asString() + u'/' + students.field(u"Sube"_s).asString());
    setLabel(u"KTLBL"_s, result.KT + u":KT"_s);
    const core::LessonScore& s = result.score;
    setLabel(u"LCevap"_s, s.Cevap);
    setLabel(u"LDcevap"_s, s.DCevap);
    setLabel(u"LKontrol"_s, s.Kontrol);
    setLabel(u"LSoruS"_s, QString::number(s.SS));
    setLabel(u"LDogru"_s, QString::number(s.D));
    setLabel(u"LYanlis"_s, QString::number(s.Y));
    setLabel(u"LNet"_s, s.totals.N.text(u','));
    setLabel(u"LYuzde"_s, s.totals.Yuzde.text(u','));
    setLabel(u"LPuan"_s, s.totals.Puan.text(u','));
    // The grade band names a picture field of the settings row; an empty name or no settings row
    // clears the band picture.
    const QString pictureField = core::gradeBandPictureField(s.band);
    db::Picture band;
    if (!pictureField.isEmpty() && m_dm.TAyar.isOpen() && !m_dm.TAyar.isEmpty())
        band = app::readPictureQuietly(m_dm.TAyar.field(pictureField));
    if (band.image.isNull())
        m_band->clear();
    else
        m_band->setPixmap(QPixmap::fromImage(band.image));
    // The field name is kept as a property, empty when the band has none.
    m_band->setProperty("band", pictureField);
    // The count is refreshed after each scored sheet.
    showCount();
}

bool OkuFrm::checkClassAndBook()
{
    // Deleting needs a real class and a book, the two values the bulk delete is scoped by.
    if (classValue() == u"0"_s) {
        MessageBox::information(this, u"Öncelikle Ders Seçiniz."_s);
        m_class->setFocus();
        return false;
    }
    if (m_book.urun_Ad.isEmpty()) {
        MessageBox::information(this, NoBook);
        if (isVisible())
            m_urunAd->showPopup();
        return false;
    }
    return true;
}

void OkuFrm::RzToolButton1Click()
{
    if (!checkClassAndBook())
        return;
    // Reading stops before the delete question is asked.
    stopReading();
    db::Table& results = m_dm.TKitapSonuc;
    // An empty result list has nothing to delete.
    if (results.isEmpty())
        return;
    // Names the pupil of the current result row, the row removed below.
    const QString question = results.field(u"Ad"_s).asString() + u' ' + results.field(u"Soyad"_s).asString() +
                             u" Adlı Öğrencinin Sınav Kaydı Silinecek Eminmisiniz ?"_s;
    if (MessageBox::question(this, question) != MessageBox::Answer::Yes)
        return;
    platform::guarded(this, [&] { results.remove(); });
    showCount();
}

void OkuFrm::RzToolButton2Click()
{
    if (!checkClassAndBook())
        return;
    stopReading();
    if (MessageBox::question(this, u" Sınava TÜM Öğrenciler Silinecek Eminmisiniz ?"_s) !=
        MessageBox::Answer::Yes)
        return;
    platform::guarded(this, [this] {
        db::Query& q = m_dm.Query1;
        q.close();
        q.sql().clear();
        q.clearParams();
        // Scoped by book name and class only: every branch of the class loses its results for the
        // book, whatever branch the list shows.
        q.sql() << u"Delete From KitapSonuc Where(Urun_Ad = :book)"_s << u"And (Sinif= :sinif)"_s;
        q.setParam(u"book"_s, m_book.urun_Ad);
        q.setParam(u"sinif"_s, classValue());
        q.execSql();
        // Refreshed so the grid and the count see the deleted rows.
        m_dm.TKitapSonuc.refresh();
    });
    showCount();
}

void OkuFrm::storeSettings()
{
    db::Table& settings = m_dm.TAyar;
    // Without a settings row nothing is bound, so there is nothing to store.
    if (!settings.isOpen() || settings.isEmpty())
        return;
    platform::guarded(this, [&] {
        // The bound boxes are written first; the row is posted only if it is still in edit mode.
        m_settingsBinder->writeAll();
        if (settings.isEditing())
            settings.post();
    });
}

void OkuFrm::RzBitBtn6Click()
{
    if (m_settingsPanel->isVisible()) {
        // Hidden by the toggle the values are kept as well: otherwise they would be lost at exit.
        storeSettings();
        m_settingsPanel->hide();
        return;
    }
    if (m_dm.TAyar.isOpen() && !m_dm.TAyar.isEmpty())
        platform::guarded(this, [this] { m_dm.TAyar.edit(); });
    m_settingsPanel->show();
}

void OkuFrm::RzBitBtn7Click()
{
    storeSettings();
    m_settingsPanel->hide();
}

void OkuFrm::windowClosing()
{
    // The thresholds are stored, then both filters are lifted, so other windows using Togrenci and
    // TKitapSonuc see every row.
    storeSettings();
    platform::guarded(this, [this] {
        m_dm.Togrenci.setFiltered(false);
        m_dm.TKitapSonuc.setFiltered(false);
    });
}

} // namespace telmarin
