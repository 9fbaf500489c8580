/*
 * Builds the exam-definition list over `TQzwSnv` from three buttons and a class picker. The
 * buttons open the editor in new or change mode, or delete the current exam once the user answers
 * yes, and the picker filters the rows by `Sinif`. Editing goes through the base class's
 * runEditor, which gets a setup for a fresh row and a factory that creates an ExamEditor with its
 * mode already set. openExamList hands the list type, the running data module and the table name
 * `TQzwSnv` to execWhenOpen.
 */
#include "dorvika/exams/ExamList.h"

#include "app/common/EditHelpers.h"
#include "app/common/TablesOpenGuard.h"
#include "data/Field.h"
#include "dorvika/TDM.h"
#include "dorvika/exams/ExamEditor.h"
#include "dorvika/exams/ExamRules.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace dorvika {

ExamList::ExamList(TDM& dm, QWidget* parent) : app::ExamListBase(dm.TQzwSnv, parent), m_dm(dm)
{
    setObjectName(u"Snv"_s);
    setWindowTitle(u"Snv"_s);

    QPushButton* newButton = app::makeButton(this, u"RzBitBtn1"_s, u"Yeni Sınav Tanımlama"_s);
    QPushButton* changeButton = app::makeButton(this, u"RzBitBtn2"_s, u"Sınav Bilgilerini Değiştir"_s);
    QPushButton* deleteButton = app::makeButton(this, u"RzBitBtn6"_s, u"Sınav sil"_s);
    connect(newButton, &QPushButton::clicked, this, &ExamList::newExam);
    connect(changeButton, &QPushButton::clicked, this, &ExamList::changeExam);
    connect(deleteButton, &QPushButton::clicked, this, &ExamList::deleteExam);

    m_class = new QComboBox(this);
    m_class->setObjectName(u"SinifCombo"_s);
    // The first item carries "0" as its data, which classPicked turns into an empty filter value;
    // items 1 to 8 carry their class number as text.
    m_class->addItem(u"Sınıf Seçiniz."_s, u"0"_s);
    for (int i = 1; i <= 8; ++i)
        m_class->addItem(QString::number(i) + u". Sınıf"_s, QString::number(i));
    // Connected only after the items are added, because adding the first item makes it current and
    // would otherwise run classPicked during construction.
    connect(m_class, &QComboBox::currentIndexChanged, this, &ExamList::classPicked);

    buildLayout({newButton, changeButton, deleteButton, m_class}, u"RzBitBtn3"_s, u"RzDBGrid1"_s,
                {u"SinavKd"_s, u"SinavAdi"_s, u"SinavTar"_s, u"Sinif"_s});
}

ExamList::~ExamList() = default;

void ExamList::classPicked(int index)
{
    const QString value = m_class->itemData(index).toString();
    // Example: index 3 holds "3", so the filter becomes `Sinif` "3"; index 0 holds "0" and passes
    // an empty value instead.
    filterExams(u"Sinif"_s, value == u"0"_s ? QString() : value);
}

void ExamList::runEditorIn(const QString& mode, bool isNew)
{
    // runEditor receives the new-row flag, a setup that writes 3 into field `DY`, and a factory
    // that builds the dialog with this list as its parent.
    runEditor(
        isNew, [](db::Table& exams) { exams.field(u"DY").setInt(3); },
        [this, mode] {
            auto* editor = new ExamEditor(m_dm, this);
            editor->setMode(mode);
            return editor;
        });
}

void ExamList::newExam()
{
    runEditorIn(u"Yeni"_s, true);
}

void ExamList::changeExam()
{
    // On an empty list this starts a new row, edited in change mode.
    runEditorIn(u"Değiştir"_s, false);
}

void ExamList::deleteExam()
{
    // The question is built from the current row's `SinavKd` when asked, and deleteCurrentExam
    // removes that exam together with its result rows.
    deleteAfterYes([this] { return deleteExamQuestion(m_dm.TQzwSnv.field(u"SinavKd").asString()); },
                   [this] { deleteCurrentExam(m_dm); });
}

void openExamList(QWidget* parent)
{
    app::execWhenOpen<ExamList>(parent, TDM::instance(), {u"TQzwSnv"_s});
}

} // namespace dorvika
