#pragma once

#include "brevana/scoring/LessonSheetScoring.h"

#include <QImage>
#include <QString>

namespace db {
class Dataset;
}

namespace brevana {

class TDM;

/// The reader variables: one sheet as the camera or the manual entry hands it to the scoring (`OkunanOgrNo`,
/// `OkunanKT`, `OkunanCevap`).
struct ReaderVariables
{
    QString OkunanOgrNo = QStringLiteral("0");
    QString OkunanKT;
    QString OkunanCevap;
};

/// The lesson and exam the window picked; an exam is known by both.
struct ExamChoice
{
    QString lesson;
    QString examCode;

    bool isComplete() const { return !lesson.isEmpty() && !examCode.isEmpty(); }
};

/// What one call of Hesapla did, with what the reading window shows.
struct HesaplaResult
{
    LessonSheetScore sheet;
    qint64 rowId = -1;
    bool appended = false;   ///< the student had no row for this lesson and exam yet
    QString LOgrNo;          ///< the number as read
    QString LOgrAd;          ///< first name, line break, surname
    QString LSube;           ///< class "/" branch
    QImage photo;            ///< null when the student has none or it is no JPEG
    bool bandPictureShown = false; ///< false: the grade picture stays as it was (percentage outside 0-100)
    QImage bandPicture;      ///< the band's picture from the settings (null clears the picture)
    QString soundFile;       ///< band sound below the programme folder when one is due, else empty
};

/// Scores the sheet for the exam of `choice` (the exam table's current row, or the row of that lesson and code
/// the table's filter shows) and the current student of `Togrenci`, and writes the student's row of
/// `SnvSonuc`: found by lesson, exam code and student number over the whole table, replaced when found,
/// appended otherwise, in one transaction. `sheet.OkunanKT` receives the booklet used. A sound is due for a new
/// row when `Sesuyari` is exactly "True". Throws core::Error (nothing written) when the exam or the student is
/// missing, when the sheet's number is not the current student's, or on a database error.
HesaplaResult Hesapla(TDM& dm, ReaderVariables& sheet, const ExamChoice& choice);

/// Plays the result's sound from below `programDir`, if one is due; a missing or broken file plays nothing.
void playResultSound(const HesaplaResult& result, const QString& programDir);

/// Texts of the reading window's result labels.
struct ResultLabels
{
    QString LKT, LCevap, LDcevap, LKontrol, LSoruS, LDogru, LYanlis, LNet, LPuan, LYuzde;
};
ResultLabels resultLabels(const LessonSheetScore& sheet, QChar decimalPoint);

/// The exam values of the current row of the exam table.
LessonExam lessonExamFromRow(const db::Dataset& exams);

} // namespace brevana
