/*
 * Scores one read sheet for the picked lesson exam and writes the student's result row. Hesapla
 * moves the shared exam table onto the chosen exam, resolves the student number, finds any
 * existing result row over the whole table and reads its stored key, then scores with
 * scoreLessonSheet and builds every field value before one writeRow call replaces or appends the
 * row. It then fills the reading window's name, class, photo, grade-band picture and, for a new
 * row, a band sound. resultLabels turns a score into label texts with a given decimal point.
 */
#include "brevana/results/ResultScoring.h"

#include "brevana/TDM.h"
#include "core/Error.h"
#include "data/Field.h"
#include "data/JpegBlob.h"
#include "data/RowWrite.h"
#include "data/Table.h"
#include "platform/SoundPlayer.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace brevana {

namespace {

// The four key columns in booklet order, so bookletIndex 0 to 3 picks CevapA to CevapD.
const std::array<QString, kBookletCount> kKeyFields{u"CevapA"_s, u"CevapB"_s, u"CevapC"_s, u"CevapD"_s};

// An empty read yields an empty key rather than an error.
QString storedKey(db::Database& database, qint64 rowId)
{
    const std::vector<QVariant> row = db::readRow(database, u"SnvSonuc"_s, rowId, {u"DCevap"_s});
    return row.empty() ? QString() : row.front().toString();
}

// An empty table never matches, so Hesapla then tries locate.
bool isChosenExam(const db::Table& exams, const ExamChoice& choice)
{
    return !exams.isEmpty() && exams.field(u"Ders").asString() == choice.lesson &&
           exams.field(u"SinavKd").asString() == choice.examCode;
}

} // namespace

LessonExam lessonExamFromRow(const db::Dataset& exams)
{
    LessonExam exam;
    for (size_t b = 0; b < kBookletCount; ++b)
        exam.keys[b] = exams.field(kKeyFields[b]).asString();
    exam.DY = exams.field(u"DY").asInt();
    exam.MaxPuan = exams.field(u"MaxPuan").asFloat();
    return exam;
}

HesaplaResult Hesapla(TDM& dm, ReaderVariables& sheet, const ExamChoice& choice)
{
    db::Table& exams = dm.TSnvTanim;
    db::Table& students = dm.Togrenci;
    db::Table& results = dm.TSnvSonuc;
    // Fails before the exam cursor is moved when lesson or exam code is missing or the exam table
    // is closed.
    if (!choice.isComplete() || !exams.isOpen())
        throw core::Error(u"Öncelikle Sınav Seçiniz."_s);
    // Another window may have moved the shared exam cursor: score into the exam that was picked.
    if (!isChosenExam(exams, choice) &&
        !exams.locate(u"Ders;SinavKd"_s, {QVariant(choice.lesson), QVariant(choice.examCode)}))
        throw core::Error(u"Öncelikle Sınav Seçiniz."_s);
    const qint64 studentNumber = db::sheetStudentNumber(students, sheet.OkunanOgrNo);

    // Every value is computed before anything is written, so a failure leaves no half-written row.
    results.checkBrowseMode();
    // Searching past the filter finds a row the current view hides, so it is replaced rather than
    // appended a second time.
    const std::optional<qint64> existing = results.findRowIdIgnoringFilter(
        u"Ders;SinavKd;OgrNo"_s, {QVariant(choice.lesson), QVariant(choice.examCode), QVariant(studentNumber)});
    // A new row has no stored key, so a booklet outside A to D is then scored against an empty
    // key.
    const QString previousKey = existing ? storedKey(dm.database(), *existing) : QString();

    HesaplaResult result;
    result.sheet = scoreLessonSheet(lessonExamFromRow(exams), sheet.OkunanKT, sheet.OkunanCevap, previousKey);
    const core::LessonScore& s = result.sheet.score;
    // The booklet used goes back to the reader, e.g. a blank mark guessed as "B" leaves OkunanKT
    // as "B".
    sheet.OkunanKT = result.sheet.booklet.letter;

    const db::FieldValues values = {
        {u"SinavKd"_s, choice.examCode},
        {u"SinavAd"_s, exams.field(u"SinavAdi").value()},
        {u"SinavTar"_s, exams.field(u"SinavTar").value()},
        {u"Ders"_s, choice.lesson},
        {u"Ad"_s, students.field(u"Ad").value()},
        {u"Soyad"_s, students.field(u"Soyad").value()},
        {u"CepTel"_s, students.field(u"CepTel").value()},
        {u"Sinif"_s, students.field(u"Sinif").value()},
        {u"Sube"_s, students.field(u"Sube").value()},
        {u"OgrNo"_s, studentNumber},
        {u"OgrRef"_s, students.field(u"REF").value()},
        {u"DCevap"_s, s.DCevap},
        {u"KT"_s, result.sheet.booklet.letter},
        {u"Cevap"_s, s.Cevap},
        {u"Kontrol"_s, s.Kontrol},
        {u"SS"_s, s.SS},
        {u"D"_s, s.D},
        {u"Y"_s, s.Y},
        {u"N"_s, s.totals.N.value()},
        {u"Puan"_s, s.totals.Puan.value()},
        {u"Yuzde"_s, s.totals.Yuzde.value()},
    };
    // A found row id means replace, none means append; appended records which.
    result.rowId = db::writeRow(results, existing, values);
    result.appended = !existing;

    result.LOgrNo = sheet.OkunanOgrNo;
    // E.g. Ayşe and Kaya become "Ayşe\nKaya", and class 9 with branch A becomes "9/A".
    result.LOgrAd = students.field(u"Ad").asString() + u'\n' + students.field(u"Soyad").asString();
    result.LSube = students.field(u"Sinif").asString() + u'/' + students.field(u"Sube").asString();
    result.photo = db::pictureOrNull(students.field(u"RESIMJPG"));

    // An empty field name leaves bandPictureShown false, so the window keeps its picture.
    const QString pictureField = core::gradeBandPictureField(s.band);
    db::Table& settings = dm.TAyar;
    const bool haveSettings = settings.isOpen() && !settings.isEmpty();
    if (!pictureField.isEmpty()) {
        result.bandPictureShown = true;
        // Without a settings row the picture stays null, which clears it.
        if (haveSettings)
            result.bandPicture = db::pictureOrNull(settings.field(pictureField));
        // A sound is due only for a new row, with settings present and Sesuyari exactly "True".
        if (result.appended && haveSettings && settings.field(u"Sesuyari").asString() == u"True"_s)
            result.soundFile = core::gradeBandSoundFile(s.band);
    }
    return result;
}

void playResultSound(const HesaplaResult& result, const QString& programDir)
{
    // An empty sound name plays nothing.
    if (!result.soundFile.isEmpty())
        platform::SoundPlayer::play(QDir(programDir).filePath(result.soundFile));
}

// Counts use QString::number; net, points and percentage use the given decimal point.
ResultLabels resultLabels(const LessonSheetScore& sheet, QChar decimalPoint)
{
    const core::LessonScore& s = sheet.score;
    ResultLabels l;
    l.LKT = sheet.booklet.letter;
    l.LCevap = s.Cevap;
    l.LDcevap = s.DCevap;
    l.LKontrol = s.Kontrol;
    l.LSoruS = QString::number(s.SS);
    l.LDogru = QString::number(s.D);
    l.LYanlis = QString::number(s.Y);
    l.LNet = s.totals.N.text(decimalPoint);
    l.LPuan = s.totals.Puan.text(decimalPoint);
    l.LYuzde = s.totals.Yuzde.text(decimalPoint);
    return l;
}

} // namespace brevana
