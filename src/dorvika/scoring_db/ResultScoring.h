#pragma once

#include "dorvika/scoring/PlacementScoring.h"

#include <QImage>
#include <QString>

#include <array>

namespace db {
class Dataset;
}

namespace dorvika {

class TDM;

/// The reader variables: one sheet as the camera or the manual entry hands it to the scoring
/// (`OkunanOgrNo`, `OkunanKT`, `OkunanTCevap`, `OkunanMCevap`, `OkunanFCevap`, `OkunanSCevap`,
/// `OkunanIngCevap`).
using ReaderVariables = SheetInput;

/// What one call of Hesapla did, with the texts the reading window shows.
struct HesaplaResult
{
    ScoreOutcome outcome;
    qint64 rowId = -1;     ///< the result row written
    bool appended = false; ///< true when the student had no row for the exam yet
    QString studentText;   ///< label `OGR`: "No: <no>\nAd Soyad: <Ad> <Soyad>"
    QImage photo;          ///< the student's photo; null when there is none or it is no JPEG
    QString photoError;    ///< why the photo could not be shown (empty when it could)
};

/// Exam definition values of the current row of the exam table (keys, coefficients by name, base, DY).
ExamDefinition examDefinitionFromRow(const db::Dataset& exams);

/// Scores the sheet in `sheet` for the current exam row of `TQzwSnv` and the current student of `Togrenci`
/// and writes the student's result row of `QZWSonuc`: the row of that exam and student number is looked up
/// over the whole results table (the window's filter does not hide it), replaced when found, appended
/// otherwise, in one transaction. Ranks already written stay. `sheet.OkunanKT` receives the booklet used. The
/// shared results table is refreshed and put on the row when the filter shows it. Throws core::Error (nothing
/// written) when no exam or student is current, when the sheet's number is no integer or is not the current
/// student's, or on a database error.
HesaplaResult Hesapla(TDM& dm, ReaderVariables& sheet);

/// Texts of the reading window's result labels for one outcome ("0.00" nets, "0.000" score, `decimalPoint`
/// as the separator).
struct ResultLabels
{
    std::array<QString, kSubjectCount> SS, D, Y, N;
    std::array<QString, kSubjectCount> answers; ///< answer labels: the answers as read
    std::array<QString, kSubjectCount> keys;    ///< key labels: the key used
    QString TopSS, TopD, TopY, TopN, QZWPuan;
    QString LKT; ///< "KT:" + booklet
};
ResultLabels resultLabels(const ScoreOutcome& outcome, QChar decimalPoint);

} // namespace dorvika
