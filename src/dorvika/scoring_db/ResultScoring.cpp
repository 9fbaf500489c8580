/*
 * Connects the scoring to the data module: reads the current exam row into an ExamDefinition,
 * finds any existing result row for the exam and student number, scores the sheet, and writes
 * every field with one writeRow call. All checks and computations come before writeRow. Stored
 * subject values are read only for an existing row, so scoreSheet can use them when the booklet is
 * neither A nor B. resultLabels turns an outcome into the reading window's label texts.
 */
#include "dorvika/scoring_db/ResultScoring.h"

#include "core/DecimalFormat.h"
#include "core/Error.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/JpegBlob.h"
#include "data/RowWrite.h"
#include "data/Table.h"
#include "dorvika/TDM.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace dorvika {

namespace {

// Field prefixes of the result row and the exam's key and coefficient names, in scoring order.
const std::array<QString, kSubjectCount> kPrefixes{u"T"_s, u"M"_s, u"F"_s, u"S"_s, u"ing"_s};
// The arrays are indexed in scoring order, matching Subject; the percentage names are listed in
// full because the science field is spelled "Fyuzde".
const std::array<QString, kSubjectCount> kKeyNames{u"Turkce"_s, u"Mat"_s, u"Fen"_s, u"Sos"_s, u"ing"_s};
const std::array<QString, kSubjectCount> kCoefficientNames{u"TK"_s, u"MK"_s, u"FK"_s, u"SK"_s, u"ingK"_s};
const std::array<QString, kSubjectCount> kPercentNames{u"TYuzde"_s, u"MYuzde"_s, u"Fyuzde"_s, u"SYuzde"_s,
                                                       u"ingYuzde"_s};

QVariant optionalValue(const std::optional<double>& v)
{
    // An empty optional becomes a null QVariant, which clears the field when written.
    return v ? QVariant(*v) : QVariant();
}

// The subject values a row holds, for a booklet that is neither A nor B.
std::array<StoredSubject, kSubjectCount> storedSubjects(db::Database& database, qint64 rowId)
{
    std::array<StoredSubject, kSubjectCount> stored{};
    QStringList columns;
    for (const QString& p : kPrefixes)
        columns << p + u"SS"_s << p + u"Cevap"_s << p + u"DCevap"_s;
    // Columns are requested in groups of three per subject, so subject s reads entries s*3 to
    // s*3+2.
    const std::vector<QVariant> row = db::readRow(database, u"QZWSonuc"_s, rowId, columns);
    // A row that reads back empty yields the same empty defaults as no row at all.
    if (row.empty())
        return stored;
    for (size_t s = 0; s < kSubjectCount; ++s) {
        const size_t c = s * 3;
        stored[s].SS = row[c].toInt();
        stored[s].Cevap = row[c + 1].toString();
        stored[s].DCevap = row[c + 2].toString();
    }
    return stored;
}

} // namespace

ExamDefinition examDefinitionFromRow(const db::Dataset& exams)
{
    ExamDefinition exam;
    for (size_t s = 0; s < kSubjectCount; ++s) {
        // Field names are built from key name and booklet letter, e.g. "Mat" + 'A' gives "MatA".
        exam.keyA[s] = exams.field(QString(kKeyNames[s] + u'A')).asString();
        exam.keyB[s] = exams.field(QString(kKeyNames[s] + u'B')).asString();
        exam.coefficients[s] = exams.field(kCoefficientNames[s]).asFloat();
    }
    exam.Taban = exams.field(u"Taban").asFloat();
    exam.DY = exams.field(u"DY").asInt();
    return exam;
}

HesaplaResult Hesapla(TDM& dm, ReaderVariables& sheet)
{
    db::Table& exams = dm.TQzwSnv;
    db::Table& students = dm.Togrenci;
    db::Table& results = dm.TQZWSonuc;
    // With no exam open or no exam row, the function throws before the results table is touched.
    if (!exams.isOpen() || exams.isEmpty())
        throw core::Error(u"Öncelikle Sınav Seçiniz."_s);
    const qint64 studentNumber = db::sheetStudentNumber(students, sheet.OkunanOgrNo);

    const QString examCode = exams.field(u"SinavKd").asString();
    const ExamDefinition exam = examDefinitionFromRow(exams);

    // Every value is computed before anything is written, so a failure leaves no half-written row.
    results.checkBrowseMode();
    db::Database& database = dm.database();
    // The lookup ignores the window's filter, so a row hidden by it is replaced rather than
    // duplicated.
    const std::optional<qint64> existing =
        results.findRowIdIgnoringFilter(u"SinavKd;OgrNo"_s, {QVariant(examCode), QVariant(studentNumber)});
    std::optional<std::array<StoredSubject, kSubjectCount>> stored;
    if (existing)
        stored = storedSubjects(database, *existing);

    HesaplaResult result;
    result.outcome = scoreSheet(exam, sheet, stored);
    const ScoreOutcome& o = result.outcome;
    // The caller's sheet receives the booklet actually used, after the guess and the fall-back to
    // A.
    sheet.OkunanKT = o.KT;

    db::FieldValues values = {
        {u"SinavKd"_s, examCode},
        {u"Sinavadi"_s, exams.field(u"SinavAdi").value()},
        {u"SinavTar"_s, exams.field(u"SinavTar").value()},
        {u"Sinif"_s, students.field(u"Sinif").value()},
        {u"Sube"_s, students.field(u"Sube").value()},
        {u"OgrNo"_s, studentNumber},
        {u"Tckimlik"_s, students.field(u"TCkimlik").value()},
        {u"OgrAd"_s, students.field(u"Ad").value()},
        {u"OgrSoyad"_s, students.field(u"Soyad").value()},
        {u"KT"_s, o.KT},
    };
    for (size_t s = 0; s < kSubjectCount; ++s) {
        const SubjectScore& sc = o.subjects[s];
        const QString& p = kPrefixes[s];
        // SS and DCevap are written only with an A or B key, so on the stored-row path the row
        // keeps its own values.
        if (o.keysWritten) {
            values.emplace_back(p + u"SS"_s, sc.SS);
            values.emplace_back(p + u"DCevap"_s, sc.DCevap);
        }
        values.emplace_back(p + u"Cevap"_s, sc.Cevap);
        values.emplace_back(p + u"D"_s, sc.D);
        values.emplace_back(p + u"Y"_s, sc.Y);
        values.emplace_back(p + u"N"_s, sc.N);
        values.emplace_back(p + u"Sonuc"_s, sc.Sonuc);
        // With no question the percentage is cleared, so a re-scored row keeps no stale value.
        values.emplace_back(kPercentNames[s], optionalValue(sc.Yuzde));
    }
    values.emplace_back(u"TopSS"_s, o.TopSS);
    values.emplace_back(u"TopD"_s, o.TopD);
    values.emplace_back(u"TopY"_s, o.TopY);
    values.emplace_back(u"TopN"_s, o.TopN);
    values.emplace_back(u"TopYuzde"_s, optionalValue(o.TopYuzde));
    values.emplace_back(u"QZWPuan"_s, o.QZWPuan);

    // writeRow replaces the row when `existing` holds an id and appends one otherwise, returning
    // the id written.
    result.rowId = db::writeRow(results, existing, values);
    result.appended = !existing;

    // The label shows the number as read from the sheet, not the parsed student number.
    result.studentText = u"No: "_s + sheet.OkunanOgrNo + u'\n' + u"Ad Soyad: "_s +
                         students.field(u"Ad").asString() + u' ' + students.field(u"Soyad").asString();
    // A broken photo must not keep the student from being scored: the picture stays empty.
    result.photo = db::pictureOrNull(students.field(u"RESIMJPG"), &result.photoError);
    return result;
}

ResultLabels resultLabels(const ScoreOutcome& outcome, QChar decimalPoint)
{
    ResultLabels l;
    for (size_t s = 0; s < kSubjectCount; ++s) {
        const SubjectScore& sc = outcome.subjects[s];
        l.SS[s] = QString::number(sc.SS);
        l.D[s] = QString::number(sc.D);
        l.Y[s] = QString::number(sc.Y);
        // Nets are shown with two decimals and the placement score below with three, both using
        // the caller's decimal separator.
        l.N[s] = core::formatFixed(sc.N, 2, decimalPoint);
        l.answers[s] = sc.answersAsRead;
        l.keys[s] = sc.DCevap;
    }
    l.TopSS = QString::number(outcome.TopSS);
    l.TopD = QString::number(outcome.TopD);
    l.TopY = QString::number(outcome.TopY);
    l.TopN = core::formatFixed(outcome.TopN, 2, decimalPoint);
    l.QZWPuan = core::formatFixed(outcome.QZWPuan, 3, decimalPoint);
    l.LKT = u"KT:"_s + outcome.KT;
    return l;
}

} // namespace dorvika
