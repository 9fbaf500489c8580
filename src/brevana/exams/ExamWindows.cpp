/*
 * Builds the exam windows over the data module's exam, lesson and result tables: an editor for one
 * exam row, the exam list filtered by lesson, and a lesson-table editor. The list puts the exam
 * table into insert or edit state and opens the editor, whose boxes are bound to that row's fields
 * through a binder. Saving writes every box back, checks required values and the code, then posts
 * the row. The list's delete uses the shared cascading delete, and its lesson and import buttons
 * open modal child windows that are deleted as soon as exec returns.
 */
#include "brevana/exams/ExamWindows.h"

#include "app/common/AnswerRuler.h"
#include "app/common/DatasetGrid.h"
#include "app/common/EditHelpers.h"
#include "app/common/TablesOpenGuard.h"
#include "brevana/TDM.h"
#include "brevana/exams/ExamRules.h"
#include "brevana/imports/ExamImportWindow.h"
#include "core/Error.h"
#include "data/Field.h"
#include "data/ui/FieldBinder.h"
#include "data/ui/LookupPicker.h"
#include "platform/MessageBox.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::MessageBox;

namespace brevana {

namespace {

QFont keyFont()
{
    // The key boxes use the system fixed-width font, so each answer letter lines up under its
    // digit in the ruler.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setBold(true);
    return f;
}

// Fifty digits, one per question; the key boxes also accept at most 50 characters, so the ruler
// spans a full key.
const QString kKeyRuler = u"12345678901234567890123456789012345678901234567890"_s;

} // namespace

// ---- TSnvAlt ---------------------------------------------------------------------------------------------

TSnvAlt::TSnvAlt(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(u"SnvAlt"_s);
    setWindowTitle(u"Sınav Tanımı"_s);
    // The binder connects the boxes to the current row of the exam table; addBox relies on it, so
    // it must exist before any box is added.
    m_binder = app::makeBinder(this, &m_dm.TSnvTanim);

    auto* form = new QGridLayout;
    int row = 0;
    m_lesson = new db::ui::LookupPicker(this);
    m_lesson->setObjectName(u"snvtur"_s);
    m_lesson->setDataset(&m_dm.TDers, {u"DersAdi"_s}, u"DersAdi"_s);
    // The lesson list moves the lesson table only; the chosen name goes into the exam's field.
    const QString current = m_dm.TSnvTanim.isEmpty() ? QString() : m_dm.TSnvTanim.field(u"Ders").asString();
    // When the row has no lesson, or its lesson is not in the lesson list, the picker shows no
    // selection rather than a wrong lesson.
    if (current.isEmpty() || !m_lesson->setValue(current))
        m_lesson->setCurrentIndex(-1);
    // The value is read before the guarded call, and the row is put into edit state if needed, so
    // the pick is stored even when the user has not typed anything.
    connect(m_lesson, &db::ui::LookupPicker::picked, this, [this] {
        const QVariant name = m_lesson->value();
        platform::guarded(this, [&] {
            if (!m_dm.TSnvTanim.isEditing())
                m_dm.TSnvTanim.edit();
            m_dm.TSnvTanim.field(u"Ders").setValue(name);
        });
    });
    form->addWidget(new QLabel(u"Ders :"_s, this), row, 0);
    form->addWidget(m_lesson, row++, 1);
    // Exam codes are at most 30 characters; the import looks up existing codes cut to the same 30.
    m_code = addBox(u"SinavKd"_s, u"SinavKd"_s, 30);
    app::upperCaseInput(m_code);
    form->addWidget(new QLabel(u"Sınav Kodu :"_s, this), row, 0);
    form->addWidget(m_code, row++, 1);
    QLineEdit* name = addBox(u"RzDBEdit2"_s, u"SinavAdi"_s, 50);
    app::upperCaseInput(name);
    form->addWidget(new QLabel(u"Açıklama :"_s, this), row, 0);
    form->addWidget(name, row++, 1);
    QLineEdit* date = addBox(u"RzDBDateTimeEdit1"_s, u"SinavTar"_s, 10);
    date->setPlaceholderText(u"gg.aa.yyyy"_s);
    form->addWidget(new QLabel(u"Tarih :"_s, this), row, 0);
    form->addWidget(date, row++, 1, Qt::AlignLeft);
    QLineEdit* maxPuan = addBox(u"RzDBEdit7"_s, u"MaxPuan"_s, 12);
    form->addWidget(new QLabel(u"En Büyük Puan :"_s, this), row, 0);
    form->addWidget(maxPuan, row++, 1, Qt::AlignLeft);
    QLineEdit* dy = addBox(u"RzDBEdit1"_s, u"DY"_s, 6);
    // DY is limited to the signed 16-bit range.
    dy->setValidator(new QIntValidator(-32768, 32767, dy));
    form->addWidget(new QLabel(u"Net Hesabı için Kaç Yanlış Bir Doğruyu Götürsün :"_s, this), row, 0);
    form->addWidget(dy, row++, 1, Qt::AlignLeft);

    // The question numbers stand over the key letters: one character is one question.
    const int rulerRow = row++;
    const QString keyNames[] = {u"RzDBEdit3"_s, u"RzDBEdit4"_s, u"RzDBEdit5"_s, u"RzDBEdit6"_s};
    for (int b = 0; b < 4; ++b) {
        const QString letter = QString(QChar(u'A' + b));
        QLineEdit* key = addBox(keyNames[b], u"Cevap"_s + letter, 50);
        key->setFont(keyFont());
        // Width is the ruler's width in the bold fixed font plus 12 pixels of margin, so all 50
        // characters show without scrolling.
        key->setMinimumWidth(QFontMetrics(keyFont()).horizontalAdvance(kKeyRuler) + 12);
        app::upperCaseInput(key);
        // Key A is the only required key; it is kept for focusing in save and for anchoring the
        // ruler.
        if (b == 0)
            m_keyA = key;
        form->addWidget(new QLabel(letter + u" Kitapçığı Cevap Anahtarı"_s, this), row, 0);
        form->addWidget(key, row++, 1);
    }
    form->addWidget(app::makeAnswerRuler(this, u"Ruler"_s, kKeyRuler, m_keyA), rulerRow, 1);

    QPushButton* saveButton = app::makeButton(this, u"RzBitBtn1"_s, u"&Kaydet"_s);
    QPushButton* exitButton = app::makeButton(this, u"RzBitBtn2"_s, u"&Çıkış"_s);
    connect(saveButton, &QPushButton::clicked, this, &TSnvAlt::save);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(app::buttonRow({saveButton, exitButton}));
    app::enterMovesFocus(this);
    // Fills the boxes from the current row after every box has been bound.
    m_binder->refresh();
}

TSnvAlt::~TSnvAlt() = default;

QLineEdit* TSnvAlt::addBox(const QString& objectName, const QString& field, int maxLength)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(objectName);
    // A maxLength of 0, the default, leaves the box's own limit in place.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    m_binder->bind(box, field);
    return box;
}

void TSnvAlt::save()
{
    db::Table& exams = m_dm.TSnvTanim;
    platform::guarded(this, [&] {
        if (!exams.isEditing())
            exams.edit();
        // All boxes are written into the row first, so the checks below see what the user typed
        // and not the values loaded when the dialog opened.
        m_binder->writeAll();
        const QString lesson = exams.field(u"Ders").asString();
        const QString code = exams.field(u"SinavKd").asString();
        if (lesson.isEmpty()) {
            MessageBox::information(this, u"Lütfen Ders Seçin"_s);
            // The popup is opened only while the dialog is visible, since save can also be called
            // before it is shown.
            if (isVisible())
                m_lesson->showPopup();
            return;
        }
        if (code.isEmpty()) {
            MessageBox::information(this, u"Öncelikle Sınav Kodu Girmelisiniz."_s);
            m_code->setFocus();
            return;
        }
        if (exams.field(u"CevapA").asString().isEmpty()) {
            MessageBox::information(this, u"Lütfen Sınav Cevap Anahtarını Giriniz"_s);
            m_keyA->setFocus();
            return;
        }
        // Only a new row is checked for a duplicate code; an edited row keeps its code without
        // this lookup.
        if (exams.state() == db::State::Insert && examCodeTaken(m_dm.Query1, lesson, code)) {
            MessageBox::information(this, examCodeTakenMessage(lesson, code));
            m_code->setFocus();
            return;
        }
        // A maximum left at 0 is stored as 100 before posting.
        exams.field(u"MaxPuan").setFloat(effectiveMaxPuan(exams.field(u"MaxPuan").asFloat()));
        exams.post();
        // accept reaches done with Accepted, so done leaves the posted row alone.
        accept();
    });
}

void TSnvAlt::done(int result)
{
    // Any close but a save drops the pending row.
    if (result != QDialog::Accepted && m_dm.TSnvTanim.isEditing())
        platform::guarded(this, [this] { m_dm.TSnvTanim.cancel(); });
    QDialog::done(result);
}

// ---- TSnv ------------------------------------------------------------------------------------------------

TSnv::TSnv(TDM& dm, QWidget* parent) : app::ExamListBase(dm.TSnvTanim, parent), m_dm(dm)
{
    setObjectName(u"Snv"_s);
    setWindowTitle(u"Sınav Tanımları"_s);

    QPushButton* newButton = app::makeButton(this, u"RzBitBtn1"_s, u"Yeni Sınav Tanımları"_s);
    QPushButton* changeButton = app::makeButton(this, u"RzBitBtn2"_s, u"Degiştir"_s);
    QPushButton* deleteButton = app::makeButton(this, u"RzBitBtn3"_s, u"Sil"_s);
    QPushButton* lessonsButton = app::makeButton(this, u"RzBitBtn5"_s, u"Ders Tanımları"_s);
    QPushButton* importButton = app::makeButton(this, u"RzBitBtn6"_s, u"Excel'den Sınav Yükleme"_s);
    connect(newButton, &QPushButton::clicked, this, &TSnv::newExam);
    connect(changeButton, &QPushButton::clicked, this, &TSnv::changeExam);
    connect(deleteButton, &QPushButton::clicked, this, &TSnv::deleteExam);
    connect(lessonsButton, &QPushButton::clicked, this, &TSnv::openLessons);
    connect(importButton, &QPushButton::clicked, this, &TSnv::openImport);

    m_lesson = new db::ui::LookupPicker(this);
    m_lesson->setObjectName(u"Ders"_s);
    m_lesson->setDataset(&m_dm.TDers, {u"DersAdi"_s}, u"DersAdi"_s);
    m_lesson->setMaxVisibleItems(15);
    m_lesson->setMinimumWidth(200);
    // No lesson is selected at first, so the list is not filtered until a lesson is picked.
    m_lesson->setCurrentIndex(-1);
    m_lesson->setEditable(true);
    connect(m_lesson, &db::ui::LookupPicker::picked, this, &TSnv::DersCloseUp);
    // Clearing the typed text and leaving the box lifts the filter; a non-empty typed text waits
    // for a pick.
    connect(m_lesson->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_lesson->currentText().isEmpty())
            DersCloseUp();
    });

    buildLayout({newButton, changeButton, deleteButton, lessonsButton, importButton,
                 new QLabel(u"Ders Seçiniz"_s, this), m_lesson},
                u"RzBitBtn4"_s, u"RxDBGrid1"_s, {u"SinavKd"_s, u"SinavAdi"_s, u"SinavTar"_s, u"Ders"_s});
}

TSnv::~TSnv() = default;

void TSnv::DersCloseUp()
{
    // With no selected entry an empty value is passed, which lifts the lesson filter.
    filterExams(u"Ders"_s, m_lesson->currentIndex() >= 0 ? m_lesson->currentText() : QString());
}

void TSnv::newExam()
{
    // A new exam starts with DY 3 and a maximum of 100 before the editor opens.
    runEditor(
        true,
        [](db::Table& exams) {
            exams.field(u"DY").setInt(3);
            exams.field(u"MaxPuan").setFloat(100);
        },
        [this] { return new TSnvAlt(m_dm, this); });
}

void TSnv::changeExam()
{
    // On an empty list this starts a new row.
    runEditor(false, {}, [this] { return new TSnvAlt(m_dm, this); });
}

void TSnv::deleteExam()
{
    // The prompt is built by a callback, and the cascading delete runs only after the user answers
    // yes.
    deleteAfterYes([] { return u"Kaydı Silinecek Onaylıyormusunuz"_s; }, [this] { deleteCurrentExam(m_dm); });
}

void TSnv::openLessons()
{
    auto* lessons = new TDersTan(m_dm, this);
    // exec blocks until the lesson window closes, so deleting it straight afterwards is in order;
    // openImport does the same.
    lessons->exec();
    delete lessons;
}

void TSnv::openImport()
{
    auto* window = new TExcelToSnv(m_dm, this);
    window->exec();
    delete window;
}

// ---- TDersTan --------------------------------------------------------------------------------------------

TDersTan::TDersTan(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(u"DersTan"_s);
    setWindowTitle(u"Ders Tanımları"_s);
    // The lesson name box takes at most 30 characters.
    resize(420, 420);
    db::Table& lessons = m_dm.TDers;
    m_grid = app::makeDatasetGrid(this, u"RxDBGrid1"_s, &lessons, {u"DersAdi"_s});
    auto* name = new QLineEdit(this);
    name->setObjectName(u"DersAdi"_s);
    name->setMaxLength(30);
    db::ui::FieldBinder* binder = app::makeBinder(this, &lessons);
    binder->bind(name, u"DersAdi"_s);

    QPushButton* add = app::makeButton(this, u"Ekle"_s, u"Yeni"_s);
    QPushButton* remove = app::makeButton(this, u"Sil"_s, u"Sil"_s);
    QPushButton* post = app::makeButton(this, u"Kaydet"_s, u"Kaydet"_s);
    QPushButton* cancel = app::makeButton(this, u"Vazgec"_s, u"Vazgeç"_s);
    connect(add, &QPushButton::clicked, this, [this, &lessons, name] {
        // The focus moves to the name box only when the append went through, as reported by
        // guarded.
        if (platform::guarded(this, [&] { lessons.append(); }))
            name->setFocus();
    });
    connect(remove, &QPushButton::clicked, this, [this, &lessons] {
        // Deleting from an empty table is skipped.
        if (!lessons.isEmpty())
            platform::guarded(this, [&] { lessons.remove(); });
    });
    connect(post, &QPushButton::clicked, this, [this, &lessons, binder] {
        platform::guarded(this, [&] {
            // Save does nothing unless a row is being inserted or edited; the box is written into
            // the row before posting.
            if (!lessons.isEditing())
                return;
            binder->writeAll();
            lessons.post();
        });
    });
    connect(cancel, &QPushButton::clicked, this, [this, &lessons] {
        platform::guarded(this, [&] {
            if (lessons.isEditing())
                lessons.cancel();
        });
    });
    auto* form = new QFormLayout;
    form->addRow(u"Ders Adı"_s, name);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(app::buttonRow({add, remove, post, cancel}));
    layout->addLayout(form);
    layout->addWidget(m_grid, 1);
}

void TDersTan::done(int result)
{
    // A typed lesson is kept when the window closes, as the grid keeps an edited row.
    platform::guarded(this, [this] {
        db::Table& lessons = m_dm.TDers;
        if (!lessons.isEditing())
            return;
        // A row whose name is blank after trimming is cancelled rather than stored.
        if (lessons.field(u"DersAdi").asString().trimmed().isEmpty())
            lessons.cancel();
        else
            lessons.post();
    });
    QDialog::done(result);
}

void openExamList(QWidget* parent)
{
    // The list needs the exam, lesson and result tables, because its delete also touches the
    // results.
    app::execWhenOpen<TSnv>(parent, TDM::instance(), {u"TSnvTanim"_s, u"TDers"_s, u"TSnvSonuc"_s});
}

void editCurrentExam(QWidget* parent)
{
    // The editor alone needs the exam and lesson tables.
    app::execWhenOpen<TSnvAlt>(parent, TDM::instance(), {u"TSnvTanim"_s, u"TDers"_s});
}

} // namespace brevana
