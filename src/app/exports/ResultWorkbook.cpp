/*
 * Exports exam results to an .xlsx workbook. snapshotResults copies the table's rows into plain
 * values, and writeResultWorkbook writes them cell by cell. exportAndOpen first reserves a new
 * empty file through workbookExportPath, writes into it, and removes it again if writing throws.
 * It then opens the file on the desktop and shows its path. Progress goes out per row through a
 * callback, which ExportProgress turns into a progress dialog or plain event processing.
 */
#include "app/exports/ResultWorkbook.h"

#include "core/Error.h"
#include "data/Field.h"
#include "data/Table.h"
#include "office/XlsxWriter.h"
#include "platform/DocumentOpener.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProgressDialog>

#include <memory>

using namespace Qt::StringLiterals;

namespace app::exports {

namespace {

// Integer, Smallint, AutoInc, Float and Currency fields count as numbers and are written as
// doubles.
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
    // A null value leaves the cell empty whatever the type; so does a date that does not convert
    // to a valid QDate.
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
        // Under 50 rows, or in test mode, no dialog is made and step only processes pending
        // events.
        if (platform::MessageBox::isTestMode() || total < 50)
            return;
        m_dialog =
            std::make_unique<QProgressDialog>(u"Sonuçlar aktarılıyor..."_s, QString(), 0, total, parent);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(300);
        // With auto-close off the dialog does not hide at the maximum; it lives until this object
        // is destroyed when exportAndOpen's try block ends.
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

QVariant ResultSnapshot::value(int row, const QString& fieldName) const
{
    // Matches names without regard to case and returns the first match; row must be a valid index,
    // as it is used unchecked.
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

void writeResultWorkbook(const ResultSnapshot& snapshot, const WorkbookHeading& heading, const QString& path,
                         const Progress& progress)
{
    office::XlsxWriter writer(path);
    writer.addSheet(u"Sayfa1"_s);

    writer.writeText(0, 0, heading.caption);
    writer.writeText(0, 1, heading.value);
    writer.writeText(0, 3, u"Sınav:"_s);
    if (!snapshot.rows.empty())
        writer.writeText(0, 4,
                         snapshot.value(0, u"SinavKd"_s).toString() + u'/' +
                             snapshot.value(0, heading.examNameField).toString());

    // Only the first heading.fieldCount fields are written, capped at the snapshot's field count;
    // with fieldCount 0 only the first row's heading cells appear.
    const int columns = std::min<int>(heading.fieldCount, int(snapshot.fields.size()));
    for (int c = 0; c < columns; ++c)
        writer.writeText(1, c, snapshot.fields[size_t(c)].name);

    const int total = int(snapshot.rows.size());
    // Data starts at row index 2, below the heading row and the field-name row. Progress is told r
    // + 1, so after the last row it reports total of total.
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
    // Example: '  DNM/1 ' trims to 'DNM/1' and the slash is dropped, giving 'DNM1'; at most 30
    // characters are kept.
    for (QChar ch : examCode.trimmed())
        if (code.size() < 30 && (ch.isLetterOrNumber() || ch == u'-' || ch == u'_' || ch == u' '))
            code += ch;
    code = code.trimmed();
    if (code.isEmpty())
        code = u"Sonuçlar"_s;
    const QString stem = code + u' ' + day.toString(u"dd.MM.yyyy"_s);
    // Tries the plain name, then ' (2)' up to ' (999)'. A name that already exists is skipped; any
    // other open failure throws at once.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem : stem + u" (%1)"_s.arg(n);
        QFile file(folder + u'/' + name + u".xlsx"_s);
        // NewOnly: an existing file (or a link planted under the name) is never opened.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            return file.fileName();
        }
        // The open failed yet nothing exists under the name, so the cause is not a taken name.
        if (!file.exists())
            throw core::Error(u"Aktarım dosyası oluşturulamadı: "_s + file.errorString());
    }
    throw core::Error(u"Aktarım dosyası oluşturulamadı: "_s + QDir::toNativeSeparators(folder));
}

QString workbookExportFolder()
{
    return platform::FileDialog::documentsFolder(QCoreApplication::applicationName());
}

QString exportAndOpen(QWidget* parent, const ResultSnapshot& snapshot, const WorkbookHeading& heading,
                      const QString& examCode)
{
    const QString path = workbookExportPath(workbookExportFolder(), examCode, QDate::currentDate());
    try {
        ExportProgress progress(parent, int(snapshot.rows.size()));
        writeResultWorkbook(snapshot, heading, path, [&](int done, int total) { progress.step(done, total); });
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
    return path;
}

} // namespace app::exports
