/*
 * Turns rows of a workbook sheet into exam definitions for one lesson. The window's 1-based boxes
 * are first checked against the workbook and converted into a 0-based plan. importExams then walks
 * the plan's rows, reads code, description and a key built from consecutive cells, and inserts a
 * new exam or, if the caller's question allows it, overwrites the existing one. It counts each
 * outcome for the caller.
 */
#include "brevana/imports/ExamImport.h"

#include "core/AnswerMarking.h"
#include "core/Error.h"
#include "data/RowWrite.h"
#include "data/Table.h"
#include "office/Workbook.h"

using namespace Qt::StringLiterals;

namespace brevana {

namespace {

constexpr int kMaxRow = 1048576; // the most rows and columns a worksheet can have
constexpr int kMaxCol = 16384;

QString cellText(const office::Sheet& sheet, int row, int col)
{
    // Column comes before row in formattedText, the reverse of this helper's own parameters.
    return sheet.formattedText(col, row).trimmed();
}

} // namespace

QString missingRowMessage()
{
    return u"Lütfen Trasfere Başlayacagımız Satırı Seçiniz"_s;
}

ExamImportPlan checkExamImportBoxes(const ExamImportBoxes& boxes, const office::Workbook& workbook)
{
    // Zero is the spin boxes' unset value, so a row of 0 means no row was given.
    if (boxes.BasSatir < 1 || boxes.BitSatir < 1)
        throw core::Error(missingRowMessage());
    if (boxes.BasSatir > kMaxRow || boxes.BitSatir > kMaxRow)
        throw core::Error(u"Lütfen Satır Numaralarını Kontrol Ediniz"_s);
    for (int col : {boxes.SinavNo, boxes.SinavAd, boxes.CevapBas})
        if (col < 1 || col > kMaxCol)
            throw core::Error(u"Lütfen Sütun Numaralarını Kontrol Ediniz (en küçük sütun 1)"_s);
    bool ok = false;
    // The sheet number comes from a text box, so anything that is not a whole number is refused
    // along with numbers outside 1 to the sheet count.
    const int sheet = boxes.Sayfa.trimmed().toInt(&ok);
    if (!ok || sheet < 1 || sheet > workbook.sheetCount())
        throw core::Error(u"Lütfen Geçerli Bir Çalışma Sayfası Numarası Giriniz"_s);
    ExamImportPlan plan;
    // Every number drops by one; for example a start row of 2 and a code column of 1 give firstRow
    // 1 and colCode 0.
    plan.sheet = sheet - 1;
    plan.colCode = boxes.SinavNo - 1;
    plan.colName = boxes.SinavAd - 1;
    plan.colKey = boxes.CevapBas - 1;
    plan.firstRow = boxes.BasSatir - 1;
    plan.lastRow = boxes.BitSatir - 1;
    return plan;
}

QString examKeyFromRow(const office::Sheet& sheet, int row, int colKey)
{
    QString key;
    // Reading stops at the first empty cell, after 46 cells, at the sheet's last column, or once
    // 100 characters are gathered; for example cells "AB", "C" and an empty one give "ABC".
    for (int c = colKey; c < colKey + kMaxKeyCells && c < kMaxCol; ++c) {
        const QString text = cellText(sheet, row, c);
        if (text.isEmpty())
            break;
        key += text;
        if (key.size() >= 100)
            break;
    }
    // The editor keeps keys in capitals and the reports compare them exactly.
    for (QChar& ch : key)
        ch = core::asciiUpper(ch);
    // A final cell can push the key past 100 characters, so it is cut here.
    return key.left(100);
}

QString existingExamQuestion(const QString& code)
{
    return code + u" Nolu Sinav Kaydı Zaten Mevcut"_s + u'\r' + u"Bu Kaydı Degiştirmek İstiyormusunuz ?"_s;
}

ExamImportResult importExams(const office::Sheet& sheet, const ExamImportPlan& plan, const QString& lesson,
                             db::Table& exams, const ExamOverwriteQuestion& ask, const QDate& today)
{
    ExamImportResult result;
    for (int row = plan.firstRow; row <= plan.lastRow; ++row) {
        const QString code = cellText(sheet, row, plan.colCode);
        if (code.isEmpty()) {
            ++result.skippedEmpty;
            continue;
        }
        // The lookup uses the code cut to 30 characters, so two codes that differ only after their
        // 30th character are treated as the same exam.
        const std::optional<qint64> existing =
            exams.findRowIdIgnoringFilter(u"Ders;SinavKd"_s, {QVariant(lesson), QVariant(code.left(30))});
        // Without a question callback every existing exam is kept.
        if (existing && !(ask && ask(code))) {
            ++result.keptExisting;
            continue;
        }
        const db::FieldValues values = {
            {u"Ders"_s, lesson},
            {u"DY"_s, 0},
            {u"MaxPuan"_s, 100.0},
            {u"SinavTar"_s, today},
            {u"SinavKd"_s, code},
            {u"SinavAdi"_s, cellText(sheet, row, plan.colName)},
            {u"CevapA"_s, examKeyFromRow(sheet, row, plan.colKey)},
        };
        try {
            db::writeRow(exams, existing, values);
        } catch (const core::Error& e) {
            // The 0-based row is shown plus one, matching the numbers the user typed.
            throw core::Error(u"%1. satır aktarılamadı: %2"_s.arg(row + 1).arg(e.message()));
        }
        if (existing)
            ++result.overwritten;
        else
            ++result.inserted;
    }
    return result;
}

} // namespace brevana
