#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace db {
class Table;
}
namespace office {
class Sheet;
class Workbook;
} // namespace office

namespace app {

/// The boxes of the import window as typed: whole numbers, rows and columns counted from 1.
struct StudentImportBoxes
{
    QString Sayfa = QStringLiteral("1");
    QString BasSatir = QStringLiteral("0");
    QString SonSatir = QStringLiteral("0");
    QString OgrAd = QStringLiteral("0");
    QString OgrSoyad = QStringLiteral("0");
    QString Sinif = QStringLiteral("0");
    QString Sube = QStringLiteral("0");
    QString OgrNo = QStringLiteral("0");
};

/// The checked settings of one transfer, all 0-based.
struct StudentImportPlan
{
    int sheet = 0;
    int firstRow = 0;
    int lastRow = -1;
    int colAd = 0;
    int colSoyad = 0;
    int colSinif = 0;
    int colSube = 0;
    int colNo = 0;
};

/// Checks the boxes against the workbook before any row is touched. Throws core::Error with a
/// Turkish message for a sheet number that names no sheet, or for a box that is not a whole
/// number or names no row or column.
StudentImportPlan checkImportBoxes(const StudentImportBoxes& boxes, const office::Workbook& workbook);

/// A student number cell's text as a number: optional sign and digits only, within 32 bits.
std::optional<qint32> parseStudentNumber(const QString& text);

/// Asked for each row whose number is already in the table: true overwrites, false skips.
using OverwriteQuestion = std::function<bool(const QString& numberText)>;

/// The question text for an existing student number.
QString existingStudentQuestion(const QString& numberText);

struct StudentImportResult
{
    int inserted = 0;
    int overwritten = 0;
    int keptExisting = 0; // answered No
};

/// Takes the rows of `plan` over into the students table `students` (`Togrenci`), row by row:
/// empty number cells are skipped; a number found anywhere in the table (its filter ignored) is
/// overwritten only when `ask` says so, and then only name, surname, class and branch change.
/// Texts are cut to their fields. Each row is written in one statement and the rows are
/// committed in batches; whatever stops the import, the rows before the stopping one stay
/// stored and the failing row leaves nothing behind. Throws core::Error
/// naming the row for a number cell that is not a whole number, and on a database error.
StudentImportResult importStudents(const office::Sheet& sheet, const StudentImportPlan& plan,
                                   db::Table& students, const OverwriteQuestion& ask);

} // namespace app
