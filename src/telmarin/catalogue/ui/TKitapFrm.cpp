/*
 * Builds the book browser. Five pickers, three buttons and a title search filter the book table; a
 * list shows the filtered books, and a detail pane shows the current book's fields, its RTF
 * description, its cover, its document buttons and a toggled answer-key panel. Every filter action
 * goes through setFilter, which switches the table's filter off and, for non-empty text, installs
 * and enables it. finish then updates the count and empties the picture and description when
 * nothing is left. The pane follows the table's scrolled and reset signals, and closing the window
 * switches the filter off.
 */
#include "telmarin/catalogue/ui/TKitapFrm.h"

#include "app/common/DatasetGrid.h"
#include "app/common/EditHelpers.h"
#include "app/common/PictureBox.h"
#include "core/Error.h"
#include "data/Field.h"
#include "data/JpegBlob.h"
#include "data/Table.h"
#include "office/RtfReader.h"
#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"
#include "telmarin/catalogue/BookDocuments.h"
#include "telmarin/catalogue/BookFiles.h"
#include "telmarin/catalogue/ui/TGuncelleFrm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

// Adds the items in order and selects the last one, so each item list is expected to end with its
// all-items entry. The item values are what filterBy and pickers() read back through currentData.
QComboBox* listPicker(QWidget* parent, const QString& name, const std::vector<PickerItem>& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (const PickerItem& item : items)
        combo->addItem(item.text, item.value);
    combo->setCurrentIndex(combo->count() - 1); // the "TÜM ..." item
    return combo;
}

// Reads a field of the table's current record as text. When isEmpty() is true, or the field does
// not exist, it returns an empty string, so the detail pane shows blanks instead of failing.
QString text(const db::Table& table, const char* field)
{
    if (table.isEmpty())
        return {};
    const db::Field* f = table.findField(QString::fromLatin1(field));
    return f ? f->asString() : QString();
}

// A label in its parent's font made bold, used for the picker and key-panel headings.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

// m_tables and m_programDir are set in the initializer list because lookupPicker and
// showCurrentBook read them during construction.
TKitapFrm::TKitapFrm(BookWindowTables tables, QString programDir, QWidget* parent)
    : QWidget(parent), m_tables(tables), m_programDir(std::move(programDir))
{
    setObjectName(u"KitapFrm"_s);
    setWindowTitle(u"Kitaplar"_s);

    m_class = listPicker(this, u"SinifCombo"_s, classPickerItems());
    m_value = listPicker(this, u"DEGER"_s, valuePickerItems());
    // These three pickers are filled from their lookup tables and refilled whenever those tables
    // reset.
    m_branch = lookupPicker(u"BransCombo"_s, m_tables.brans);
    m_set = lookupPicker(u"SetCombo"_s, m_tables.kitapsetleri);
    m_dayWeek = lookupPicker(u"GunHaftaCombo"_s, m_tables.gunHafta);
    // A user's choice filters by that picker alone; programmatic resets never do.
    connect(m_class, &QComboBox::activated, this,
            [this] { filterBy(BookPicker::Class, m_class->currentData().toString()); });
    connect(m_value, &QComboBox::activated, this,
            [this] { filterBy(BookPicker::Value, m_value->currentData().toString()); });
    connect(m_branch, &QComboBox::activated, this,
            [this] { filterBy(BookPicker::Branch, m_branch->currentData().toString()); });
    connect(m_set, &QComboBox::activated, this, [this] { filterBy(BookPicker::Set, m_set->currentData().toString()); });
    connect(m_dayWeek, &QComboBox::activated, this,
            [this] { filterBy(BookPicker::DayWeek, m_dayWeek->currentData().toString()); });

    auto* filterButton = app::makeButton(this, u"RzToolButton1"_s, u"Filitre"_s);
    auto* allButton = app::makeButton(this, u"RzToolButton2"_s, u"Tüm Kitaplar"_s);
    auto* hundredButton = app::makeButton(this, u"RzToolButton3"_s, u"100 Temel Eser"_s);
    // Filitre combines all five pickers, while activating one picker filters by that picker alone.
    connect(filterButton, &QPushButton::clicked, this, &TKitapFrm::applyAllPickers);
    connect(allButton, &QPushButton::clicked, this, &TKitapFrm::showAllBooks);
    connect(hundredButton, &QPushButton::clicked, this, &TKitapFrm::showHundredBooks);

    m_search = new QLineEdit(this);
    m_search->setObjectName(u"RzEdit1"_s);
    m_search->setPlaceholderText(u"Kitap adında ara"_s);
    // Input is forced to upper case; both Enter and the search button run searchTitle.
    app::upperCaseInput(m_search);
    connect(m_search, &QLineEdit::returnPressed, this, &TKitapFrm::searchTitle);
    auto* searchButton = app::makeToolButton(this, u"RzEdit1Button"_s, QStyle::SP_FileDialogContentsView, u"Ara"_s);
    connect(searchButton, &QToolButton::clicked, this, &TKitapFrm::searchTitle);
    auto* close = app::makeToolButton(this, u"RzToolButton4"_s, QStyle::SP_DialogCloseButton, u"Kapat"_s);
    connect(close, &QToolButton::clicked, this, &QWidget::close);

    // A dataset view of the book table showing only the title column. Each row is two text lines
    // plus 4 pixels, e.g. 15 px line spacing gives 34 px.
    m_list = app::makeDatasetGrid(this, u"wwDBGrid2"_s, &m_tables.kitaplar, {u"urun_Ad"_s});
    m_list->horizontalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().lineSpacing() * 2 + 4);
    m_count = new QLabel(u"Kayıt Sayısı"_s, this);
    m_count->setObjectName(u"Kaysay"_s);

    m_title = new QLabel(this);
    m_title->setObjectName(u"RzDBLabel11"_s);
    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setWordWrap(true);
    m_details = new QLabel(this);
    m_details->setObjectName(u"details"_s);
    m_details->setTextFormat(Qt::RichText);
    m_description = new QTextBrowser(this);
    m_description->setObjectName(u"KunyeRich"_s);
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_cover = new app::PictureBox(this);
    m_cover->setObjectName(u"res2"_s);
    // The picture is stretched to fill the fixed 150 by 210 box.
    m_cover->setStretched(true);
    m_cover->setFixedSize(150, 210);
    // A picture box gives up its room to its neighbours; this one keeps its size, or the layout
    // pushes it out past the window's right edge.
    m_cover->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* documents = new QGridLayout;
    int at = 0;
    // Document buttons fill a two-column grid in bookDocuments order: the n-th goes to row n/2,
    // column n%2. With five documents they take rows 0 to 2, and the answer-key button lands in
    // row 2, column 1.
    for (const BookDocument& doc : bookDocuments()) {
        auto* button = app::makeButton(this, doc.button, doc.caption);
        const QString name = doc.fileName;
        // Each button captures its own copy of the file name, so the lambda never refers to loop
        // data after the loop ends.
        connect(button, &QPushButton::clicked, this, [this, name] { openDocument(name); });
        documents->addWidget(button, at / 2, at % 2);
        ++at;
    }
    auto* keysButton = app::makeButton(this, u"SpeedButton7"_s, u"Çoktan Seçmeli Test Soruları Cevapları"_s);
    documents->addWidget(keysButton, at / 2, at % 2);

    m_keyPanel = new QFrame(this);
    m_keyPanel->setObjectName(u"RzPanel1"_s);
    m_keyPanel->setFrameShape(QFrame::StyledPanel);
    // The ruler and both key rows share one fixed-pitch font, so each character of a key lines up
    // under a digit of the twenty-digit ruler.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* ruler = new QLabel(u"12345678901234567890"_s, m_keyPanel);
    ruler->setFont(fixed);
    m_keyA = new QLabel(m_keyPanel);
    m_keyA->setObjectName(u"DCevapA"_s);
    m_keyA->setFont(fixed);
    m_keyB = new QLabel(m_keyPanel);
    m_keyB->setObjectName(u"DCevapB"_s);
    m_keyB->setFont(fixed);
    auto* hideKeys = app::makeButton(m_keyPanel, u"SpeedButton8"_s, u"KAPAT"_s);
    auto* keys = new QGridLayout(m_keyPanel);
    keys->addWidget(caption(u"Çoktan Seçmeli Doğru Cevap Anahtarları"_s, m_keyPanel), 0, 0, 1, 3);
    keys->addWidget(new QLabel(u"TEST Soru No"_s, m_keyPanel), 1, 0);
    keys->addWidget(ruler, 1, 1);
    keys->addWidget(new QLabel(u"A Grubu"_s, m_keyPanel), 2, 0);
    keys->addWidget(m_keyA, 2, 1);
    keys->addWidget(new QLabel(u"B Grubu"_s, m_keyPanel), 3, 0);
    keys->addWidget(m_keyB, 3, 1);
    // The close button spans rows 1 to 3 of the third column, beside the ruler and both key rows.
    keys->addWidget(hideKeys, 1, 2, 3, 1);
    keys->setColumnStretch(1, 1);
    m_keyPanel->hide();
    // The answer-key button toggles the panel, while the panel's KAPAT button only hides it.
    connect(keysButton, &QPushButton::clicked, this, [this] { m_keyPanel->setVisible(!m_keyPanel->isVisible()); });
    connect(hideKeys, &QPushButton::clicked, m_keyPanel, &QWidget::hide);

    auto* pickerGrid = new QGridLayout;
    pickerGrid->addWidget(caption(u"SINIFLAR"_s, this), 0, 0);
    pickerGrid->addWidget(m_class, 1, 0);
    pickerGrid->addWidget(caption(u"BRANŞ"_s, this), 0, 1);
    pickerGrid->addWidget(m_branch, 1, 1);
    pickerGrid->addWidget(caption(u"SET"_s, this), 0, 2);
    pickerGrid->addWidget(m_set, 1, 2);
    pickerGrid->addWidget(caption(u"BELİRLİ GÜN\nHAFTALAR"_s, this), 0, 3);
    pickerGrid->addWidget(m_dayWeek, 1, 3);
    pickerGrid->addWidget(caption(u"DEĞERLER\nKAVRAMLAR"_s, this), 0, 4);
    pickerGrid->addWidget(m_value, 1, 4);
    // The five picker columns share the width equally.
    for (int column = 0; column < 5; ++column)
        pickerGrid->setColumnStretch(column, 1);
    auto* tools = new QHBoxLayout;
    tools->addWidget(filterButton);
    tools->addWidget(allButton);
    tools->addWidget(hundredButton);
    tools->addWidget(m_search, 1);
    tools->addWidget(searchButton);
    tools->addWidget(close);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(m_list, 1);
    listColumn->addWidget(m_count);
    auto* detailTop = new QHBoxLayout;
    auto* detailText = new QVBoxLayout;
    detailText->addWidget(m_title);
    detailText->addWidget(m_details);
    detailText->addStretch();
    detailTop->addLayout(detailText, 1);
    detailTop->addWidget(m_cover);
    auto* detailColumn = new QVBoxLayout;
    detailColumn->addLayout(detailTop);
    detailColumn->addLayout(documents);
    detailColumn->addWidget(m_keyPanel);
    detailColumn->addWidget(m_description, 1);
    auto* body = new QHBoxLayout;
    // The list and detail columns split the body width 2 to 5.
    body->addLayout(listColumn, 2);
    body->addLayout(detailColumn, 5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pickerGrid);
    layout->addLayout(tools);
    layout->addLayout(body, 1);

    // Moving the current record or resetting the table redraws the detail pane.
    connect(&m_tables.kitaplar, &db::Dataset::scrolled, this, &TKitapFrm::showCurrentBook);
    connect(&m_tables.kitaplar, &db::Dataset::reset, this, &TKitapFrm::showCurrentBook);
    // An initial fill makes the pane and count match the table as it already stands.
    showCurrentBook();
    setCountLabel();
    m_search->setFocus();
}

TKitapFrm::~TKitapFrm() = default;

QComboBox* TKitapFrm::lookupPicker(const QString& name, db::Table& table)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    // Editable, with a popup completer that matches anywhere in a name, so a long list can be
    // searched by any part. NoInsert keeps typed text from becoming a new item.
    combo->setEditable(true);
    // Long names (a set name holds 100 characters) must not widen the window.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    combo->completer()->setFilterMode(Qt::MatchContains);
    // fill is called once now and again on every reset of the table. The connection uses the combo
    // as context, so it ends when the combo is destroyed.
    const auto fill = [combo, &table] {
        combo->clear();
        // Item 0 is the empty entry, the one selected after each fill, by showAllBooks and when
        // the text is emptied.
        combo->addItem(QString(), QString()); // no choice
        const db::Field* ack = table.findField(u"ACK");
        const db::Field* kod = table.findField(u"KOD");
        // Without both an ACK and a KOD field, the picker holds only the empty item. ACK is the
        // shown text and KOD the value.
        for (int r = 0; ack && kod && r < table.recordCount(); ++r)
            combo->addItem(table.valueAt(r, table.fieldIndex(u"ACK")).toString(),
                           table.valueAt(r, table.fieldIndex(u"KOD")).toString());
        combo->setCurrentIndex(0);
    };
    fill();
    connect(&table, &db::Dataset::reset, combo, fill);
    // Emptying the text clears the choice and lifts the filter.
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo](const QString& t) {
        if (t.isEmpty()) {
            combo->setCurrentIndex(0);
            // Emptying any one lookup picker's text drops the whole filter, not only that picker's
            // part.
            setFilter({});
            finish();
        }
    });
    return combo;
}

BookPickers TKitapFrm::pickers() const
{
    BookPickers p;
    p.classValue = m_class->currentData().toString();
    p.value = m_value->currentData().toString();
    p.branchCode = m_branch->currentData().toString();
    p.setCode = m_set->currentData().toString();
    p.dayWeekCode = m_dayWeek->currentData().toString();
    return p;
}

void TKitapFrm::setFilter(const QString& text)
{
    // The filter is switched off before anything else. An empty text then leaves the table
    // unfiltered, and a new text is never applied on top of the old one.
    platform::guarded(this, [&] {
        db::Table& books = m_tables.kitaplar;
        books.setFiltered(false);
        if (text.isEmpty())
            return;
        books.setFilter(text);
        books.setFiltered(true);
    });
}

void TKitapFrm::filterBy(BookPicker picker, const QString& choice)
{
    // Each single-picker filter replaces any earlier filter rather than narrowing it.
    setFilter(singlePickerFilter(picker, choice));
    finish();
}

void TKitapFrm::applyAllPickers()
{
    setFilter(combinedFilter(pickers()));
    finish();
}

void TKitapFrm::searchTitle()
{
    // titleSearchFilter receives the current picker values together with the search text.
    setFilter(titleSearchFilter(pickers(), m_search->text()));
    finish();
}

void TKitapFrm::showHundredBooks()
{
    setFilter(hundredBooksFilter(pickers()));
    finish();
}

void TKitapFrm::showAllBooks()
{
    // Puts the lookup pickers on their empty item and the fixed pickers on their last item, the
    // state the constructor leaves them in, then lifts the filter.
    m_branch->setCurrentIndex(0);
    m_set->setCurrentIndex(0);
    m_dayWeek->setCurrentIndex(0);
    m_class->setCurrentIndex(m_class->count() - 1);
    m_value->setCurrentIndex(m_value->count() - 1);
    setFilter({});
    setCountLabel();
}

void TKitapFrm::finish()
{
    // When the filter leaves no record, the cover and description are cleared so the last shown
    // book's do not remain.
    if (m_tables.kitaplar.isEmpty()) {
        m_cover->clearPicture();
        m_description->clear();
    }
    setCountLabel();
}

void TKitapFrm::setCountLabel()
{
    // Shows the record count the table reports after filtering, e.g. "Süzülen Kitap Sayısı: 42
    // Adet".
    m_count->setText(u"Süzülen Kitap Sayısı: "_s + QString::number(m_tables.kitaplar.recordCount()) + u" Adet"_s);
}

void TKitapFrm::showCurrentBook()
{
    const db::Table& books = m_tables.kitaplar;
    m_title->setText(text(books, "urun_Ad"));
    // Label and value are both HTML-escaped, so a field holding < or & shows as text in the
    // rich-text label.
    const auto row = [](const QString& label, const QString& value) -> QString {
        return u"<tr><td><b>"_s + label.toHtmlEscaped() + u"</b></td><td>"_s + value.toHtmlEscaped() + u"</td></tr>"_s;
    };
    m_details->setText(u"<table>"_s + row(u"Yazarı "_s, text(books, "Yazar")) + row(u"Boyut"_s, text(books, "Ebat")) +
                       row(u"Sayfa Sayısı"_s, text(books, "SayfaSay")) + row(u"Sınıf"_s, text(books, "Sinif")) +
                       row(u"Fiyatı"_s, text(books, "Fiyat")) + u"</table>"_s);
    m_keyA->setText(text(books, "DCevapA"));
    m_keyB->setText(text(books, "DCevapB"));
    // A missing or unreadable file shows as empty, never as the previous book's.
    const QString code = text(books, "Urun_Kod");
    m_description->clear();
    m_cover->clearPicture();
    // An invalid code stops before any path is built from it, leaving the description and cover
    // empty.
    if (!isValidBookCode(code))
        return;
    QFile rtf(bookFilePath(m_programDir, code, u".rtf"_s));
    if (rtf.open(QIODevice::ReadOnly)) {
        // At most 8 MiB (8 × 1024 × 1024 bytes) of the file is read; an empty parse leaves the
        // description cleared.
        const office::RtfDocument doc = office::readRtf(rtf.read(8 * 1024 * 1024));
        if (!doc.isEmpty())
            m_description->setHtml(doc.toHtml());
    }
    const QString jpg = bookFilePath(m_programDir, code, u".jpg"_s);
    // A cover that raises core::Error while loading leaves the box empty instead of ending the
    // redraw.
    if (QFileInfo(jpg).isFile()) {
        try {
            m_cover->setPicture(db::pictureFromFile(jpg));
        } catch (const core::Error&) {
            m_cover->clearPicture();
        }
    }
}

void TKitapFrm::openDocument(const QString& documentName)
{
    // The title is read first for the missing-document message. An empty path from
    // bookDocumentPath shows that message instead of opening anything.
    const QString title = text(m_tables.kitaplar, "urun_Ad");
    platform::guarded(this, [&] {
        const QString path = bookDocumentPath(m_programDir, text(m_tables.kitaplar, "Urun_Kod"), documentName);
        if (path.isEmpty())
            platform::MessageBox::information(this, labelText(missingDocumentMessage(title)));
        else
            platform::DocumentOpener::openDocument(path);
    });
}

void TKitapFrm::closeEvent(QCloseEvent* event)
{
    // Leaves the book table unfiltered when the window goes; the close is never refused.
    m_tables.kitaplar.setFiltered(false);
    event->accept();
}

} // namespace telmarin
