#pragma once

#include "app/exams/ExamListBase.h"

class QComboBox;

namespace dorvika {

class ExamEditor;
class TDM;

/// `TSnv` (title "Snv"): the exam definitions of `TQzwSnv`, filtered by class; new, change and
/// delete (with the exam's results).
class ExamList final : public app::ExamListBase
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

private:
    void runEditorIn(const QString& mode, bool isNew);

    TDM& m_dm;
    QComboBox* m_class = nullptr;
};

/// Creates the exam list on the running data module, shows it modally and frees it.
void openExamList(QWidget* parent);

} // namespace dorvika
