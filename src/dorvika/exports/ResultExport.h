#pragma once

#include "app/exports/ResultWorkbook.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QWidget;

namespace db {
class Table;
}

namespace dorvika::exports {

/// `RG1` "Veri Transfer Bölümü".
enum class TransferKind
{
    Excel = 0,
    Text = 1
};
/// `RG2` "Transfer Filitresi".
enum class TransferScope
{
    SelectedBranch = 0,
    AllClasses = 1
};

/// What the export panel of the reading window holds when "Transfere Başla" is pressed.
struct TransferRequest
{
    TransferKind kind = TransferKind::Text;
    TransferScope scope = TransferScope::SelectedBranch;
    QString classValue; // the class picker's value, "0" when none is chosen
    QString classText;  // the class picker's text ("8. Sınıf"), written to the workbook
    QString examCode;   // empty when no exam is chosen
    QString branch;     // empty when no branch is chosen
    QString ilkd;       // province code as typed (upper-cased by its box)
    QString ilcekd;     // district code
    QString Okulkd;     // institution code
};

/// The first missing selection, in the order the user is told about it.
enum class SelectionProblem
{
    None,
    NoClass,
    NoExam,
    NoBranch
};

SelectionProblem checkSelection(const TransferRequest& request);
/// The message for a missing selection ("Öncelikle Sınıf Seçiniz." ...); empty for None.
QString selectionMessage(SelectionProblem problem);
/// The results filter of the export: exam code, and the branch unless every class is exported.
/// The class is deliberately not part of it. Values enter as quoted literals.
QString resultsFilter(const TransferRequest& request);

using app::exports::ResultSnapshot;
using app::exports::snapshotResults;
using app::exports::workbookExportFolder;
using app::exports::workbookExportPath;

/// Number of leading fields of the results table that the workbook gets (all but `TopYuzde`).
inline constexpr int WorkbookFieldCount = 61;

using app::exports::Progress;

/// Dorvika's heading: "Sınıf:" and the class text, the exam's name from `Sinavadi`, the first 61 fields.
app::exports::WorkbookHeading workbookHeading(const QString& classText);

/// The results workbook with Dorvika's heading (see app::exports::writeResultWorkbook).
void writeResultWorkbook(const ResultSnapshot& snapshot, const QString& classText, const QString& path,
                         const Progress& progress = {});

/// The fixed-width lines of every row, each 181 Windows-1254 bytes and CR LF.
QByteArray fixedWidthText(const ResultSnapshot& snapshot, const QString& ilkd, const QString& ilcekd,
                          const QString& Okulkd);

/// The file a confirmed save-dialog name stands for: ".txt" appended unless the name already
/// ends in it (in any case), so the file written is the one the dialog asked about.
QString textExportFileName(const QString& chosen);

/// Writes `bytes` to a temporary file beside `path` and renames it into place. Throws
/// core::Error with the reason when that fails; a file already at `path` is then untouched.
void writeFileReplacing(const QString& path, const QByteArray& bytes);

/// The whole "Transfere Başla" action after reading has been stopped: checks the selection
/// (showing its message), filters `results` (the filter stays), and exports the rows to a
/// workbook opened with the desktop's programme or to the text file chosen in the save
/// dialog. Long exports show progress and keep the window alive. Returns the missing selection
/// so the window can focus or drop the picker concerned; errors are shown in the error box.
SelectionProblem runResultTransfer(QWidget* parent, db::Table& results, const TransferRequest& request);

} // namespace dorvika::exports
