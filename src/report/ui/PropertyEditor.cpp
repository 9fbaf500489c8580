/*
 * Edits one report object or one band at a time through a QStackedWidget. Page 0 is the empty
 * hint, page 1 is the object form and page 2 is the band form; showObject() and showBand() load a
 * copy and switch pages. Every field's change signal goes to commitObject() or commitBand(). These
 * rebuild the copy from the widgets and emit objectEdited or bandEdited only when the copy really
 * changed. m_loading blocks commits while the show methods fill the widgets. The text of a memo is
 * the one exception: it is sent only by applyText() through the "Metni Uygula" button.
 */
#include "report/ui/PropertyEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace report::ui {

namespace {

// Builds a mm spin box that allows -max to +max with one decimal and 0.5 mm steps. Negative values
// are allowed so that positions can lie left of or above the band origin.
QDoubleSpinBox* mmBox(QWidget* parent, double max = 1000)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(-max, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

// The order in which pages are added fixes the indices 0, 1 and 2 that the show and commit methods
// test.
PropertyEditor::PropertyEditor(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(new QLabel(QStringLiteral("Bir nesne ya da bant seçiniz."), m_stack));
    m_stack->addWidget(buildObjectPage());
    m_stack->addWidget(buildBandPage());
    layout->addWidget(m_stack);
}

QWidget* PropertyEditor::buildObjectPage()
{
    auto* page = new QWidget(m_stack);
    auto* form = new QFormLayout(page);
    m_objectName = new QLabel(page);
    form->addRow(QStringLiteral("Ad"), m_objectName);
    const QString geometryCaptions[4] = {QStringLiteral("Sol"), QStringLiteral("Üst"), QStringLiteral("Genişlik"),
                                         QStringLiteral("Yükseklik")};
    for (int i = 0; i < 4; ++i) {
        m_geometry[i] = mmBox(page);
        form->addRow(geometryCaptions[i], m_geometry[i]);
        // editingFinished fires when the user presses Enter or leaves the box, so one edit gives
        // one commit instead of one per keystroke.
        connect(m_geometry[i], &QDoubleSpinBox::editingFinished, this, &PropertyEditor::commitObject);
    }
    // The text box has no commit signal; typing in it changes nothing until the button below is
    // pressed.
    m_text = new QPlainTextEdit(page);
    m_text->setMaximumHeight(90);
    form->addRow(QStringLiteral("Metin / ifade"), m_text);
    auto* apply = new QPushButton(QStringLiteral("Metni Uygula"), page);
    connect(apply, &QPushButton::clicked, this, &PropertyEditor::applyText);
    form->addRow(QString(), apply);
    m_binding = new QLineEdit(page);
    m_binding->setPlaceholderText(QStringLiteral("Veri kümesi.Alan"));
    form->addRow(QStringLiteral("Bağlantı"), m_binding);
    connect(m_binding, &QLineEdit::editingFinished, this, &PropertyEditor::commitObject);
    m_format = new QComboBox(page);
    m_format->setEditable(true);
    // The empty first entry stands for "no pattern". The field is editable, so any other pattern
    // can be typed in.
    m_format->addItems({QString(), QStringLiteral("%2.2f"), QStringLiteral("%2.2n"), QStringLiteral("%2.0f"),
                        QStringLiteral("%2.3f"), QStringLiteral("0.00"), QStringLiteral("dd.mm.yyyy")});
    form->addRow(QStringLiteral("Biçim"), m_format);
    // In an editable combo box, currentTextChanged fires on every keystroke, so each key can emit
    // a separate objectEdited.
    connect(m_format, &QComboBox::currentTextChanged, this, &PropertyEditor::commitObject);
    m_decimalComma = new QCheckBox(QStringLiteral("Ondalık virgül"), page);
    form->addRow(QString(), m_decimalComma);
    connect(m_decimalComma, &QCheckBox::toggled, this, &PropertyEditor::commitObject);
    m_hideZeros = new QCheckBox(QStringLiteral("Sıfırları gizle"), page);
    form->addRow(QString(), m_hideZeros);
    connect(m_hideZeros, &QCheckBox::toggled, this, &PropertyEditor::commitObject);

    m_fontFamily = new QComboBox(page);
    m_fontFamily->setEditable(true);
    m_fontFamily->addItems({QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Times New Roman")});
    form->addRow(QStringLiteral("Yazı tipi"), m_fontFamily);
    connect(m_fontFamily, &QComboBox::currentTextChanged, this, &PropertyEditor::commitObject);
    m_fontSize = new QDoubleSpinBox(page);
    m_fontSize->setRange(2, 200);
    m_fontSize->setDecimals(1);
    form->addRow(QStringLiteral("Boyut"), m_fontSize);
    connect(m_fontSize, &QDoubleSpinBox::editingFinished, this, &PropertyEditor::commitObject);
    auto* styles = new QHBoxLayout;
    m_bold = new QCheckBox(QStringLiteral("Kalın"), page);
    m_italic = new QCheckBox(QStringLiteral("Eğik"), page);
    m_underline = new QCheckBox(QStringLiteral("Altı çizili"), page);
    for (QCheckBox* c : {m_bold, m_italic, m_underline}) {
        styles->addWidget(c);
        connect(c, &QCheckBox::toggled, this, &PropertyEditor::commitObject);
    }
    form->addRow(QString(), styles);

    auto* frames = new QHBoxLayout;
    const QString sides[4] = {QStringLiteral("Sol"), QStringLiteral("Üst"), QStringLiteral("Sağ"), QStringLiteral("Alt")};
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(sides[i], page);
        frames->addWidget(m_frame[i]);
        connect(m_frame[i], &QCheckBox::toggled, this, &PropertyEditor::commitObject);
    }
    form->addRow(QStringLiteral("Çerçeve"), frames);
    m_frameWidth = mmBox(page, 10);
    // The range set here replaces the ±10 from mmBox, so the line width cannot be zero or
    // negative.
    m_frameWidth->setRange(0.05, 10);
    m_frameWidth->setDecimals(2);
    m_frameWidth->setSingleStep(0.1);
    form->addRow(QStringLiteral("Çizgi kalınlığı"), m_frameWidth);
    connect(m_frameWidth, &QDoubleSpinBox::editingFinished, this, &PropertyEditor::commitObject);

    m_hAlign = new QComboBox(page);
    m_hAlign->addItems({QStringLiteral("Sola"), QStringLiteral("Ortaya"), QStringLiteral("Sağa")});
    form->addRow(QStringLiteral("Yatay hizalama"), m_hAlign);
    // activated fires only on a choice made by the user, so the setCurrentIndex calls in
    // showObject() do not trigger it.
    connect(m_hAlign, &QComboBox::activated, this, &PropertyEditor::commitObject);
    m_vAlign = new QComboBox(page);
    m_vAlign->addItems({QStringLiteral("Üste"), QStringLiteral("Ortaya"), QStringLiteral("Alta")});
    form->addRow(QStringLiteral("Dikey hizalama"), m_vAlign);
    connect(m_vAlign, &QComboBox::activated, this, &PropertyEditor::commitObject);
    m_stretch = new QCheckBox(QStringLiteral("Uzayabilir"), page);
    m_wordWrap = new QCheckBox(QStringLiteral("Satır kaydır"), page);
    for (QCheckBox* c : {m_stretch, m_wordWrap}) {
        form->addRow(QString(), c);
        connect(c, &QCheckBox::toggled, this, &PropertyEditor::commitObject);
    }
    return page;
}

QWidget* PropertyEditor::buildBandPage()
{
    auto* page = new QWidget(m_stack);
    auto* form = new QFormLayout(page);
    m_bandName = new QLabel(page);
    form->addRow(QStringLiteral("Bant"), m_bandName);
    m_bandHeight = mmBox(page);
    // A band can have zero height but never a negative one.
    m_bandHeight->setMinimum(0);
    form->addRow(QStringLiteral("Yükseklik"), m_bandHeight);
    connect(m_bandHeight, &QDoubleSpinBox::editingFinished, this, &PropertyEditor::commitBand);
    m_dataset = new QLineEdit(page);
    form->addRow(QStringLiteral("Veri kümesi"), m_dataset);
    connect(m_dataset, &QLineEdit::editingFinished, this, &PropertyEditor::commitBand);
    m_condition = new QLineEdit(page);
    form->addRow(QStringLiteral("Grup koşulu"), m_condition);
    connect(m_condition, &QLineEdit::editingFinished, this, &PropertyEditor::commitBand);
    m_newPage = new QCheckBox(QStringLiteral("Yeni sayfada başla"), page);
    m_keepTogether = new QCheckBox(QStringLiteral("Bir arada tut"), page);
    m_reprint = new QCheckBox(QStringLiteral("Her sayfada tekrarla"), page);
    for (QCheckBox* c : {m_newPage, m_keepTogether, m_reprint}) {
        form->addRow(QString(), c);
        connect(c, &QCheckBox::toggled, this, &PropertyEditor::commitBand);
    }
    return page;
}

void PropertyEditor::showNothing()
{
    m_stack->setCurrentIndex(0);
}

// m_loading is set around the loading because the setters below fire toggled and
// currentTextChanged; without the flag each of them would commit a half-loaded object.
void PropertyEditor::showObject(const ReportObject& o)
{
    m_loading = true;
    m_object = o;
    m_objectName->setText(o.name);
    const double g[4] = {o.geometry.x(), o.geometry.y(), o.geometry.width(), o.geometry.height()};
    for (int i = 0; i < 4; ++i)
        m_geometry[i]->setValue(g[i]);
    // The text is replaced only when it differs, which keeps the user's cursor and undo history
    // when the same object is shown again.
    if (m_text->toPlainText() != o.text)
        m_text->setPlainText(o.text);
    // Only memo objects have editable text; for other kinds the text box is disabled.
    m_text->setEnabled(o.kind == ObjectKind::Memo);
    m_binding->setText(o.dataField);
    m_format->setCurrentText(o.format.pattern);
    // Any separator other than a comma shows as unchecked, and commitObject() then writes '.'.
    m_decimalComma->setChecked(o.format.decimalSep == u',');
    m_hideZeros->setChecked(o.hideZeros);
    m_fontFamily->setCurrentText(o.font.family);
    m_fontSize->setValue(o.font.size);
    m_bold->setChecked(o.font.bold);
    m_italic->setChecked(o.font.italic);
    m_underline->setChecked(o.font.underline);
    const bool sides[4] = {o.frame.left, o.frame.top, o.frame.right, o.frame.bottom};
    for (int i = 0; i < 4; ++i)
        m_frame[i]->setChecked(sides[i]);
    m_frameWidth->setValue(o.frame.width);
    // The combo rows must follow the order of the enum values, because the index is cast straight
    // from and to HAlign and VAlign.
    m_hAlign->setCurrentIndex(int(o.hAlign));
    m_vAlign->setCurrentIndex(int(o.vAlign));
    m_stretch->setChecked(o.stretch);
    m_wordWrap->setChecked(o.wordWrap);
    m_stack->setCurrentIndex(1);
    m_loading = false;
}

void PropertyEditor::showBand(const Band& b)
{
    m_loading = true;
    m_band = b;
    // The heading combines the band kind's caption with the band's own name.
    m_bandName->setText(bandKindCaption(b.kind) + QStringLiteral(": ") + b.name);
    m_bandHeight->setValue(b.height);
    m_dataset->setText(b.dataset);
    // Each field is enabled only for the band kinds that use it: a dataset for master data, and a
    // condition, keep-together and reprint for group headers. Values stay loaded and are committed
    // for every band kind.
    m_dataset->setEnabled(b.kind == BandKind::MasterData);
    m_condition->setText(b.condition);
    m_condition->setEnabled(b.kind == BandKind::GroupHeader);
    m_newPage->setChecked(b.startNewPage);
    m_keepTogether->setChecked(b.keepTogether);
    m_keepTogether->setEnabled(b.kind == BandKind::GroupHeader);
    m_reprint->setChecked(b.reprintOnNewPage);
    m_reprint->setEnabled(b.kind == BandKind::GroupHeader);
    m_stack->setCurrentIndex(2);
    m_loading = false;
}

// Sends the stored object with only its text replaced. Other widgets that have not been committed
// are not read, and the signal is emitted even when the text is the same.
void PropertyEditor::applyText()
{
    if (m_stack->currentIndex() != 1)
        return;
    m_object.text = m_text->toPlainText();
    emit objectEdited(m_object);
}

void PropertyEditor::commitObject()
{
    // A commit coming from a widget on a page that is not showing is ignored, like any commit
    // during loading.
    if (m_loading || m_stack->currentIndex() != 1)
        return;
    // Starting from the stored copy keeps fields that this form does not show, and the memo text,
    // which only applyText() changes.
    ReportObject o = m_object;
    // Negative sizes become zero; position values may stay negative.
    o.geometry = QRectF(m_geometry[0]->value(), m_geometry[1]->value(), qMax(0.0, m_geometry[2]->value()),
                        qMax(0.0, m_geometry[3]->value()));
    o.dataField = m_binding->text().trimmed();
    o.format.pattern = m_format->currentText().trimmed();
    o.format.decimalSep = m_decimalComma->isChecked() ? QLatin1Char(',') : QLatin1Char('.');
    o.hideZeros = m_hideZeros->isChecked();
    // An empty or blank font family falls back to Arial.
    o.font.family = m_fontFamily->currentText().trimmed().isEmpty() ? QStringLiteral("Arial") : m_fontFamily->currentText().trimmed();
    o.font.size = m_fontSize->value();
    o.font.bold = m_bold->isChecked();
    o.font.italic = m_italic->isChecked();
    o.font.underline = m_underline->isChecked();
    o.frame.left = m_frame[0]->isChecked();
    o.frame.top = m_frame[1]->isChecked();
    o.frame.right = m_frame[2]->isChecked();
    o.frame.bottom = m_frame[3]->isChecked();
    o.frame.width = m_frameWidth->value();
    o.hAlign = HAlign(m_hAlign->currentIndex());
    o.vAlign = VAlign(m_vAlign->currentIndex());
    o.stretch = m_stretch->isChecked();
    o.wordWrap = m_wordWrap->isChecked();
    // Several signals can fire for one user action, for example toggled from a check box that ends
    // in the same state, so unchanged objects are not sent.
    if (o == m_object)
        return;
    // Updating the stored copy first means the next commit compares against what was just emitted.
    m_object = o;
    emit objectEdited(o);
}

void PropertyEditor::commitBand()
{
    if (m_loading || m_stack->currentIndex() != 2)
        return;
    // Fields the band form does not show, such as its kind and name, are copied from the stored
    // band unchanged.
    Band b = m_band;
    b.height = m_bandHeight->value();
    b.dataset = m_dataset->text().trimmed();
    b.condition = m_condition->text().trimmed();
    b.startNewPage = m_newPage->isChecked();
    b.keepTogether = m_keepTogether->isChecked();
    b.reprintOnNewPage = m_reprint->isChecked();
    // As for objects, a band is emitted only when one of its values has really changed.
    if (b == m_band)
        return;
    m_band = b;
    emit bandEdited(b);
}

} // namespace report::ui
