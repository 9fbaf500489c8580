#pragma once

#include "data/JpegBlob.h"

#include <QDialog>

class QLineEdit;
class QToolButton;
class QPushButton;

namespace db {
class DataModule;
class Query;
class Table;
namespace ui {
class FieldBinder;
}
} // namespace db

namespace app {

class PictureBox;

/// `TOgrAlt`: edits the current row of `Togrenci`, which the list has put into insert or edit
/// state. It ends posted ("&Kaydet") or cancelled (any other close).
class StudentEditor final : public QDialog
{
    Q_OBJECT
public:
    StudentEditor(db::DataModule& dm, QWidget* parent = nullptr);
    ~StudentEditor() override;

    void done(int result) override;

    /// "&Kaydet": checks the number (given, not used by another student), stores the photo and posts.
    void save();
    void loadPhoto();
    void removePhoto();
    void toggleStretch();

    QLineEdit* numberBox() const { return m_number; }
    PictureBox* photo() const { return m_photo; }

private:
    QLineEdit* addBox(const QString& objectName, const QString& field);

    db::Table& m_students;
    db::Query& m_query;
    db::ui::FieldBinder* m_binder = nullptr;
    QLineEdit* m_number = nullptr;
    PictureBox* m_photo = nullptr;
};

/// A line edit bound to a student field: as long as the field, Turkish upper case for text.
QLineEdit* makeStudentBox(QWidget* parent, db::ui::FieldBinder* binder, db::Table& students,
                          const QString& objectName, const QString& field);

/// The save of both student windows: refuses an empty number and a number another student has
/// (on a change as on an add; the message names the typed number and the focus goes to the number
/// box), then stores the photo and posts. True when the row was posted; errors of the data layer
/// reach the caller.
bool saveStudentRow(QWidget* parent, db::Table& students, db::Query& query, QLineEdit* numberBox,
                    const db::Picture& photo);

/// True when another student row (REF other than `ownRef`; -1 for a new row) has the number.
/// Runs through the shared query, which keeps the statement.
bool studentNumberTaken(db::Query& query, qint64 number, qint64 ownRef);

} // namespace app
