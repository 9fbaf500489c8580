#include "dorvika/exams/ExamList.h"

#include "data/FilterCompiler.h"
#include "platform/WindowPlacement.h"

#include "app/common/DatasetGrid.h"
#include "app/common/TablesOpenGuard.h"
#include "app/common/EditHelpers.h"
#include "data/Field.h"
#include "data/ui/TableModel.h"
#include "dorvika/TDM.h"
#include "dorvika/exams/ExamEditor.h"
#include "dorvika/exams/ExamRules.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace dorvika {

ExamList::ExamList(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(u"Snv"_s);
    setWindowTitle(u"Snv"_s);
    resize(820, 520);

    QPushButton* newButton = app::makeButton(this, u"RzBitBtn1"_s, u"Yeni Sınav Tanımlama"_s);
    QPushButton* changeButton = app::makeButton(this, u"RzBitBtn2"_s, u"Sınav Bilgilerini Değiştir"_s);
    QPushButton* deleteButton = app::makeButton(this, u"RzBitBtn6"_s, u"Sınav sil"_s);
    QToolButton* closeButton =
        app::makeToolButton(this, u"RzBitBtn3"_s, QStyle::SP_DialogCloseButton, u"Kapat"_s, 32);
    connect(newButton, &QPushButton::clicked, this, &ExamList::newExam);
    connect(changeButton, &QPushButton::clicked, this, &ExamList::changeExam);
    connect(deleteButton, &QPushButton::clicked, this, &ExamList::deleteExam);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);

    m_class = new QComboBox(this);
    m_class->setObjectName(u"SinifCombo"_s);
    m_class->addItem(u"Sınıf Seçiniz."_s, u"0"_s);
    for (int i = 1; i <= 8; ++i)
        m_class->addItem(QString::number(i) + u". Sınıf"_s, QString::number(i));
    connect(m_class, &QComboBox::currentIndexChanged, this, &ExamList::classPicked);

    auto* toolBar = new QHBoxLayout;
    toolBar->addWidget(newButton);
    toolBar->addWidget(changeButton);
    toolBar->addWidget(deleteButton);
    toolBar->addWidget(m_class);
    toolBar->addStretch();
    toolBar->addWidget(closeButton);

    // Whatever an earlier window left, the list starts on every exam.
    platform::guarded(this, [this] { m_dm.TQzwSnv.setFiltered(false); });

    m_grid = app::makeDatasetGrid(this, u"RzDBGrid1"_s, &m_dm.TQzwSnv,
                                  {u"SinavKd"_s, u"SinavAdi"_s, u"SinavTar"_s, u"Sinif"_s}, &m_model);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolBar);
    layout->addWidget(m_grid, 1);
}

ExamList::~ExamList() = default;

void ExamList::classPicked(int index)
{
    const QString value = m_class->itemData(index).toString();
    platform::guarded(this, [this, &value] {
        db::Table& exams = m_dm.TQzwSnv;
        if (value.isEmpty() || value == u"0"_s) {
            exams.setFiltered(false);
            return;
        }
        exams.setFilter(u"Sinif ="_s + db::quotedLiteral(value));
        exams.setFiltered(true);
    });
}

void ExamList::runEditor(const QString& mode, bool isNew)
{
    db::Table& exams = m_dm.TQzwSnv;
    const bool started = platform::guarded(this, [&] {
        if (isNew) {
            exams.append();
            exams.field(u"DY").setInt(3);
        } else {
            // On an empty list this starts a new row, edited in change mode.
            exams.edit();
        }
    });
    if (!started) {
        if (exams.isEditing())
            exams.cancel();
        return;
    }
    auto* editor = new ExamEditor(m_dm, this);
    editor->setMode(mode);
    editor->exec();
    delete editor;
}

void ExamList::newExam()
{
    runEditor(u"Yeni"_s, true);
}

void ExamList::changeExam()
{
    runEditor(u"Değiştir"_s, false);
}

void ExamList::deleteExam()
{
    db::Table& exams = m_dm.TQzwSnv;
    if (exams.isEmpty())
        return;
    const QString code = exams.field(u"SinavKd").asString();
    if (platform::MessageBox::question(this, deleteExamQuestion(code)) != platform::MessageBox::Answer::Yes)
        return;
    platform::guarded(this, [this] { deleteCurrentExam(m_dm); });
}

void openExamList(QWidget* parent)
{
    TDM* dm = TDM::instance();
    if (!dm || !app::tablesOpenOrSay(parent, *dm, {u"TQzwSnv"_s}))
        return;
    auto* list = new ExamList(*dm, parent);
    platform::centreOnScreen(list);
    list->exec();
    delete list;
}

} // namespace dorvika
