/*
 * Builds three child windows on shared data. The dealer window fills an editable province picker
 * from Qilkod, filters the shared TBayi table on the chosen province, and copies the current
 * dealer row into detail labels whenever TBayi scrolls or resets. The forms window turns two
 * static button tables into buttons; a click looks the button's file up by name and opens it below
 * the programme folder if it exists. The contact page reads its two texts from a file in the
 * programme folder or from a built-in resource, split at a "---" line. Each window starts with
 * headingRow, whose close button hands the window to closeChild.
 */
#include "telmarin/info/BayiFrm.h"

#include "app/common/DatasetGrid.h"
#include "app/common/EditHelpers.h"
#include "core/ProgramInfo.h"
#include "data/Field.h"
#include "data/FilterCompiler.h"
#include "data/ui/TableModel.h"
#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"
#include "telmarin/TDm.h"
#include "telmarin/mainwindow/MainFrm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The resources live in a static library: registered by hand before the first use (outside any
// namespace, as the registration function is global).
static void initTelmarinResources()
{
    // Q_INIT_RESOURCE(telmarin) calls the registration function generated for the resource
    // collection named telmarin.
    Q_INIT_RESOURCE(telmarin);
}

static void ensureResources()
{
    // A function-local static is initialised once, thread-safely, so registration happens on the
    // first call only and later calls just find the flag set.
    static const bool registered = [] {
        initTelmarinResources();
        return true;
    }();
    // The flag exists only for its one-time initialiser; Q_UNUSED keeps the compiler from warning
    // about it.
    Q_UNUSED(registered);
}

namespace telmarin {

namespace {

/// The heading of a child window with its closing picture at the right.
QHBoxLayout* headingRow(QWidget* window, const QString& heading, const QString& closeName)
{
    // The title and close button are parented to the window, but the returned layout has no parent
    // until the caller adds it to its own layout, which then owns it.
    auto* title = new QLabel(heading, window);
    title->setObjectName(u"Baslik"_s);
    title->setStyleSheet(u"font-size: 18px; font-weight: bold; color: #1f4e8c;"_s);
    QToolButton* close = app::makeToolButton(window, closeName, QStyle::SP_DialogCloseButton, u"Kapat"_s, 24);
    // The window is the connection's context, so the connection is dropped together with the
    // window.
    QObject::connect(close, &QToolButton::clicked, window, [window] { closeChild(window); });
    auto* row = new QHBoxLayout;
    row->addWidget(title, 1);
    row->addWidget(close);
    return row;
}

} // namespace

// ---- dealers ---------------------------------------------------------------------------------

BayiFrm::BayiFrm(TDm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(windows::Bayi);
    setWindowTitle(u"BAYİLERİMİZ"_s);
    auto* prompt = new QLabel(u"LÜTFEN BAYİLERİMİZİ GÖRMEK İSTEDİGİNİZ ŞEHRİ SEÇİNİZ."_s, this);
    prompt->setObjectName(u"RzLabel12"_s);

    m_ilcombo = new QComboBox(this);
    m_ilcombo->setObjectName(u"ilcombo"_s);
    // Editable with NoInsert: typed text is never added as an item, and currentText() returns
    // whatever is in the editor, which ilcomboCloseUp reads.
    m_ilcombo->setEditable(true);
    m_ilcombo->setMaxVisibleItems(15);
    m_ilcombo->setInsertPolicy(QComboBox::NoInsert);
    m_ilcombo->setMinimumContentsLength(20);
    m_ilcombo->lineEdit()->setClearButtonEnabled(true);
    m_ilcombo->lineEdit()->setPlaceholderText(u"Şehir"_s);
    // Walks Qilkod from its first row to eof, adding one item per row in the query's order;
    // repeated province names are added again.
    platform::guarded(this, [this] {
        m_dm.Qilkod.open();
        m_dm.Qilkod.first();
        while (!m_dm.Qilkod.eof()) {
            m_ilcombo->addItem(m_dm.Qilkod.field(u"iladi"_s).asString());
            m_dm.Qilkod.next();
        }
    });
    // No item is preselected, so the picker starts blank and no province filter is set from here
    // until the user picks one.
    m_ilcombo->setCurrentIndex(-1);
    connect(m_ilcombo, &QComboBox::activated, this, &BayiFrm::ilcomboCloseUp);
    // Clearing the editor, by typing or with its clear button, runs ilcomboCloseUp with empty
    // text, which drops the filter; other typing does nothing until an item is activated.
    connect(m_ilcombo->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            ilcomboCloseUp();
    });

    m_grid = app::makeDatasetGrid(this, u"wwDBGrid2"_s, &m_dm.TBayi, {u"Sehir"_s, u"ilce"_s, u"FirmaAd"_s});
    // Each row is as tall as two text lines plus 4 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() * 2 + 4);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column widths count in widths of 'M': if 'M' is 10 px, the city and district columns get 120
    // px and the firm column 190 px.
    const int charWidth = m_grid->fontMetrics().horizontalAdvance(u'M');
    app::setColumnTitles(*m_grid, {u"Şehir"_s, u"ilce"_s, u"Firma Adı"_s},
                         {12 * charWidth, 12 * charWidth, 19 * charWidth});

    auto* group = new QGroupBox(this);
    group->setObjectName(u"RzGroupBox1"_s);
    auto* form = new QFormLayout(group);
    // Across puts the label alone on a full-width row; UnderValues puts it in the value column
    // beside its caption.
    enum class Place
    {
        Across,
        UnderValues
    };
    // Each label is named "L" plus its field, which is the name detail() later searches for, so
    // the field passed here must match the one showDealer reads.
    auto addDetail = [&](const QString& field, const QString& caption, Place place = Place::UnderValues) {
        auto* label = new QLabel(group);
        label->setObjectName(u"L"_s + field);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (place == Place::Across)
            form->addRow(label);
        else
            form->addRow(caption, label);
        return label;
    };
    // The firm name takes a full row with no caption, larger and bold.
    QLabel* firm = addDetail(u"FirmaAd"_s, {}, Place::Across);
    firm->setStyleSheet(u"font-size: 16px; font-weight: bold;"_s);
    firm->setWordWrap(true);
    addDetail(u"YetkiliAd"_s, u"Yetkli:"_s);
    addDetail(u"Adresi1"_s, u"Adres:"_s)->setWordWrap(true);
    // The address's second line under its first.
    addDetail(u"Adres2"_s, QString())->setWordWrap(true);
    addDetail(u"ilce"_s, u"İlçe:"_s);
    addDetail(u"Tel"_s, u"Tel:"_s);
    addDetail(u"CepTel"_s, u"GSM:"_s);

    auto* pickerRow = new QHBoxLayout;
    pickerRow->addWidget(prompt);
    pickerRow->addWidget(m_ilcombo);
    pickerRow->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 3);
    body->addWidget(group, 2);
    // Heading on top, then the picker row, then the grid and the details side by side at a 3:2
    // width share, the body taking all spare height.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(headingRow(this, u"BAYİLERİMİZ"_s, u"Image1"_s));
    layout->addLayout(pickerRow);
    layout->addLayout(body, 1);

    // Both a move and a reset of TBayi redraw the details; the direct call fills them for the row
    // TBayi is on now.
    connect(&m_dm.TBayi, &db::Dataset::scrolled, this, &BayiFrm::showDealer);
    connect(&m_dm.TBayi, &db::Dataset::reset, this, &BayiFrm::showDealer);
    showDealer();
}

// findChild searches recursively, so it reaches the labels inside the group box; an unknown field
// gives null.
QLabel* BayiFrm::detail(const QString& field) const { return findChild<QLabel*>(u"L"_s + field); }

void BayiFrm::showDealer()
{
    const db::Table& dealers = m_dm.TBayi;
    // While the table is closed or empty, each label is cleared instead of reading a field.
    for (const char16_t* field : {u"FirmaAd", u"YetkiliAd", u"Adresi1", u"Adres2", u"ilce", u"Tel", u"CepTel"}) {
        const QString name = QString::fromUtf16(field);
        // A field with no label is skipped rather than dereferenced.
        if (QLabel* label = detail(name))
            label->setText(dealers.isOpen() && !dealers.isEmpty() ? dealers.field(name).asString() : QString());
    }
}

// The filter is switched off before anything else, so an empty province returns with every dealer
// shown; otherwise the new text is an equality test on Sehir against the quoted province.
void BayiFrm::ilcomboCloseUp()
{
    platform::guarded(this, [this] {
        db::Table& dealers = m_dm.TBayi;
        const QString province = m_ilcombo->currentText();
        dealers.setFiltered(false);
        if (province.isEmpty())
            return;
        dealers.setFilter(u"Sehir ="_s + db::quotedLiteral(province));
        dealers.setFiltered(true);
    });
    // Called after the guarded block whatever that block did, so the labels follow the current
    // filter state.
    showDealer();
}

// ---- answer-sheet documents ------------------------------------------------------------------

namespace {

// name is the button's object name and the key fileOf searches; caption is the button text; file
// is relative to the programme folder.
struct FormButton
{
    const char16_t* name;
    const char16_t* caption;
    const char16_t* file;
};

// Top to bottom within each group.
const FormButton CultureBooks[] = {
    {u"RzToolButton1", u"1.2.3. Sınıflara Yönelik", u"form/telmarin (abc).pdf"},
    {u"RzToolButton2", u"4.5.6.7.8. Sınıflara Yönelik", u"form/telmarin (abcd).pdf"},
    {u"RzToolButton3", u"9.10.11.12 Sınıflara Yönelik", u"form/telmarin (abcde).pdf"},
};
// fileOf searches CultureBooks first, then this table, and the first name that matches wins; the
// seven names are all distinct.
const FormButton Exams[] = {
    {u"RzToolButton6", u"1.2.3. Sınıflara Yönelik", u"form/ABC.pdf"},
    {u"RzToolButton5", u"4.5.6.7.8. Sınıflara Yönelik", u"form/ABCD.pdf"},
    {u"RzToolButton4", u"9.10.11.12 Sınıflara Yönelik", u"form/ABCDE.pdf"},
    {u"RzToolButton7", u"Seviye Belirleme Sınavlarına Yönelik", u"form/QZW125SORU.pdf"},
};

} // namespace

OpFormFrm::OpFormFrm(QWidget* parent) : QWidget(parent)
{
    setObjectName(windows::OpForm);
    const QString heading = u"SINAV DEĞERLENDİRME FORMLARI & DÖKÜMANLAR"_s;
    setWindowTitle(heading);
    // A generic lambda, so it takes either array by reference and the range-for sees that array's
    // size.
    auto addGroup = [this](const QString& title, const auto& buttons) {
        auto* group = new QGroupBox(title, this);
        auto* column = new QVBoxLayout(group);
        for (const FormButton& b : buttons) {
            auto* button = new QToolButton(group);
            const QString name = QString::fromUtf16(b.name);
            button->setObjectName(name);
            button->setText(QString::fromUtf16(b.caption));
            button->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setMinimumWidth(300);
            button->setToolTip(QString::fromUtf16(b.file));
            // Only the name is captured; openForm resolves it through fileOf at click time.
            connect(button, &QToolButton::clicked, this, [this, name] { openForm(name); });
            column->addWidget(button);
        }
        column->addStretch(1);
        return group;
    };
    auto* groups = new QHBoxLayout;
    groups->addWidget(addGroup(u"Kültür Kitapları"_s, CultureBooks));
    groups->addWidget(addGroup(u"Eğitim Yayınları ve Deneme Sınavları"_s, Exams));
    groups->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(headingRow(this, heading, u"Image2"_s));
    layout->addLayout(groups);
    layout->addStretch(1);
}

// Linear search over both tables; a name in neither gives an empty string.
QString OpFormFrm::fileOf(const QString& buttonName)
{
    for (const FormButton& b : CultureBooks)
        if (buttonName == QString::fromUtf16(b.name))
            return QString::fromUtf16(b.file);
    for (const FormButton& b : Exams)
        if (buttonName == QString::fromUtf16(b.name))
            return QString::fromUtf16(b.file);
    return {};
}

// An unknown button returns at once; a known one is opened only when its path is an existing
// regular file, and otherwise nothing happens and nothing is reported.
void OpFormFrm::openForm(const QString& buttonName)
{
    const QString relative = fileOf(buttonName);
    if (relative.isEmpty())
        return;
    const QString path = core::programPath(relative);
    // Names with spaces and parentheses go to the viewer as a file address, never through a shell.
    if (QFileInfo(path).isFile())
        platform::DocumentOpener::openDocument(path);
}

// ---- contact page ----------------------------------------------------------------------------


QStringList Iletisim::groups(const QString& programDir)
{
    // The resource must be registered before the ":/" path below can be opened.
    ensureResources();
    QFile own(QDir(programDir).filePath(u"iletisim.txt"_s));
    QFile builtIn(u":/telmarin/iletisim.txt"_s);
    // The folder's file wins whenever it exists; if the chosen file then fails to open, the text
    // stays empty and both groups come back empty.
    QFile& source = own.exists() ? own : builtIn;
    QString text;
    if (source.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(source.readAll());
    // CRLF becomes LF, so a file saved with Windows line ends splits on the same "\n---\n"
    // pattern.
    text.replace(u"\r\n"_s, u"\n"_s);
    // Example: "a\n---\nb" gives split 1, left(1) is "a", and mid(1 + 5), skipping the five
    // characters of the separator, is "b"; a "---" on the very first or last line has no newline
    // on one side and is not matched.
    const qsizetype split = text.indexOf(u"\n---\n"_s);
    // Without a separator the whole text goes left and the right group is empty, so the list
    // always has two entries.
    if (split < 0)
        return {text.trimmed(), QString()};
    return {text.left(split).trimmed(), text.mid(split + 5).trimmed()};
}

Iletisim::Iletisim(QWidget* parent) : QWidget(parent)
{
    setObjectName(windows::Iletisim);
    const QString heading = u"İLETİŞİM BİLGİLERİMİZ."_s;
    setWindowTitle(heading);
    const QStringList texts = groups(core::programDir());
    // Each group shows a bold caption over a selectable body; the body label is named after the
    // group plus "Text".
    auto makeGroup = [this](const QString& caption, const QString& body, const QString& name) {
        auto* group = new QGroupBox(this);
        group->setObjectName(name);
        auto* column = new QVBoxLayout(group);
        auto* title = new QLabel(caption, group);
        title->setStyleSheet(u"font-weight: bold;"_s);
        auto* label = new QLabel(body, group);
        label->setObjectName(name + u"Text"_s);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(title);
        column->addWidget(label);
        column->addStretch(1);
        return group;
    };
    auto* groupsRow = new QHBoxLayout;
    // The left group's body starts with a fixed heading line and a blank line before the file's
    // first part.
    groupsRow->addWidget(makeGroup(u"Kitap içerikleri, sorular, \ndüşünce ve önerileriniz için:"_s,
                                   u"TELMARIN ANLIK DEĞERLENDİRME\n\n"_s + texts.value(0), u"RzGroupBox1"_s));
    groupsRow->addWidget(makeGroup(u"Teknik destek için:"_s, texts.value(1), u"RzGroupBox2"_s));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(headingRow(this, heading, u"Image1"_s));
    layout->addLayout(groupsRow);
    layout->addStretch(1);
}

} // namespace telmarin
