/*
 * Dialog that edits one exam row of TQzwSnv. Text fields are tied to the row through a
 * FieldBinder, while number and date boxes are listed in m_numberBoxes and copied by hand:
 * showNumbers() fills them and writeNumbers() parses them back. Choosing a class loads that
 * class's coefficients from TQZWFormul. The maximum-score label is recomputed from the
 * coefficients and the lengths of the booklet A keys. save() checks that the code is filled in and
 * not used elsewhere, then posts and accepts; any other close cancels the pending row.
 */
#include "dorvika/exams/ExamEditor.h"

#include "app/common/AnswerRuler.h"

#include "app/common/EditHelpers.h"
#include "core/Error.h"
#include "data/Field.h"
#include "data/ui/FieldBinder.h"
#include "dorvika/TDM.h"
#include "dorvika/exams/ExamRules.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace dorvika {

namespace {

// This is a two-line ruler over 30 columns joined by CR LF: tens digits above, units below.
const QString Ruler = u"         1         2         3\r\n123456789012345678901234567890"_s;

} // namespace

ExamEditor::ExamEditor(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(u"SnvAlt"_s);
    setWindowTitle(u"SnvAlt"_s);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_binder = app::makeBinder(this, &m_dm.TQzwSnv);

    auto* pageButton = new QToolButton(this);
    pageButton->setObjectName(u"RzToolButton1"_s);
    pageButton->setText(u"SINAV BİLGİLERİ"_s);
    pageButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* pages = new QStackedWidget(this);
    auto* page = new QWidget(pages);
    pages->addWidget(page);
    connect(pageButton, &QToolButton::clicked, pages, [pages, page] { pages->setCurrentWidget(page); });

    // Exam information.
    auto* info = new QFormLayout;
    m_code = addBox(u"SinavKd"_s, u"SinavKd"_s);
    info->addRow(u"Sınav Kodu:"_s, m_code);
    info->addRow(u"Sınav Adı:"_s, addBox(u"SinavAdi"_s, u"SinavAdi"_s));
    // The date goes through the number boxes, so a bad date is reported by writeNumbers() with the
    // word "tarih".
    QLineEdit* date = addNumberBox(u"SinavTar"_s, u"SinavTar"_s);
    date->setPlaceholderText(u"gg.aa.yyyy"_s);
    date->setMaxLength(10);
    info->addRow(u"Sınav Tarihi:"_s, date);
    m_class = new QComboBox(this);
    m_class->setObjectName(u"SnfCombo"_s);
    for (int i = 1; i <= 8; ++i)
        m_class->addItem(QString::number(i) + u". Sınıf"_s, QString::number(i));
    // activated is only emitted on user choice, so setCurrentIndex() in showClass() does not
    // re-enter classPicked().
    connect(m_class, &QComboBox::activated, this, &ExamEditor::classPicked);
    info->addRow(u"Sınıf:"_s, m_class);
    QLineEdit* dy = addNumberBox(u"RzDBEdit7"_s, u"DY"_s);
    dy->setValidator(new QIntValidator(dy));
    info->addRow(u"Kaç Yanlış Bir Doğruyu Götürsün:"_s, dy);

    // Score constants.
    auto* constants = new QFormLayout;
    const char* numberFields[6] = {"Taban", "TK", "MK", "FK", "SK", "ingK"};
    const QString numberLabels[6] = {u"Taban"_s,          u"Türkçe"_s,      u"Matematik"_s,
                                     u"Fen/Hayat Bil."_s, u"Sosyal Bil."_s, u"İngilizce"_s};
    for (int i = 0; i < 6; ++i) {
        m_numbers[i] = addNumberBox(u"RzDBEdit"_s + QString::number(i + 1), QLatin1String(numberFields[i]));
        constants->addRow(numberLabels[i], m_numbers[i]);
        // The maximum score follows every edit of the six coefficient boxes.
        connect(m_numbers[i], &QLineEdit::textChanged, this, &ExamEditor::updateMaxScore);
    }
    // A mouse press on the TK box or on the label also recomputes the maximum score, through
    // eventFilter().
    m_numbers[1]->installEventFilter(this);
    m_maxLabel = new QLabel(this);
    m_maxLabel->setObjectName(u"LPuan"_s);
    m_maxLabel->installEventFilter(this);
    m_maxText = u"Max Puan:"_s;
    m_maxLabel->setText(m_maxText);

    // Answer keys: one box per subject and booklet, under the ruler of question numbers.
    const QString subjects[5] = {u"Türkçe"_s, u"Matematik"_s, u"Fen/Hayat Bil."_s, u"Sosyal Bil."_s,
                                 u"İngilizce"_s};
    const char* keyFields[5] = {"Turkce", "Mat", "Fen", "Sos", "ing"};
    const char* boxPrefixes[5] = {"T", "M", "F", "S", "I"};
    auto keyGroup = [&](QChar booklet, const QString& caption) {
        auto* group = new QGroupBox(caption, this);
        auto* grid = new QGridLayout(group);
        QLineEdit* first = nullptr;
        for (int i = 0; i < 5; ++i) {
            QLineEdit* box = addBox(QLatin1String(boxPrefixes[i]) + booklet + u"Cevap"_s,
                                    QLatin1String(keyFields[i]) + booklet);
            box->setFont(app::answerFont());
            if (!first)
                first = box;
            grid->addWidget(new QLabel(subjects[i], group), i + 1, 0);
            grid->addWidget(box, i + 1, 1);
            // Only booklet A's key lengths feed the maximum score; booklet B boxes are bound but
            // not watched.
            if (booklet == u'A') {
                m_keysA[i] = box;
                connect(box, &QLineEdit::textChanged, this, &ExamEditor::updateMaxScore);
            }
        }
        // The ruler sits in row 0 above the first subject's box, which is passed so the ruler can
        // line up with it.
        grid->addWidget(app::makeAnswerRuler(group, u"Cetvel"_s + booklet, Ruler, first), 0, 1);
        return group;
    };
    auto* keys = new QVBoxLayout;
    auto* keyTitle = new QLabel(u"CEVAP ANAHTARI"_s, this);
    QFont titleFont = keyTitle->font();
    titleFont.setBold(true);
    keyTitle->setFont(titleFont);
    keys->addWidget(keyTitle);
    keys->addWidget(keyGroup(u'A', u"A Kitapçığı"_s));
    keys->addWidget(keyGroup(u'B', u"B Kitapçığı"_s));

    auto* left = new QVBoxLayout;
    left->addLayout(info);
    left->addLayout(constants);
    left->addWidget(m_maxLabel);
    left->addStretch();
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(left, 1);
    pageLayout->addLayout(keys, 2);

    m_mode = new QLabel(this);
    m_mode->setObjectName(u"Durum"_s);
    QPushButton* saveButton = app::makeButton(this, u"BtnKaydet"_s, u"&Kaydet"_s);
    QPushButton* exitButton = app::makeButton(this, u"BtnKapat"_s, u"&Çıkış"_s);
    connect(saveButton, &QPushButton::clicked, this, &ExamEditor::save);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    QBoxLayout* buttons = app::buttonRow({saveButton, exitButton});
    buttons->insertWidget(0, m_mode);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageButton, 0, Qt::AlignLeft);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);

    // The order matters: bound fields are filled first, then the hand-copied number boxes, then
    // the combo's class.
    m_binder->refresh();
    showNumbers();
    showClass();
    pages->setCurrentWidget(page);
    app::enterMovesFocus(this);
}

ExamEditor::~ExamEditor() = default;

QLineEdit* ExamEditor::addBox(const QString& objectName, const QString& field)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(objectName);
    const db::FieldDef& def = m_dm.TQzwSnv.field(field).def();
    // Only String fields get a length limit from the definition and upper-case input; a size of 0
    // leaves the length open.
    if (def.type == db::FType::String) {
        if (def.size > 0)
            box->setMaxLength(def.size);
        app::upperCaseInput(box);
    }
    m_binder->bind(box, field);
    return box;
}

QLineEdit* ExamEditor::addNumberBox(const QString& objectName, const QString& field)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(objectName);
    // Number boxes are not bound; they are only recorded so showNumbers() and writeNumbers() can
    // copy them.
    m_numberBoxes.push_back({box, field});
    return box;
}

void ExamEditor::showNumbers()
{
    for (const NumberBox& b : m_numberBoxes)
        b.box->setText(m_dm.TQzwSnv.field(b.field).asString());
}

void ExamEditor::writeNumbers()
{
    db::Table& exams = m_dm.TQzwSnv;
    for (const NumberBox& b : m_numberBoxes) {
        const db::Field& f = exams.field(b.field);
        // Unchanged text is skipped, so an untouched box never rewrites its field.
        if (b.box->text().trimmed() == f.asString())
            continue;
        try {
            exams.field(b.field).setString(b.box->text().trimmed());
        } catch (const core::Error&) {
            // The first bad box gets focus and stops the loop. Boxes before it are already
            // written, and the thrown message names the text and whether a date or a number was
            // expected.
            b.box->setFocus();
            throw core::Error(u"“"_s + b.box->text() + u"” geçerli bir "_s +
                              (f.type() == db::FType::Date ? u"tarih"_s : u"sayı"_s) + u" değil."_s);
        }
    }
}

void ExamEditor::setMode(const QString& mode)
{
    m_mode->setText(mode);
}

QString ExamEditor::mode() const
{
    return m_mode->text();
}

void ExamEditor::showClass()
{
    // An unknown or empty class gives findData() -1, which leaves the combo blank.
    m_class->setCurrentIndex(m_class->findData(m_dm.TQzwSnv.field(u"Sinif").asString()));
}

void ExamEditor::classPicked(int index)
{
    if (index < 0)
        return;
    const bool taken = platform::guarded(this, [this, index] {
        db::Table& exams = m_dm.TQzwSnv;
        const QString value = m_class->itemData(index).toString();
        exams.edit();
        // Keep what was typed in the other boxes before the constants are replaced.
        m_binder->writeAll();
        writeNumbers();
        exams.field(u"Sinif").setString(value);
        db::Table& presets = m_dm.TQZWFormul;
        // Without a preset for this class the coefficients keep their current values; only Sinif
        // changes.
        if (presets.locate(u"Sinif"_s, {value})) {
            for (const char* f : {"Taban", "TK", "MK", "FK", "SK", "ingK"}) {
                const QString name = QLatin1String(f);
                exams.field(name).setValue(presets.field(name).value());
            }
        }
        showNumbers();
        updateMaxScore();
    });
    // When guarded() reports failure, the combo goes back to the class stored in the row.
    if (!taken)
        showClass();
}

void ExamEditor::updateMaxScore()
{
    MaxScoreInput in;
    in.taban = m_numbers[0]->text();
    in.tk = m_numbers[1]->text();
    in.mk = m_numbers[2]->text();
    in.fk = m_numbers[3]->text();
    in.sk = m_numbers[4]->text();
    in.ingk = m_numbers[5]->text();
    // Question counts are the key lengths: a 20-character Türkçe key gives nT = 20.
    in.nT = int(m_keysA[0]->text().size());
    in.nM = int(m_keysA[1]->text().size());
    in.nF = int(m_keysA[2]->text().size());
    in.nS = int(m_keysA[3]->text().size());
    in.nI = int(m_keysA[4]->text().size());
    m_maxText = dorvika::maxScoreText(in);
    // m_maxText keeps its CRs; only the label's copy turns them into line breaks.
    m_maxLabel->setText(QString(m_maxText).replace(u'\r', u'\n'));
}

bool ExamEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == m_maxLabel || watched == m_numbers[1]))
        updateMaxScore();
    return QDialog::eventFilter(watched, event);
}

void ExamEditor::save()
{
    platform::guarded(this, [this] {
        const QString code = m_code->text();
        if (code.isEmpty()) {
            platform::MessageBox::information(this, u"Lütfen Öncelikle Sinav Bilgilerini Doldurunuz."_s);
            m_code->setFocus();
            return;
        }
        // Codes stay unique on every save: deleting an exam deletes the results of its code.
        db::Table& exams = m_dm.TQzwSnv;
        // A new row has no rowId yet, so -1 excludes nothing. An existing row excludes itself, so
        // saving it again does not count its own code.
        const qint64 ownRef = exams.state() == db::State::Insert ? -1 : exams.rowId();
        if (examCodeTaken(m_dm.Query1, code, ownRef)) {
            platform::MessageBox::information(
                this, u"İlgili Sınav kodu Daha Önce Kullanılmış.\n Lütfen Sınav Kodunuzu Değiştiriniz."_s);
            m_code->setFocus();
            return;
        }
        if (!exams.isEditing())
            exams.edit();
        writeNumbers();
        // If post() throws, accept() is skipped and the dialog stays open with the row still in
        // edit.
        exams.post();
        accept();
    });
}

void ExamEditor::done(int result)
{
    // Any close but a save drops the pending row.
    if (m_dm.TQzwSnv.isEditing())
        m_dm.TQzwSnv.cancel();
    QDialog::done(result);
}

} // namespace dorvika
