/*
 * Provides the window and row handling shared by the exam lists. buildLayout must run first, since
 * it makes the grid over the exam table that the other methods then work through. runEditor,
 * deleteAfterYes and filterExams wrap their table calls in platform::guarded, and its true or
 * false result decides whether the next step runs. The table is held by reference and belongs to
 * the caller.
 */
#include "app/exams/ExamListBase.h"

#include "app/common/DatasetGrid.h"
#include "app/common/EditHelpers.h"
#include "data/FilterCompiler.h"
#include "data/Table.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace app {

ExamListBase::ExamListBase(db::Table& exams, QWidget* parent) : QDialog(parent), m_exams(exams)
{
    resize(820, 520);
}

ExamListBase::~ExamListBase() = default;

void ExamListBase::buildLayout(const QList<QWidget*>& tools, const QString& closeName, const QString& gridName,
                               const QStringList& columns)
{
    QToolButton* closeButton =
        makeToolButton(this, closeName, QStyle::SP_DialogCloseButton, QStringLiteral("Kapat"), 32);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);
    auto* toolBar = new QHBoxLayout;
    for (QWidget* w : tools)
        toolBar->addWidget(w);
    toolBar->addStretch();
    toolBar->addWidget(closeButton);

    // Clearing the filter before the grid is made means the grid shows every exam from its first
    // paint.
    platform::guarded(this, [this] { m_exams.setFiltered(false); });
    m_grid = makeDatasetGrid(this, gridName, &m_exams, columns, &m_model);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolBar);
    layout->addWidget(m_grid, 1);
}

void ExamListBase::runEditor(bool isNew, const std::function<void(db::Table&)>& defaults,
                             const std::function<QDialog*()>& makeEditor)
{
    const bool started = platform::guarded(this, [&] {
        if (isNew) {
            m_exams.append();
            if (defaults)
                defaults(m_exams);
        } else {
            m_exams.edit();
        }
    });
    // A failed append or edit can leave the row in edit state; cancelling drops it so the table is
    // back in browse mode.
    if (!started) {
        if (m_exams.isEditing())
            m_exams.cancel();
        return;
    }
    // The editor is owned here and deleted as soon as exec returns.
    const std::unique_ptr<QDialog> editor(makeEditor());
    editor->exec();
}

void ExamListBase::deleteAfterYes(const std::function<QString()>& question, const std::function<void()>& remove)
{
    if (m_exams.isEmpty())
        return;
    if (platform::MessageBox::question(this, question()) != platform::MessageBox::Answer::Yes)
        return;
    platform::guarded(this, remove);
}

void ExamListBase::filterExams(const QString& field, const QString& value)
{
    platform::guarded(this, [&] {
        if (value.isEmpty()) {
            m_exams.setFiltered(false);
            return;
        }
        m_exams.setFilter(field + QStringLiteral(" =") + db::quotedLiteral(value));
        m_exams.setFiltered(true);
    });
}

} // namespace app
