#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class QTableView;

namespace db {
class Table;
namespace ui {
class TableModel;
}
} // namespace db

namespace app {

/// The exam-definition list of an exam programme: a tool row (the programme's buttons and pickers, a close
/// button at its end) over a grid of the exam table, and the new, change and delete handling on that table.
/// The programme's subclass adds its buttons, its filter picker and its editor.
class ExamListBase : public QDialog
{
    Q_OBJECT
public:
    QTableView* grid() const { return m_grid; }

protected:
    ExamListBase(db::Table& exams, QWidget* parent);
    ~ExamListBase() override;

    /// Lays the window out: `tools` left in the tool row, the close button `closeName` at its end, the grid
    /// `gridName` of `columns` below. Whatever an earlier window left, the list starts on every exam.
    void buildLayout(const QList<QWidget*>& tools, const QString& closeName, const QString& gridName,
                     const QStringList& columns);
    /// A new exam row (`defaults` fills it) or the current one in edit (on an empty list edit starts a new
    /// row), then the editor `makeEditor` makes runs modally. When the row cannot be started the error is
    /// shown, any pending row dropped and no editor opens.
    void runEditor(bool isNew, const std::function<void(db::Table& exams)>& defaults,
                   const std::function<QDialog*()>& makeEditor);
    /// Nothing on an empty list; otherwise asks the question `question` gives for the current exam and only on
    /// Yes runs `remove` (which deletes the exam with its results in one transaction).
    void deleteAfterYes(const std::function<QString()>& question, const std::function<void()>& remove);
    /// Shows only the exams whose `field` is `value`; an empty value shows every exam.
    void filterExams(const QString& field, const QString& value);

private:
    db::Table& m_exams;
    QTableView* m_grid = nullptr;
    db::ui::TableModel* m_model = nullptr;
};

} // namespace app
