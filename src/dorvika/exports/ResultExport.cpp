/*
 * Carries out the "Transfere Başla" transfer: it checks the selection, filters the results, and
 * writes either a workbook through the app exports layer or a fixed-width text file through
 * QSaveFile. runResultTransfer is the entry point. It stops at the first missing selection with a
 * message. Otherwise it filters the results table, takes a snapshot of its rows and passes the
 * snapshot either to the workbook export or to fixedWidthText and the save dialog. Everything
 * after the check runs inside platform::guarded with the parent window.
 */
#include "dorvika/exports/ResultExport.h"

#include "data/FilterCompiler.h"

#include "core/Error.h"
#include "core/FixedWidthResultLine.h"
#include "data/Table.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace dorvika::exports {

SelectionProblem checkSelection(const TransferRequest& request)
{
    // "0" is the picker's value for no class and counts as missing; the order of the checks
    // decides which single problem is reported.
    if (request.classValue.isEmpty() || request.classValue == u"0"_s)
        return SelectionProblem::NoClass;
    if (request.examCode.isEmpty())
        return SelectionProblem::NoExam;
    if (request.branch.isEmpty())
        return SelectionProblem::NoBranch;
    return SelectionProblem::None;
}

QString selectionMessage(SelectionProblem problem)
{
    switch (problem) {
    case SelectionProblem::NoClass:
        return u"Öncelikle Sınıf Seçiniz."_s;
    case SelectionProblem::NoExam:
        return u"Öncelikle Sınav Seçiniz."_s;
    case SelectionProblem::NoBranch:
        return u"Öncelikle Sınavını Okuyacagımız Şubeyi Seçiniz."_s;
    case SelectionProblem::None:
        break;
    }
    return {};
}

QString resultsFilter(const TransferRequest& request)
{
    // Example: exam "D1", branch "A" and the selected-branch scope give SinavKd = 'D1' And Sube =
    // 'A' in quoted-literal form; the all-classes scope drops the Sube part.
    QString filter = u"SinavKd ="_s + db::quotedLiteral(request.examCode);
    if (request.scope == TransferScope::SelectedBranch)
        filter += u" And Sube ="_s + db::quotedLiteral(request.branch);
    return filter;
}

app::exports::WorkbookHeading workbookHeading(const QString& classText)
{
    // The heading is the label "Sınıf:", the class text, the exam-name field `Sinavadi` and the
    // first WorkbookFieldCount fields.
    return {u"Sınıf:"_s, classText, u"Sinavadi"_s, WorkbookFieldCount};
}

void writeResultWorkbook(const ResultSnapshot& snapshot, const QString& classText, const QString& path,
                         const Progress& progress)
{
    app::exports::writeResultWorkbook(snapshot, workbookHeading(classText), path, progress);
}

QByteArray fixedWidthText(const ResultSnapshot& snapshot, const QString& ilkd, const QString& ilcekd,
                          const QString& Okulkd)
{
    QByteArray out;
    // Space is reserved for one line width plus two bytes per row, matching each line and its line
    // break.
    out.reserve(int(snapshot.rows.size()) * (core::FixedWidthResultLine::Width + 2));
    for (int r = 0; r < int(snapshot.rows.size()); ++r) {
        auto text = [&](const QString& name) { return snapshot.value(r, name).toString(); };
        core::FixedWidthResultLine line;
        line.OgrAd = text(u"OgrAd"_s);
        line.OgrSoyad = text(u"OgrSoyad"_s);
        line.ilkd = ilkd;
        line.ilcekd = ilcekd;
        line.Okulkd = Okulkd;
        line.Sinif = text(u"Sinif"_s);
        line.Sube = text(u"Sube"_s);
        // OgrNo is set only when the stored value is not null; otherwise the line keeps its
        // default number.
        const QVariant no = snapshot.value(r, u"OgrNo"_s);
        if (!no.isNull())
            line.OgrNo = no.toLongLong();
        line.Tckimlik = text(u"Tckimlik"_s);
        line.KT = text(u"KT"_s);
        line.TCevap = text(u"TCevap"_s);
        line.MCevap = text(u"MCevap"_s);
        line.FCevap = text(u"FCevap"_s);
        line.SCevap = text(u"SCevap"_s);
        line.ingCevap = text(u"ingCevap"_s);
        out += line.toBytes();
    }
    return out;
}

QString textExportFileName(const QString& chosen)
{
    // The check ignores case: "SONUC.TXT" is kept as it is, while "sonuc" becomes "sonuc.txt".
    if (chosen.endsWith(u".txt"_s, Qt::CaseInsensitive))
        return chosen;
    return chosen + u".txt"_s;
}

void writeFileReplacing(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // A short write counts as a failure just like a failed open or commit, and the error names the
    // path in native separators together with the file's reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw core::Error(u"Dosya yazılamadı: "_s + QDir::toNativeSeparators(path) + u"\r\n"_s +
                          file.errorString());
}

SelectionProblem runResultTransfer(QWidget* parent, db::Table& results, const TransferRequest& request)
{
    const SelectionProblem problem = checkSelection(request);
    if (problem != SelectionProblem::None) {
        platform::MessageBox::information(parent, selectionMessage(problem));
        return problem;
    }
    platform::guarded(parent, [&] {
        results.setFilter(resultsFilter(request));
        results.setFiltered(true);
        // The table moves to the first filtered row before the empty check; when no row matches,
        // the transfer ends without a message.
        results.first();
        if (results.isEmpty())
            return;
        const ResultSnapshot snapshot = snapshotResults(results);

        if (request.kind == TransferKind::Excel) {
            app::exports::exportAndOpen(parent, snapshot, workbookHeading(request.classText), request.examCode);
            return;
        }

        const QByteArray text = fixedWidthText(snapshot, request.ilkd, request.ilcekd, request.Okulkd);
        const QString chosen =
            platform::FileDialog::saveFileName(parent, QString(), u"Metin Dosyası (*.txt)"_s);
        if (chosen.isEmpty())
            return;
        writeFileReplacing(textExportFileName(chosen), text);
    });
    // None is returned whatever happened inside the guarded block, including no matching rows or a
    // cancelled dialog.
    return SelectionProblem::None;
}

} // namespace dorvika::exports
