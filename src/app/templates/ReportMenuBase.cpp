/*
 * A base dialog for the report menus. Subclasses add their pickers with `addPickerRow`, call
 * `finishLayout` with the button captions, and implement `configureButton`. A button press turns
 * into a `ReportButtonConfig` that `runReportButton` executes over the shared template store. The
 * student picker keeps a "picked" flag and the last typed text, and `studentNo` decides from those
 * two which number to use. `runBusy` disables the buttons and shows the gauge during long builds,
 * and `m_busy` blocks presses, closing and Escape until it ends.
 */
#include "app/templates/ReportMenuBase.h"

#include "app/templates/ReportButton.h"
#include "app/templates/TemplateNameEdit.h"
#include "data/Table.h"
#include "data/ui/LookupPicker.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app::templates {

ReportMenuBase::ReportMenuBase(ReportModule& trm, db::Table& rapor, db::Table& students, QWidget* parent)
    : QDialog(parent), m_trm(trm), m_rapor(rapor), m_numara(new db::ui::LookupPicker(this)),
      m_gauge(new QProgressBar(this)), m_raporAd(new TemplateNameEdit(this))
{
    setObjectName(u"Raporlar"_s);
    setWindowTitle(u"Raporlar"_s);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    m_numara->setObjectName(u"Numara"_s);
    m_numara->setEditable(true);
    // The picker shows number, name and surname, and its value column is `OgrNo`; that value is
    // what `studentNo` returns for a picked row.
    m_numara->setDataset(&students, {u"OgrNo"_s, u"Ad"_s, u"Soyad"_s}, u"OgrNo"_s);
    // It starts with no row and no text, so `studentNo` is empty until the user picks or types.
    m_numara->setCurrentIndex(-1);
    m_numara->setEditText({});
    m_numara->lineEdit()->setClearButtonEnabled(true);
    // A pick sets the flag; any typing clears it and stores the text. These two members are what
    // `studentNo` and `runButton` rely on.
    connect(m_numara, &db::ui::LookupPicker::picked, this, [this] { m_studentPicked = true; });
    connect(m_numara->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_studentPicked = false;
        m_studentTyped = text;
    });
    connect(m_numara, &db::ui::LookupPicker::error, this,
            [this](const QString& message) { platform::MessageBox::warning(this, message); });
    m_gauge->setObjectName(u"Gauge1"_s);
    m_gauge->setVisible(false);
    // The gauge's row is kept while it is hidden, so the buttons never move under the mouse.
    QSizePolicy keepRow = m_gauge->sizePolicy();
    keepRow.setRetainSizeWhenHidden(true);
    m_gauge->setSizePolicy(keepRow);
    connect(m_raporAd, &TemplateNameEdit::buttonClicked, this, &ReportMenuBase::RaporAdButtonClick);

    m_layout = new QVBoxLayout(this);
    auto* header = new QLabel(u"Lütfen Öncelikle Ders ve Sınavınızı Seçiniz"_s, this);
    header->setAlignment(Qt::AlignCenter);
    QFont f = header->font();
    f.setBold(true);
    header->setFont(f);
    m_layout->addWidget(header);
    m_grid = new QGridLayout;
    m_layout->addLayout(m_grid);
}

void ReportMenuBase::addPickerRow(const QString& label, QWidget* picker)
{
    // An empty label leaves column 0 blank, but the picker still takes column 1 of its own row.
    if (!label.isEmpty())
        m_grid->addWidget(new QLabel(label, this), m_row, 0);
    // `m_row` counts up, so rows appear in call order; this is why `finishLayout` must come after
    // the pickers.
    m_grid->addWidget(picker, m_row++, 1);
}

void ReportMenuBase::finishLayout(const QStringList& buttonCaptions)
{
    addPickerRow(u"Rapor Tasarımı için \n(...) Tıklayınız."_s, m_raporAd);
    m_layout->addWidget(m_gauge);
    for (int i = 0; i < buttonCaptions.size(); ++i) {
        auto* b = new QToolButton(this);
        // Buttons are numbered from 1; the button at index 0 is `RzToolButton1` and runs
        // `runButton(1)`, matching `button(1)`.
        b->setObjectName(u"RzToolButton"_s + QString::number(i + 1));
        b->setText(buttonCaptions[i]);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_layout->addWidget(b);
        m_buttons.append(b);
        connect(b, &QToolButton::clicked, this, [this, i] { runButton(i + 1); });
    }
}

QToolButton* ReportMenuBase::button(int number) const
{
    // Numbers outside 1..count give null; for example, `button(0)` is null.
    return number >= 1 && number <= m_buttons.size() ? m_buttons[number - 1] : nullptr;
}

void ReportMenuBase::typeStudentNo(const QString& text)
{
    m_numara->setEditText(text);
    m_studentPicked = false;
    m_studentTyped = text;
}

void ReportMenuBase::clearStudent()
{
    m_numara->setCurrentIndex(-1);
    m_numara->setEditText({});
    m_studentPicked = false;
    m_studentTyped.clear();
}

QString ReportMenuBase::studentNo() const
{
    // A picked row shows "no - name - surname"; the number is what counts. Typed text stays as typed. The
    // picker also follows the student table's cursor, which is no choice of the user.
    const QString text = m_numara->currentText().trimmed();
    if (text.isEmpty())
        return {};
    // If the user picks a row and then edits the text, `textEdited` has cleared the flag, so the
    // typed text wins. The same applies when the index only moved because the table cursor moved.
    if (m_studentPicked && m_numara->currentIndex() >= 0)
        return m_numara->value().toString();
    return m_studentTyped.trimmed();
}

bool ReportMenuBase::checkStudent()
{
    const QString text = studentNo();
    // Empty text passes the check. Otherwise the trimmed text must parse as a whole number: "42"
    // passes and "12a" fails.
    bool ok = text.isEmpty();
    if (!ok)
        text.toLongLong(&ok);
    if (ok)
        return true;
    platform::MessageBox::information(this, u"Öğrenci numarası bir sayı olmalıdır."_s);
    m_numara->setFocus();
    return false;
}

void ReportMenuBase::setBusy(bool busy)
{
    m_busy = busy;
    for (QToolButton* b : m_buttons)
        b->setEnabled(!busy);
    m_raporAd->setEnabled(!busy);
}

void ReportMenuBase::runBusy(const std::function<void(const std::function<void(int, int)>&)>& build)
{
    setBusy(true);
    m_gauge->setValue(0);
    m_gauge->setVisible(true);
    // `Done` restores the gauge and re-enables the buttons when `runBusy` leaves, even when
    // `build` throws.
    struct Done
    {
        ReportMenuBase* w;
        ~Done()
        {
            w->m_gauge->setValue(0);
            w->m_gauge->setVisible(false);
            w->setBusy(false);
        }
    } done{this};
    build([this](int at, int total) {
        m_gauge->setMaximum(total);
        m_gauge->setValue(at);
        // Processing events keeps the window painting, but it also lets clicks, close requests and
        // Escape arrive during the build; `m_busy` is what turns them away.
        QApplication::processEvents();
    });
}

void ReportMenuBase::runButton(int number)
{
    if (m_busy)
        return;
    ReportButtonConfig config;
    // An unknown number leaves the config unused, and nothing runs.
    if (!configureButton(number, config))
        return;
    runReportButton({m_trm, m_rapor, *m_raporAd}, config, this);
    // The student report moves the student table; the picker follows it, the typed number stays.
    if (!m_studentPicked && m_numara->currentText() != m_studentTyped) {
        m_numara->setCurrentIndex(-1);
        m_numara->setEditText(m_studentTyped);
    }
}

void ReportMenuBase::RaporAdButtonClick()
{
    pickTemplate({m_trm, m_rapor, *m_raporAd}, this);
}

void ReportMenuBase::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open while `runBusy` is still on the stack.
    if (m_busy) { // a build is still running
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ReportMenuBase::reject()
{
    // Escape reaches `reject`, so this blocks closing during a build just as `closeEvent` does.
    if (!m_busy)
        QDialog::reject();
}

} // namespace app::templates
