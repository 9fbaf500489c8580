#pragma once

#include <QDialog>

class QTableView;

namespace db {
class DataModule;
class Table;
namespace ui {
class TableModel;
}
} // namespace db

namespace app {

class PictureBox;

/// `TOgr`: the students of `Togrenci` with the current student's photo; new, change, delete,
/// sorting by the column titles and the spreadsheet import.
class StudentList final : public QDialog
{
    Q_OBJECT
public:
    StudentList(db::DataModule& dm, QWidget* parent = nullptr);
    ~StudentList() override;

    void newStudent();
    void changeStudent();
    void deleteStudent();
    void importStudents();
    /// A click on a column title: rereads the table, then orders it by number, name or surname.
    void sortByColumn(int column);

    QTableView* grid() const { return m_grid; }
    PictureBox* photo() const { return m_photo; }

private:
    void runEditor();
    void showPhoto();

    db::DataModule& m_dm;
    db::Table& m_students;
    db::ui::TableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    PictureBox* m_photo = nullptr;
};

/// Creates the student list, shows it modally and frees it.
void openStudentList(QWidget* parent, db::DataModule& dm);

} // namespace app
