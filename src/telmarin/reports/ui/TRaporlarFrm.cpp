/*
 * Builds the report menu's pickers and six buttons, and turns each press into a query before
 * handing it, with the picked template, to the shared report-button runner. The statement builders
 * read only the ReportPickers snapshot that pickers() takes at the press. Activating a class other
 * than "0" refilters TKitaplar, reopens QSube for that class and clears the book pick, so buttons
 * 1, 2, 3 and 5 refuse to run until a book is picked again. While button 3 builds its frequencies,
 * the buttons, the template edit and closing are blocked.
 */
#include "telmarin/reports/ui/TRaporlarFrm.h"

#include "app/common/EditHelpers.h"
#include "app/templates/ReportButton.h"
#include "app/templates/SortChoices.h"
#include "app/templates/TemplateNameEdit.h"
#include "data/DataModule.h"
#include "data/Field.h"
#include "data/FilterCompiler.h"
#include "data/Query.h"
#include "data/QueryPlan.h"
#include "data/Table.h"
#include "data/ui/LookupPicker.h"
#include "platform/MessageBox.h"
#include "telmarin/catalogue/BookFilter.h"
#include "telmarin/reports/FrequencyBuild.h"
#include "telmarin/reports/TelmarinReports.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

struct ButtonSpec
{
    const char16_t* caption;
    const char16_t* kind;
};

// Button numbers are positions in this table, counted from 1: the object names RzToolButton1 to 6
// and the switch in runButton follow this order.
const ButtonSpec buttons[] = {
    {u"Sınav Sonuc Listeleri", u"TGNLList"},
    {u"Öğrenci Karneleri", u"TKarne"},
    {u"Soru Frekans Analizi", u"TSoru"},
    {u"Öğrencinin Okumuş olduğu Tüm Kitaplar", u"TOGRTS"},
    {u"Öğrenci Soru Detay Analizi", u"TDETAY"},
    {u"Okutulan Tüm Kitapların Karşılaştırılması", u"TSnvComp"},
};

} // namespace

TRaporlarFrm::TRaporlarFrm(db::DataModule& dm, TRM& trm, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_trm(trm), m_heading(new QLabel(u"Kitap Sınav Sonuç Raporları"_s, this)),
      m_sinif(new QComboBox(this)), m_sube(new db::ui::LookupPicker(this)), m_urunAd(new db::ui::LookupPicker(this)),
      m_numara(new db::ui::LookupPicker(this)), m_siralama(new QComboBox(this)), m_gauge(new QProgressBar(this)),
      m_raporAd(new app::templates::TemplateNameEdit(this))
{
    setObjectName(u"RaporlarFrm"_s);
    setWindowTitle(u"RAPORLAR"_s);

    m_heading->setObjectName(u"RzLabel1"_s);
    m_heading->setAlignment(Qt::AlignCenter);
    QFont big = m_heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_heading->setFont(big);
    m_heading->setWordWrap(true);

    m_sinif->setObjectName(u"SinifCombo"_s);
    for (const PickerItem& item : classPickerItems())
        m_sinif->addItem(item.text, item.value);
    // The last class item is selected at start. SinifComboSelect does not run for it, because it
    // only answers activation, so the books stay unfiltered until a class is chosen.
    m_sinif->setCurrentIndex(m_sinif->count() - 1);
    m_sube->setObjectName(u"SubeCombo"_s);
    db::Query& sube = m_dm.queryRef(u"QSube"_s);
    if (!sube.isOpen()) // the picker needs the query's columns
        platform::guarded(this, [&] { sube.open(); });
    m_sube->setDataset(&sube, {u"Sube"_s, u"Sinif"_s}, u"Sube"_s);
    // Index -1 leaves no branch picked, so pickers() gives an empty branch and no branch condition
    // is added.
    m_sube->setCurrentIndex(-1);
    m_urunAd->setObjectName(u"UrunAd"_s);
    m_urunAd->setDataset(&m_dm.tableRef(u"TKitaplar"_s), {u"urun_Ad"_s}, u"urun_Ad"_s);
    m_urunAd->setCurrentIndex(-1);
    m_numara->setObjectName(u"Numara"_s);
    m_numara->setEditable(true);
    m_numara->setDataset(&m_dm.tableRef(u"Togrenci"_s), {u"OgrNo"_s, u"Ad"_s, u"Soyad"_s}, u"OgrNo"_s);
    m_numara->setCurrentIndex(-1);
    // With empty text, checkStudent fails until a student is picked or typed.
    m_numara->setEditText({});
    m_numara->lineEdit()->setClearButtonEnabled(true);
    app::templates::setUpSortPicker(*m_siralama, app::templates::resultRowSortChoices(),
                                    app::templates::kPointsSortItem);
    m_gauge->setObjectName(u"Gauge1"_s);
    m_gauge->setVisible(false);
    m_raporAd->setObjectName(u"RaporAd"_s);

    auto* grid = new QGridLayout;
    int row = 0;
    // Each call puts a label in column 0 and the widget in column 1 of the current row, then moves
    // to the next row.
    const auto addRow = [&](const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(w, row++, 1);
    };
    addRow(u"SINIF"_s, m_sinif);
    addRow(u"Şube"_s, m_sube);
    addRow(u"Kitap Adı"_s, m_urunAd);
    addRow(u"Öğrenci"_s, m_numara);
    addRow(u"Sıralama"_s, m_siralama);
    addRow(u"Rapor Tasarımı için \n(...) Tıklayınız."_s, m_raporAd);
    grid->setColumnStretch(1, 1);

    auto* close = app::makeToolButton(this, u"Image2"_s, QStyle::SP_DialogCloseButton, u"Kapat"_s);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    auto* top = new QHBoxLayout;
    top->addWidget(m_heading, 1);
    top->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addWidget(m_gauge);
    int number = 0;
    for (const ButtonSpec& spec : buttons) {
        auto* b = new QToolButton(this);
        // ++number gives 1 to 6, and the lambda below captures that value, so each button runs its
        // own number.
        b->setObjectName(u"RzToolButton"_s + QString::number(++number));
        b->setText(QString::fromUtf16(spec.caption));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(b);
        m_buttons.append(b);
        connect(b, &QToolButton::clicked, this, [this, number] { runButton(number); });
    }
    layout->addStretch();

    connect(m_sinif, &QComboBox::activated, this, &TRaporlarFrm::SinifComboSelect);
    // A sort change also goes through SinifComboSelect, so it reapplies the class filter and,
    // unless the class value is "0", clears the book pick.
    connect(m_siralama, &QComboBox::activated, this, &TRaporlarFrm::SinifComboSelect);
    connect(m_urunAd, &db::ui::LookupPicker::picked, this, &TRaporlarFrm::UrunAdCloseUp);
    connect(m_raporAd, &app::templates::TemplateNameEdit::buttonClicked, this,
            [this] { app::templates::pickTemplate({m_trm, m_dm.tableRef(u"TRapor"_s), *m_raporAd}, this); });
    for (auto* picker : {m_sube, m_urunAd, m_numara})
        connect(picker, &db::ui::LookupPicker::error, this,
                [this](const QString& message) { platform::MessageBox::warning(this, message); });
}

QToolButton* TRaporlarFrm::button(int number) const
{
    // A number outside 1 to the button count gives nullptr.
    return number >= 1 && number <= m_buttons.size() ? m_buttons[number - 1] : nullptr;
}

void TRaporlarFrm::SinifComboSelect()
{
    const QString value = m_sinif->currentData().toString();
    db::Table& books = m_dm.tableRef(u"TKitaplar"_s);
    platform::guarded(this, [&] {
        // The filter is dropped first, so the class value "0" leaves the whole book table visible.
        books.setFiltered(false);
        if (value == u"0"_s)
            return;
        books.setFilter(singlePickerFilter(BookPicker::Class, value));
        books.setFiltered(true);
        db::Query& sube = m_dm.queryRef(u"QSube"_s);
        sube.close();
        // QSube is narrowed to the chosen class, so the branch picker offers only that class's
        // branches; with "0" it keeps its last statement.
        sube.setSql(u"Select distinct(Sinif),Sube from Ogrenci Where (sinif=:sinif)"_s);
        sube.clearParams();
        sube.setParam(u"sinif"_s, value);
        sube.open();
    });
    if (value == u"0"_s)
        return;
    // Choosing a class, or a sort order, starts the book choice again.
    m_bookPicked = false;
    m_urunAd->setCurrentIndex(-1);
    m_sube->setCurrentIndex(-1);
    m_heading->setText(u"Kitap Sınav Sonuç Raporları"_s);
}

void TRaporlarFrm::UrunAdCloseUp()
{
    // This is the only place that sets the flag; pickers() gives a book title only while it is set
    // and a row is current.
    m_bookPicked = true;
    m_heading->setText(m_urunAd->value().toString() + u" Kitabı Sınav Sonuç Raporları"_s);
}

ReportPickers TRaporlarFrm::pickers() const
{
    ReportPickers p;
    p.classValue = m_sinif->currentData().toString();
    // Index -1 gives an empty branch, which narrow() skips.
    p.branch = m_sube->currentIndex() >= 0 ? m_sube->value().toString() : QString();
    // The stored title of the picked book, whatever the picker shows.
    p.bookTitle = m_bookPicked && m_urunAd->currentIndex() >= 0 ? m_urunAd->value().toString() : QString();
    // The raw index becomes sortItem; sortClause falls back to points for an index outside the
    // choices.
    p.sortItem = m_siralama->currentIndex();
    return p;
}

bool TRaporlarFrm::checkBook()
{
    // This goes through pickers(), so a book that shows without having been picked since the last
    // class change counts as none.
    if (!pickers().bookTitle.isEmpty())
        return true;
    platform::MessageBox::information(this, u"Öncelikle Sınıf ve Kitap Seçiniz."_s);
    m_sinif->setFocus();
    return false;
}

bool TRaporlarFrm::checkStudent()
{
    const db::Table& students = m_dm.tableRef(u"Togrenci"_s);
    // The check needs some text and at least one student row; it does not test whether the text
    // matches a row.
    if (!m_numara->currentText().trimmed().isEmpty() && !students.isEmpty())
        return true;
    platform::MessageBox::information(this, u"Öncelikle Tüm Sınavlarını İnceleyecegimiz Öğrenciyi Seçiniz."_s);
    if (isVisible())
        m_numara->showPopup();
    return false;
}

void TRaporlarFrm::openQuery(const ReportStatement& statement)
{
    // Every button that builds a statement reads its rows through Query1, which TRM binds to the
    // templates' "Sorgu" dataset.
    db::openPlan(m_dm.queryRef(u"Query1"_s), {{statement.sql}, statement.params});
}

void TRaporlarFrm::setBusy(bool busy)
{
    // m_busy also makes runButton ignore presses and closeEvent refuse to close.
    m_busy = busy;
    for (QToolButton* b : m_buttons)
        b->setEnabled(!busy);
    m_raporAd->setEnabled(!busy);
}

void TRaporlarFrm::runButton(int number)
{
    // A press while busy, or a number outside the table, does nothing.
    if (m_busy || number < 1 || number > int(std::size(buttons)))
        return;
    // The pickers are read once, at the press; the query builders below use this copy, not
    // whatever the pickers show later.
    const ReportPickers p = pickers();
    app::templates::ReportButtonConfig config;
    config.kind = QString::fromUtf16(buttons[number - 1].kind);
    switch (number) {
    case 1:
    case 2:
        // Buttons 1 and 2 share one statement and differ only in their report kind.
        config.check = [this] { return checkBook(); };
        config.buildQuery = [this, p] { openQuery(bookResultsStatement(p)); };
        break;
    case 3:
        config.check = [this] { return checkBook(); };
        config.buildQuery = [this, p] {
            setBusy(true);
            m_gauge->setValue(0);
            m_gauge->setVisible(true);
            // Its destructor hides the gauge and unblocks the window whether the build returns or
            // throws, so a failed build never leaves the buttons disabled.
            struct Done
            {
                TRaporlarFrm* w;
                ~Done()
                {
                    w->m_gauge->setVisible(false);
                    w->setBusy(false);
                }
            } done{this};
            // Each progress call sets the maximum before the value; for example, at 3 of 40 the
            // gauge is at 3 with a maximum of 40.
            buildFrequency(m_dm.database(), p, [this](int at, int total) {
                m_gauge->setMaximum(total);
                m_gauge->setValue(at);
            });
            db::Query& frequencies = m_dm.queryRef(u"QFrekans"_s);
            frequencies.close();
            // QFrekans is reopened on the Frekans table that the build just filled, ordered by KT
            // and then question number.
            frequencies.setSql(u"Select * From Frekans Order By KT,SoruNo"_s);
            frequencies.open();
        };
        break;
    case 4:
        config.check = [this] { return checkStudent(); };
        config.buildQuery = [this] {
            // The student is the student table's current row, which the picker positioned.
            openQuery(studentAllBooksStatement(m_dm.tableRef(u"Togrenci"_s).field(u"OgrNo").asInt()));
        };
        break;
    case 5: {
        // This is the number of the picked row when a row is current, otherwise the trimmed typed
        // text; both are read at the press.
        const QString typed = m_numara->currentIndex() >= 0 ? m_numara->value().toString()
                                                            : m_numara->currentText().trimmed();
        config.check = [this, typed] {
            if (!checkBook())
                return false;
            // Empty text passes and gives the whole book's results; " 42" passes as 42, while
            // "12a" stops the run with a message.
            if (typed.isEmpty() || studentNumber(typed))
                return true;
            platform::MessageBox::information(this, u"Öğrenci numarası bir sayı olmalıdır."_s);
            m_numara->setFocus();
            return false;
        };
        config.buildQuery = [this, p, typed] {
            // With no student, the statement is the one buttons 1 and 2 use.
            openQuery(typed.isEmpty() ? bookResultsStatement(p) : studentBookStatement(p, *studentNumber(typed)));
        };
        break;
    }
    case 6:
        // Button 6 has no check. It is narrowed only by class and branch, and the book pick is not
        // used.
        config.buildQuery = [this, p] { openQuery(bookComparisonStatement(p)); };
        break;
    }
    app::templates::runReportButton({m_trm, m_dm.tableRef(u"TRapor"_s), *m_raporAd}, config, this);
}

void TRaporlarFrm::closeEvent(QCloseEvent* event)
{
    // While button 3 is building, the close is refused, so Done's destructor still finds the
    // window to reset.
    if (m_busy) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace telmarin
