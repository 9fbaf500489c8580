/*
 * Checks the typed import settings and copies students from a worksheet into the students table.
 * checkImportBoxes turns the window's 1-based boxes into a 0-based plan. importStudents then walks
 * the plan's rows, inserting new numbers and updating existing ones with SQL under batched
 * transactions. Two guard objects run on every exit: one commits the open batch, the other
 * refreshes the table's cursor.
 */
#include "app/import/StudentImport.h"

#include "core/Error.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/Table.h"
#include "office/Workbook.h"

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace app {

namespace {

constexpr int kMaxRow = 1048576; // the most rows and columns a worksheet can have
constexpr int kMaxCol = 16384;

// Accepts an optional sign and 1 to 12 digits after trimming: ' -42 ' gives -42, while '1e3',
// '4.0' or 13 digits give nothing. Twelve digits always fit in qint64.
std::optional<qint64> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int start = (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
    if (start == t.size() || t.size() - start > 12)
        return std::nullopt;
    for (int i = start; i < t.size(); ++i)
        if (t[i] < u'0' || t[i] > u'9')
            return std::nullopt;
    return t.toLongLong();
}

// Throws the given message for anything outside [low, high]; for example, sheet box '3' against a
// 2-sheet workbook throws.
int boxNumber(const QString& text, int low, int high, const QString& message)
{
    const std::optional<qint64> n = wholeNumber(text);
    if (!n || *n < low || *n > high)
        throw core::Error(message);
    return int(*n);
}

// Finds the declared size of the named field by sameName; that size bounds the text cut for its
// column.
int fieldSize(const db::Table& table, const QString& name)
{
    for (const db::FieldDef& f : table.def().fields)
        if (db::sameName(f.name, name))
            return f.size;
    throw core::Error(u"Öğrenci tablosunda %1 alanı yok"_s.arg(name));
}

} // namespace

StudentImportPlan checkImportBoxes(const StudentImportBoxes& boxes, const office::Workbook& workbook)
{
    StudentImportPlan plan;
    // The sheet box accepts 1 up to the workbook's sheet count. With no sheets the range is empty
    // and every value throws.
    plan.sheet = boxNumber(boxes.Sayfa, 1, workbook.sheetCount(),
                           u"Lütfen Geçerli Bir Çalışma Sayfası Numarası Giriniz"_s) -
                 1;
    const QString cells = u"Lütfen Satır ve Sütun Numaralarını Kontrol Ediniz"_s;
    // The default '0' in any row or column box fails the lower bound of 1, so every box must be
    // filled in. A firstRow above lastRow passes and imports nothing.
    plan.firstRow = boxNumber(boxes.BasSatir, 1, kMaxRow, cells) - 1;
    plan.lastRow = boxNumber(boxes.SonSatir, 1, kMaxRow, cells) - 1;
    plan.colAd = boxNumber(boxes.OgrAd, 1, kMaxCol, cells) - 1;
    plan.colSoyad = boxNumber(boxes.OgrSoyad, 1, kMaxCol, cells) - 1;
    plan.colSinif = boxNumber(boxes.Sinif, 1, kMaxCol, cells) - 1;
    plan.colSube = boxNumber(boxes.Sube, 1, kMaxCol, cells) - 1;
    plan.colNo = boxNumber(boxes.OgrNo, 1, kMaxCol, cells) - 1;
    return plan;
}

std::optional<qint32> parseStudentNumber(const QString& text)
{
    const std::optional<qint64> n = wholeNumber(text);
    // For example, '3000000000' passes wholeNumber's 12-digit limit but exceeds qint32, so it
    // gives nothing.
    if (!n || *n < std::numeric_limits<qint32>::min() || *n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*n);
}

QString existingStudentQuestion(const QString& numberText)
{
    return numberText + u" Nolu Öğrenci Zaten Mevcut"_s + u'\r' + u"Bu Kaydı Degiştirmek İstiyormusunuz ?"_s;
}

StudentImportResult importStudents(const office::Sheet& sheet, const StudentImportPlan& plan,
                                   db::Table& students, const OverwriteQuestion& ask)
{
    StudentImportResult result;
    db::Database& database = students.database();
    const QString table = students.tableName();
    const int adSize = fieldSize(students, u"Ad"_s);
    const int soyadSize = fieldSize(students, u"Soyad"_s);
    const int sinifSize = fieldSize(students, u"Sinif"_s);
    const int subeSize = fieldSize(students, u"Sube"_s);

    // The rows are written with SQL rather than through the cursor: an existing student may lie
    // outside the filter another window keeps on the table, where the cursor cannot reach him.
    // The cursor re-reads its rows when the import ends, however it ends.
    students.checkBrowseMode();
    // Refresh swallows its own errors because it runs in a destructor, possibly while an import
    // error is already propagating.
    struct Refresh
    {
        db::Table& t;
        ~Refresh()
        {
            try {
                if (t.isOpen())
                    t.refresh();
            } catch (...) {
            }
        }
    } refresh{students};

    // Rows are committed in batches: one transaction per row costs a disk sync each. Whatever
    // stops the import, the rows before the stopping one stay stored.
    constexpr int kBatchRows = 500;
    std::optional<db::Database::Transaction> batch;
    int inBatch = 0;
    // Declared after Refresh, so it is destroyed first: the batch commits before the cursor
    // re-reads.
    struct CommitOnStop
    {
        std::optional<db::Database::Transaction>& batch;
        ~CommitOnStop()
        {
            try {
                if (batch)
                    batch->commit();
            } catch (...) {
            }
        }
    } commitOnStop{batch};
    db::PreparedStatement insert(database, u"INSERT INTO \""_s + table +
                                               u"\" (OgrNo, Ad, Soyad, Sinif, Sube) VALUES (:no, :ad, :soyad, :sinif, :sube)"_s);

    for (int row = plan.firstRow; row <= plan.lastRow; ++row) {
        // inBatch counts every row visited, blank ones included, so a batch closes after 500 sheet
        // rows.
        if (batch && inBatch == kBatchRows) {
            batch->commit();
            batch.reset();
        }
        if (!batch) {
            batch.emplace(database);
            inBatch = 0;
        }
        ++inBatch;
        const QString numberText = sheet.formattedText(plan.colNo, row).trimmed();
        if (numberText.isEmpty())
            continue;
        const std::optional<qint32> number = parseStudentNumber(numberText);
        if (!number)
            throw core::Error(
                u"%1. Satırdaki '%2' Geçerli Bir Öğrenci Numarası Değil"_s.arg(row + 1).arg(numberText));

        const db::Params values{
            {u"no"_s, *number},
            {u"ad"_s, db::cutToLength(sheet.formattedText(plan.colAd, row), adSize)},
            {u"soyad"_s, db::cutToLength(sheet.formattedText(plan.colSoyad, row), soyadSize)},
            {u"sinif"_s, db::cutToLength(sheet.formattedText(plan.colSinif, row), sinifSize)},
            {u"sube"_s, db::cutToLength(sheet.formattedText(plan.colSube, row), subeSize)},
        };

        const std::optional<qint64> existing = students.findRowIdIgnoringFilter(u"OgrNo"_s, {*number});
        if (existing) {
            // Without an ask callback every existing student is kept; a No answer also counts into
            // keptExisting.
            if (!ask || !ask(numberText)) {
                ++result.keptExisting;
                continue;
            }
            db::Params update = values;
            update.insert(u"id"_s, *existing);
            // Targets the rowid found above and sets OgrNo to the same number, so only name,
            // surname, class and branch change.
            database.execSql(u"UPDATE \""_s + table +
                                 u"\" SET OgrNo = :no, Ad = :ad, Soyad = :soyad, Sinif = :sinif, Sube = :sube"
                                 u" WHERE rowid = :id"_s,
                             update);
            ++result.overwritten;
        } else {
            insert.exec(values);
            ++result.inserted;
        }
    }
    // On a normal end the last, possibly partial batch is committed here.
    if (batch)
        batch->commit();
    return result;
}

} // namespace app
