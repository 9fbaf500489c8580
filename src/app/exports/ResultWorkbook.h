#pragma once

#include "data/FieldDef.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QDate;
class QWidget;

namespace db {
class Table;
}

/// The results workbook both exam programmes export from their reading windows.
namespace app::exports {

/// The rows of a results table copied out in its current order and filter, as typed values
/// (QString, qint64, double, QDate; a null QVariant for NULL). Exports write from this copy, so
/// nothing that runs while the window stays alive can change what is being written.
struct ResultSnapshot
{
    std::vector<db::FieldDef> fields;
    std::vector<std::vector<QVariant>> rows;

    /// Value of a named field in a row; a null QVariant when the field does not exist.
    QVariant value(int row, const QString& fieldName) const;
};

ResultSnapshot snapshotResults(db::Table& results);

/// What differs between the programmes' workbooks: the first heading cell and its value ("Sınıf:" and the
/// class, or "DERS" and the lesson), the field holding the exam name, and how many leading fields are written.
struct WorkbookHeading
{
    QString caption;
    QString value;
    QString examNameField;
    int fieldCount = 0;
};

/// Called after each written row with the rows done and the total.
using Progress = std::function<void(int done, int total)>;

/// Writes the results workbook to `path`: row 1 the heading caption and value, "Sınav:" and code/name of the
/// first row; row 2 the field names; from row 3 one row per result with numbers as numbers, dates as dates
/// (dd.mm.yyyy) and text always as text. Throws core::Error when the file cannot be written; an existing file
/// at `path` is then left as it was.
void writeResultWorkbook(const ResultSnapshot& snapshot, const WorkbookHeading& heading, const QString& path,
                         const Progress& progress = {});

/// A new, empty .xlsx file in `folder` with a name the teacher can read: the exam code and the
/// day ("DNM1 16.12.2026.xlsx"), then " (2)", " (3)" ... when that name is taken, so no earlier
/// export is ever overwritten. Characters no file name can hold are left out of the code.
/// Throws core::Error when the folder or file cannot be made.
QString workbookExportPath(const QString& folder, const QString& examCode, const QDate& day);

/// Where the workbooks go: a folder named after the programme in the user's documents folder.
QString workbookExportFolder();

/// Writes the workbook into a new file of the export folder (progress shown for long exports, the window kept
/// painted), opens it with the desktop's programme and tells the teacher the file's path. Returns the path.
/// Throws core::Error when it cannot be written (no file is left then).
QString exportAndOpen(QWidget* parent, const ResultSnapshot& snapshot, const WorkbookHeading& heading,
                      const QString& examCode);

} // namespace app::exports
