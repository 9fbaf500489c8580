#include "dorvika/exports/ResultExport.h"

#include "data/FilterCompiler.h"

#include "core/Error.h"
#include "core/FixedWidthResultLine.h"
#include "data/Field.h"
#include "data/Table.h"
#include "office/XlsxWriter.h"
#include "platform/DocumentOpener.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QSaveFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace dorvika::exports {

namespace {

bool isNumeric(db::FType type)
{
    switch (type) {
    case db::FType::Integer:
    case db::FType::Smallint:
    case db::FType::AutoInc:
    case db::FType::Float:
    case db::FType::Currency:
        return true;
    default:
        return false;
    }
}

void writeValue(office::XlsxWriter& writer, int row, int col, db::FType type, const QVariant& value)
{
    if (value.isNull())
        return;
    if (type == db::FType::String)
        writer.writeText(row, col, value.toString());
    else if (isNumeric(type))
        writer.writeNumber(row, col, value.toDouble());
    else if (type == db::FType::Date && value.toDate().isValid())
        writer.writeDate(row, col, value.toDate());
    // Blobs have no cell form and stay empty.
}

// A modal progress box for long exports: it keeps the window painted while the rows are
// written and keeps the user from starting anything else meanwhile.
class ExportProgress final
{
public:
    ExportProgress(QWidget* parent, int total)
    {
        if (platform::MessageBox::isTestMode() || total < 50)
            return;
        m_dialog =
            std::make_unique<QProgressDialog>(u"Sonuçlar aktarılıyor..."_s, QString(), 0, total, parent);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(300);
        m_dialog->setAutoClose(false);
    }

    void step(int done, int /*total*/)
    {
        if (m_dialog)
            m_dialog->setValue(done); // processes pending window messages of a modal box
        else
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

SelectionProblem checkSelection(const TransferRequest& request)
{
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
    QString filter = u"SinavKd ="_s + db::quotedLiteral(request.examCode);
    if (request.scope == TransferScope::SelectedBranch)
        filter += u" And Sube ="_s + db::quotedLiteral(request.branch);
    return filter;
}

QVariant ResultSnapshot::value(int row, const QString& fieldName) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return rows[size_t(row)][i];
    return {};
}

ResultSnapshot snapshotResults(db::Table& results)
{
    results.checkBrowseMode();
    ResultSnapshot s;
    s.fields = results.fieldDefs();
    const int count = results.recordCount();
    const int fieldCount = results.fieldCount();
    s.rows.reserve(size_t(count));
    for (int pos = 0; pos < count; ++pos) {
        std::vector<QVariant> row(static_cast<size_t>(fieldCount));
        for (int f = 0; f < fieldCount; ++f)
            row[size_t(f)] = results.field(f).fromStorage(results.valueAt(pos, f));
        s.rows.push_back(std::move(row));
    }
    return s;
}

void writeResultWorkbook(const ResultSnapshot& snapshot, const QString& classText, const QString& path,
                         const Progress& progress)
{
    office::XlsxWriter writer(path);
    writer.addSheet(u"Sayfa1"_s);

    writer.writeText(0, 0, u"Sınıf:"_s);
    writer.writeText(0, 1, classText);
    writer.writeText(0, 3, u"Sınav:"_s);
    if (!snapshot.rows.empty())
        writer.writeText(0, 4,
                         snapshot.value(0, u"SinavKd"_s).toString() + u'/' +
                             snapshot.value(0, u"Sinavadi"_s).toString());

    const int columns = std::min<int>(WorkbookFieldCount, int(snapshot.fields.size()));
    for (int c = 0; c < columns; ++c)
        writer.writeText(1, c, snapshot.fields[size_t(c)].name);

    const int total = int(snapshot.rows.size());
    for (int r = 0; r < total; ++r) {
        const std::vector<QVariant>& row = snapshot.rows[size_t(r)];
        for (int c = 0; c < columns; ++c)
            writeValue(writer, r + 2, c, snapshot.fields[size_t(c)].type, row[size_t(c)]);
        if (progress)
            progress(r + 1, total);
    }
    writer.close();
}

QString workbookExportPath(const QString& folder, const QString& examCode, const QDate& day)
{
    if (!QDir().mkpath(folder))
        throw core::Error(u"Aktarım klasörü oluşturulamadı: "_s + QDir::toNativeSeparators(folder));
    // The exam code is typed by the user: letters, digits, '-', '_' and spaces, nothing that
    // could name another folder.
    QString code;
    for (QChar ch : examCode.trimmed())
        if (code.size() < 30 && (ch.isLetterOrNumber() || ch == u'-' || ch == u'_' || ch == u' '))
            code += ch;
    code = code.trimmed();
    if (code.isEmpty())
        code = u"Sonuçlar"_s;
    const QString stem = code + u' ' + day.toString(u"dd.MM.yyyy"_s);
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem : stem + u" (%1)"_s.arg(n);
        QFile file(folder + u'/' + name + u".xlsx"_s);
        // NewOnly: an existing file (or a link planted under the name) is never opened.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            return file.fileName();
        }
        if (!file.exists())
            throw core::Error(u"Aktarım dosyası oluşturulamadı: "_s + file.errorString());
    }
    throw core::Error(u"Aktarım dosyası oluşturulamadı: "_s + QDir::toNativeSeparators(folder));
}

QString workbookExportFolder()
{
    return platform::FileDialog::documentsFolder(QCoreApplication::applicationName());
}

QByteArray fixedWidthText(const ResultSnapshot& snapshot, const QString& ilkd, const QString& ilcekd,
                          const QString& Okulkd)
{
    QByteArray out;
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
    if (chosen.endsWith(u".txt"_s, Qt::CaseInsensitive))
        return chosen;
    return chosen + u".txt"_s;
}

void writeFileReplacing(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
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
        results.first();
        if (results.isEmpty())
            return;
        const ResultSnapshot snapshot = snapshotResults(results);

        if (request.kind == TransferKind::Excel) {
            const QString path =
                workbookExportPath(workbookExportFolder(), request.examCode, QDate::currentDate());
            try {
                ExportProgress progress(parent, int(snapshot.rows.size()));
                writeResultWorkbook(snapshot, request.classText, path,
                                    [&](int done, int total) { progress.step(done, total); });
            } catch (...) {
                QFile::remove(path); // the empty placeholder
                throw;
            }
            // The teacher is always told where the file is, also when a spreadsheet opens it.
            const bool opened = platform::DocumentOpener::openDocument(path);
            platform::MessageBox::information(
                parent,
                (opened ? u"Sonuçlar bu dosyaya aktarıldı:\r\n"_s
                        : u"Sonuçlar bu dosyaya aktarıldı (açacak bir tablo programı bulunamadı):\r\n"_s) +
                    QDir::toNativeSeparators(path));
            return;
        }

        const QByteArray text = fixedWidthText(snapshot, request.ilkd, request.ilcekd, request.Okulkd);
        const QString chosen =
            platform::FileDialog::saveFileName(parent, QString(), u"Metin Dosyası (*.txt)"_s);
        if (chosen.isEmpty())
            return;
        writeFileReplacing(textExportFileName(chosen), text);
    });
    return SelectionProblem::None;
}

} // namespace dorvika::exports
