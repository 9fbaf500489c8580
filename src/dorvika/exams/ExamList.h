#pragma once

#include <QDialog>

class QComboBox;
class QTableView;

namespace db::ui {
class TableModel;
}

namespace dorvika {

class ExamEditor;
class TDM;

/// `TSnv` (title "Snv"): the exam definitions of `TQzwSnv`, filtered by class; new, change and
/// delete (with the exam's results).
class ExamList final : public QDialog
{
    Q_OBJECT
public:
    ExamList(TDM& dm, QWidget* parent = nullptr);
    ~ExamList() override;

    void newExam();
    void changeExam();
    void deleteExam();
    /// `SinifCombo` picked: "0" lifts the class filter, "1".."8" sets it.
    void classPicked(int index);

    QComboBox* classCombo() const { return m_class; }
    QTableView* grid() const { return m_grid; }

private:
    void runEditor(const QString& mode, bool isNew);

    TDM& m_dm;
    QComboBox* m_class = nullptr;
    QTableView* m_grid = nullptr;
    db::ui::TableModel* m_model = nullptr;
};

/// Creates the exam list on the running data module, shows it modally and frees it.
void openExamList(QWidget* parent);

} // namespace dorvika
