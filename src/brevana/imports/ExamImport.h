#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace db {
class Table;
}

namespace office {
class Sheet;
class Workbook;
} // namespace office

namespace brevana {

/// The boxes of the exam import window: the sheet number as typed, the other numbers by value, rows and
/// columns counted from 1.
struct ExamImportBoxes
{
    QString Sayfa = QStringLiteral("1");
    int SinavNo = 1;
    int SinavAd = 2;
    int CevapBas = 3;
    int BasSatir = 0;
    int BitSatir = 0;
};

/// The checked settings of one transfer, all 0-based.
struct ExamImportPlan
{
    int sheet = 0;
    int colCode = 0;
    int colName = 1;
    int colKey = 2;
    int firstRow = 0;
    int lastRow = -1;
};

/// "Lütfen Trasfere Başlayacagımız Satırı Seçiniz"
QString missingRowMessage();

/// Checks the boxes against the workbook before any row is touched. Throws core::Error with a Turkish message
/// for a row number below 1, a column number below 1, or a sheet number that names no sheet.
ExamImportPlan checkExamImportBoxes(const ExamImportBoxes& boxes, const office::Workbook& workbook);

/// Most key cells read from one row.
inline constexpr int kMaxKeyCells = 46;

/// The booklet-A key of a row: the trimmed texts of the cells from `colKey` on, at most 46 of them, up to the
/// first empty one; letters upper-cased (ASCII) and the key cut to 100 characters.
QString examKeyFromRow(const office::Sheet& sheet, int row, int colKey);

/// Asked for each exam code that the lesson already has: true overwrites, false leaves it.
using ExamOverwriteQuestion = std::function<bool(const QString& code)>;
/// The question text for an existing exam code.
QString existingExamQuestion(const QString& code);

struct ExamImportResult
{
    int inserted = 0;
    int overwritten = 0;
    int keptExisting = 0; ///< answered No
    int skippedEmpty = 0; ///< rows without a code
};

/// Creates or overwrites the exams of `lesson` from the rows of `plan`: rows whose code cell is empty are
/// skipped; an exam of the lesson with that code (searched over the whole exam table) is overwritten only when
/// `ask` says so, and then only `SinavAdi`, `SinavTar`, `DY` (0), `MaxPuan` (100) and `CevapA` change. Each row
/// is written on its own in one statement, so rows before a failure stay stored. Throws core::Error naming
/// the row on a database error.
ExamImportResult importExams(const office::Sheet& sheet, const ExamImportPlan& plan, const QString& lesson,
                             db::Table& exams, const ExamOverwriteQuestion& ask, const QDate& today);

} // namespace brevana
