#pragma once

#include "app/exams/ExamListBase.h"

#include <QDialog>

class QLineEdit;
class QTableView;

namespace db::ui {
class FieldBinder;
class LookupPicker;
} // namespace db::ui

namespace brevana {

class TDM;

/// `TSnvAlt`: edits the exam row of `TSnvTanim` that the list (or the reading window) has put into insert or
/// edit state. It ends posted ("&Kaydet") or cancelled (any other close).
class TSnvAlt final : public QDialog
{
    Q_OBJECT
public:
    TSnvAlt(TDM& dm, QWidget* parent = nullptr);
    ~TSnvAlt() override;

    /// "&Kaydet": lesson, code and key A are required; a new exam's code must be free in its lesson; a maximum
    /// of 0 becomes 100; then the row is posted and the editor closes.
    void save();
    void done(int result) override;

private:
    QLineEdit* addBox(const QString& objectName, const QString& field, int maxLength = 0);

    TDM& m_dm;
    db::ui::FieldBinder* m_binder = nullptr;
    db::ui::LookupPicker* m_lesson = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_keyA = nullptr;
};

/// `TSnv`: the exam definitions, filtered by lesson; new, change and delete (with the exam's results), the
/// lesson table and the workbook import.
class TSnv final : public app::ExamListBase
{
    Q_OBJECT
public:
    TSnv(TDM& dm, QWidget* parent = nullptr);
    ~TSnv() override;

    void newExam();
    void changeExam();
    void deleteExam();
    void openLessons();
    void openImport();
    /// The lesson box closed or was left: filter by it, or lift the filter when it is empty.
    void DersCloseUp();

private:
    TDM& m_dm;
    db::ui::LookupPicker* m_lesson = nullptr;
};

/// `TDersTan`: the lesson table in an editable grid with add, delete and save.
class TDersTan final : public QDialog
{
    Q_OBJECT
public:
    TDersTan(TDM& dm, QWidget* parent = nullptr);
    void done(int result) override;

private:
    TDM& m_dm;
    QTableView* m_grid = nullptr;
};

/// Creates the exam list on the running data module, shows it modally and frees it.
void openExamList(QWidget* parent);
/// The exam editor on the current (editing) row of the exam table, modal.
void editCurrentExam(QWidget* parent);

} // namespace brevana
