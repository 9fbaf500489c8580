// Hesapla over the data module: one row per lesson, exam and student, what is copied and what stays, the grade
// picture and the sound, and a failure that leaves nothing behind.
#include "brevana/TempBrevana.h"
#include "brevana/results/ResultScoring.h"
#include "core/Error.h"
#include "data/Field.h"
#include "data/FilterCompiler.h"
#include "data/JpegBlob.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;
using brevana::ExamChoice;
using brevana::HesaplaResult;
using brevana::ReaderVariables;
using platform::SoundPlayer;
using testsupport::TempBrevana;

namespace {

// The default exam for score(): TempBrevana's 40-question M1 of Matematik, with DY 4.
const ExamChoice kM1{u"Matematik"_s, u"M1"_s};

// Fills the reader variables as a form read would. The number stays text so refusal rows can pass
// one that is not a number.
ReaderVariables sheet(const QString& number, const QString& kt, const QString& answers)
{
    ReaderVariables r;
    r.OkunanOgrNo = number;
    r.OkunanKT = kt;
    r.OkunanCevap = answers;
    return r;
}

// Locates the student first because Hesapla scores for the current Togrenci row. A missing number
// stops the run.
HesaplaResult score(TempBrevana& t, int number, const QString& kt, const QString& answers,
                    const ExamChoice& choice = kM1)
{
    if (!t.dm.Togrenci.locate(u"OgrNo"_s, {QVariant(number)}))
        qFatal("no such student");
    ReaderVariables r = sheet(QString::number(number), kt, answers);
    return brevana::Hesapla(t.dm, r, choice);
}

// Counts with SQL, so a filter set on TSnvSonuc does not hide rows from the count.
int resultRows(TempBrevana& t)
{
    return t.scalar(u"SELECT COUNT(*) FROM SnvSonuc"_s).toInt();
}

// Creates ses/iyi.wav and ses/kotu.wav holding only the four bytes "RIFF". That is enough for the
// files to exist; missingSoundFileStillStores shows that nothing is played without them.
void writeSounds(const QString& folder)
{
    QDir().mkpath(folder + u"/ses"_s);
    for (const char* name : {"iyi.wav", "kotu.wav"}) {
        QFile f(folder + u"/ses/"_s + QLatin1String(name));
        f.open(QIODevice::WriteOnly);
        f.write("RIFF");
    }
}

// An 8x8 solid image. JPEG is lossy, so readers compare colours with a tolerance.
QByteArray jpeg(QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return db::encodeJpeg(image);
}

} // namespace

class TestHesapla final : public QObject
{
    Q_OBJECT

private slots:
    void writesTheRowAndCopiesTheStudent();
    void rereadReplacesTheRowAndStaysSilent();
    void soundOnlyForANewRowWithExactlyTrue_data();
    void soundOnlyForANewRowWithExactlyTrue();
    void bandPictureFromTheSettings();
    void negativeResultKeepsThePicture();
    void branchFilterMakesNoDuplicate();
    void sameCodeInAnotherLessonIsAnotherRow();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void missingSoundFileStillStores();
    void longLessonNameIsKept();
    void labelsShowTheStoredHundredths();
};

// Lower-case "c" is stored as typed and counted wrong. Kontrol marks each position D, Y or B, and
// TcKimlik and SnfSira stay null because scoring never writes them.
void TestHesapla::writesTheRowAndCopiesTheStudent()
{
    TempBrevana t;
    // 30 right, 7 wrong, 3 blank of key B: 30 - 7/4 = 28.25; 28.25 x 100 / 40 = 70.625 -> 70.63.
    const QString answers = QString(30, u'B') + QString(7, u'c') + u"   "_s;
    const HesaplaResult r = score(t, 1234, u"B"_s, answers);
    QVERIFY(r.appended);
    QCOMPARE(resultRows(t), 1);
    // moveToRowId puts the table on the new row so field() reads it.
    db::Table& res = t.dm.TSnvSonuc;
    QVERIFY(res.moveToRowId(r.rowId));
    QCOMPARE(res.field(u"SinavKd").asString(), u"M1"_s);
    QCOMPARE(res.field(u"SinavAd").asString(), u"M1 Sınavı"_s);
    QCOMPARE(res.field(u"SinavTar").value().toDate(), QDate(2026, 12, 1));
    QCOMPARE(res.field(u"Ders").asString(), u"Matematik"_s);
    QCOMPARE(res.field(u"OgrNo").asInt(), 1234);
    // OgrRef must be the student's REF from Ogrenci, not the number.
    QCOMPARE(res.field(u"OgrRef").asInt(), t.scalar(u"SELECT REF FROM Ogrenci WHERE OgrNo = 1234"_s).toInt());
    QCOMPARE(res.field(u"Ad").asString(), u"AYŞE"_s);
    QCOMPARE(res.field(u"Soyad").asString(), u"YILMAZ"_s);
    QCOMPARE(res.field(u"Sinif").asString(), u"7"_s);
    QCOMPARE(res.field(u"Sube").asString(), u"A"_s);
    QCOMPARE(res.field(u"CepTel").asString(), u"5551112233"_s);
    QCOMPARE(res.field(u"KT").asString(), u"B"_s);
    QCOMPARE(res.field(u"DCevap").asString(), QString(40, u'B'));
    QCOMPARE(res.field(u"Cevap").asString(), QString(30, u'B') + QString(7, u'c') + u"   "_s);
    QCOMPARE(res.field(u"Kontrol").asString(), QString(30, u'D') + QString(7, u'Y') + u"BBB"_s);
    QCOMPARE(res.field(u"SS").asInt(), 40);
    QCOMPARE(res.field(u"D").asInt(), 30);
    QCOMPARE(res.field(u"Y").asInt(), 7);
    QCOMPARE(res.field(u"N").asFloat(), 28.25);
    QCOMPARE(res.field(u"Puan").asFloat(), 70.63);
    QCOMPARE(res.field(u"Yuzde").asFloat(), 70.63);
    QVERIFY(res.field(u"TcKimlik").isNull());
    QVERIFY(res.field(u"SnfSira").isNull());
}

// A second read of the same student and exam updates the first row in place. It keeps the row id,
// adds no row and gives no sound, because only a new row sounds.
void TestHesapla::rereadReplacesTheRowAndStaysSilent()
{
    TempBrevana t;
    writeSounds(t.dir.path());
    const HesaplaResult first = score(t, 1234, u"A"_s, QString(40, u'A'));
    QCOMPARE(first.soundFile, u"ses/iyi.wav"_s);
    // Written by SQL and refreshed so the table model sees fields that scoring does not own.
    t.exec(u"UPDATE SnvSonuc SET SnfSira = 5, TcKimlik = '12345678901'"_s);
    t.dm.TSnvSonuc.refresh();
    const HesaplaResult second = score(t, 1234, u"A"_s, QString(10, u'A'));
    QVERIFY(!second.appended);
    QCOMPARE(second.rowId, first.rowId);
    QVERIFY(second.soundFile.isEmpty());
    QCOMPARE(resultRows(t), 1);
    QCOMPARE(t.scalar(u"SELECT D FROM SnvSonuc"_s).toInt(), 10);
    // Fields the scoring does not own stay.
    QCOMPARE(t.scalar(u"SELECT SnfSira FROM SnvSonuc"_s).toInt(), 5);
    QCOMPARE(t.scalar(u"SELECT TcKimlik FROM SnvSonuc"_s).toString(), u"12345678901"_s);
}

// The sound setting must be exactly "True". The wav name depends on the band: 100 % gives iyi,
// while 25 % and 50 % both give kotu.
void TestHesapla::soundOnlyForANewRowWithExactlyTrue_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("sound");
    QTest::newRow("good result") << u"True"_s << QString(40, u'A') << u"ses/iyi.wav"_s;
    // 10 of 40 right: 25 % is the lowest band.
    QTest::newRow("poor result") << u"True"_s << QString(10, u'A') << u"ses/kotu.wav"_s;
    // 20 of 40: 50 % is still the second band, which sounds like the lowest.
    QTest::newRow("middle band") << u"True"_s << QString(20, u'A') << u"ses/kotu.wav"_s;
    QTest::newRow("lower-case true is off") << u"true"_s << QString(40, u'A') << QString();
    QTest::newRow("off") << u"False"_s << QString(40, u'A') << QString();
}

void TestHesapla::soundOnlyForANewRowWithExactlyTrue()
{
    QFETCH(QString, setting);
    QFETCH(QString, answers);
    QFETCH(QString, sound);
    TempBrevana t;
    writeSounds(t.dir.path());
    // Sesuyari is refreshed into TAyar before scoring, which reads it from there.
    t.exec(u"UPDATE Ayar SET Sesuyari = :s"_s, {{u"s"_s, setting}});
    t.dm.TAyar.refresh();
    const HesaplaResult r = score(t, 1234, u"A"_s, answers);
    QCOMPARE(r.soundFile, sound);
    // playResultSound resolves soundFile against the folder, so the expected entry is
    // QDir(folder).filePath(sound).
    brevana::playResultSound(r, t.dir.path());
    if (sound.isEmpty())
        QVERIFY(SoundPlayer::played().isEmpty());
    else
        QCOMPARE(SoundPlayer::played(), QStringList{QDir(t.dir.path()).filePath(sound)});
}

// Four band pictures are stored as JPEG blobs in Ayar. Each loop pass rescores the same row, and
// the picture returned must be the band's colour.
void TestHesapla::bandPictureFromTheSettings()
{
    TempBrevana t;
    t.exec(u"UPDATE Ayar SET kotu = :k, orta = :o, iyi = :i, pekiyi = :p"_s,
           {{u"k"_s, jpeg(Qt::red)}, {u"o"_s, jpeg(Qt::yellow)}, {u"i"_s, jpeg(Qt::green)}, {u"p"_s, jpeg(Qt::blue)}});
    t.dm.TAyar.refresh();
    struct Case
    {
        int right;
        QColor colour;
    };
    // 10/40 = 25 % kotu, 11/40 = 27.5 % orta, 21/40 = 52.5 % iyi, 31/40 = 77.5 % pekiyi (DY 4, nothing wrong).
    for (const Case& c : {Case{10, Qt::red}, Case{11, Qt::yellow}, Case{21, Qt::green}, Case{31, Qt::blue}}) {
        const HesaplaResult r = score(t, 1234, u"A"_s, QString(c.right, u'A'));
        QVERIFY(r.bandPictureShown);
        QVERIFY(!r.bandPicture.isNull());
        // The centre pixel is checked; a margin of 40 per channel absorbs JPEG loss.
        const QColor got = r.bandPicture.pixelColor(4, 4);
        QVERIFY2(qAbs(got.red() - c.colour.red()) < 40 && qAbs(got.green() - c.colour.green()) < 40 &&
                     qAbs(got.blue() - c.colour.blue()) < 40,
                 qPrintable(got.name()));
    }
}

void TestHesapla::negativeResultKeepsThePicture()
{
    TempBrevana t;
    writeSounds(t.dir.path());
    // 0 right, 1 wrong... 2 right and 12 wrong with DY 4: 2 - 3 = -1.00 net, -2.50 % -> band none.
    const QString answers = u"AA"_s + QString(12, u'B');
    // A negative percentage falls in no band. There is no picture and no sound even though the
    // sound files exist, yet the row stores Yuzde as -2.5.
    const HesaplaResult r = score(t, 1234, u"A"_s, answers);
    QCOMPARE(r.sheet.score.totals.N.text(), u"-1.00"_s);
    QCOMPARE(r.sheet.score.totals.Yuzde.text(), u"-2.50"_s);
    QVERIFY(!r.bandPictureShown);
    QVERIFY(r.soundFile.isEmpty());
    QCOMPARE(t.scalar(u"SELECT Yuzde FROM SnvSonuc"_s).toDouble(), -2.5);
}

// Student 1234 is branch A, so the Sube = 'B' filter hides the row. Hesapla must still find it and
// update rather than append.
void TestHesapla::branchFilterMakesNoDuplicate()
{
    TempBrevana t;
    score(t, 1234, u"A"_s, QString(40, u'A'));
    // The grid shows another branch now; the student's row must still be found.
    t.dm.TSnvSonuc.setFilter(u"Ders = 'Matematik' And SinavKd = 'M1' And Sube = 'B'"_s);
    t.dm.TSnvSonuc.setFiltered(true);
    const HesaplaResult again = score(t, 1234, u"A"_s, QString(20, u'A'));
    QVERIFY(!again.appended);
    QCOMPARE(resultRows(t), 1);
}

// Same exam code M1 in two lessons. Ders keeps the rows apart, and the Fen exam's own key (20 D's)
// is stored as DCevap.
void TestHesapla::sameCodeInAnotherLessonIsAnotherRow()
{
    TempBrevana t;
    t.addExam(u"Fen Bilimleri"_s, u"M1"_s, QString(20, u'D'), {}, {}, {}, 0, 80);
    score(t, 1234, u"A"_s, QString(40, u'A'));
    // The exam table stands on Matematik's M1; Hesapla finds the picked lesson's exam itself.
    const HesaplaResult r = score(t, 1234, u"A"_s, QString(20, u'D'), ExamChoice{u"Fen Bilimleri"_s, u"M1"_s});
    QVERIFY(r.appended);
    QCOMPARE(resultRows(t), 2);
    // 20 of 20 with MaxPuan 80.
    QCOMPARE(r.sheet.score.totals.Puan.text(), u"80.00"_s);
    QCOMPARE(t.scalar(u"SELECT DCevap FROM SnvSonuc WHERE Ders = 'Fen Bilimleri'"_s).toString(), QString(20, u'D'));
}

// Each row must throw core::Error before anything is stored: a number other than the located 1234,
// a number with a letter, a lesson without M1, or no lesson.
void TestHesapla::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("lesson");
    QTest::newRow("number of another student") << u"1300"_s << u"Matematik"_s;
    QTest::newRow("number not a number") << u"12x4"_s << u"Matematik"_s;
    QTest::newRow("exam not of the lesson") << u"1234"_s << u"Fen Bilimleri"_s;
    QTest::newRow("no lesson") << u"1234"_s << QString();
}

void TestHesapla::refusalsWriteNothing()
{
    QFETCH(QString, number);
    QFETCH(QString, lesson);
    TempBrevana t;
    // 1234 is located so that the 1300 row differs from the current student.
    QVERIFY(t.dm.Togrenci.locate(u"OgrNo"_s, {QVariant(1234)}));
    ReaderVariables r = sheet(number, u"A"_s, QString(40, u'A'));
    bool threw = false;
    try {
        brevana::Hesapla(t.dm, r, ExamChoice{lesson, u"M1"_s});
    } catch (const core::Error&) {
        threw = true;
    }
    QVERIFY(threw);
    QCOMPARE(resultRows(t), 0);
    // A refusal also leaves the result table out of edit mode.
    QVERIFY(!t.dm.TSnvSonuc.isEditing());
}

// No ses folder exists here. The sound name is still returned and the row stored, but nothing is
// played.
void TestHesapla::missingSoundFileStillStores()
{
    TempBrevana t; // no ses folder
    const HesaplaResult r = score(t, 1234, u"A"_s, QString(40, u'A'));
    QCOMPARE(r.soundFile, u"ses/iyi.wav"_s);
    brevana::playResultSound(r, t.dir.path());
    QVERIFY(SoundPlayer::played().isEmpty());
    QCOMPARE(resultRows(t), 1);
}

void TestHesapla::longLessonNameIsKept()
{
    TempBrevana t;
    // 30 characters, more than the 20 a lesson is cut to on the report menu. Scoring must store
    // and look up the whole name.
    const QString lesson = u"Türk Dili ve Edebiyatı Seçmeli"_s; // 30 characters
    QCOMPARE(lesson.size(), 30);
    t.addExam(lesson, u"E1"_s, QString(10, u'A'), {}, {}, {}, 0, 100);
    score(t, 1234, u"A"_s, QString(10, u'A'), ExamChoice{lesson, u"E1"_s});
    QCOMPARE(t.scalar(u"SELECT Ders FROM SnvSonuc"_s).toString(), lesson);
    // A second read finds the row by the whole name.
    score(t, 1234, u"A"_s, QString(5, u'A'), ExamChoice{lesson, u"E1"_s});
    QCOMPARE(resultRows(t), 1);
}

// Puan comes from the rounded net: 10 - 1/3 = 9.666… is stored as 9.67, and 9.67 x 100 / 40 =
// 24.175 → 24.18. The unrounded net would give 24.17. The labels use the given ',' separator.
void TestHesapla::labelsShowTheStoredHundredths()
{
    TempBrevana t;
    // DY 3 exam: 10 right, 1 wrong of 40: N 9.67, Puan and Yuzde 24.175 -> 24.18.
    t.addExam(u"Matematik"_s, u"M3"_s, QString(40, u'A'), {}, {}, {}, 3, 100);
    const HesaplaResult r = score(t, 1234, u"A"_s, QString(10, u'A') + u"B"_s, ExamChoice{u"Matematik"_s, u"M3"_s});
    const brevana::ResultLabels l = brevana::resultLabels(r.sheet, u',');
    QCOMPARE(l.LKT, u"A"_s);
    QCOMPARE(l.LSoruS, u"40"_s);
    QCOMPARE(l.LDogru, u"10"_s);
    QCOMPARE(l.LYanlis, u"1"_s);
    QCOMPARE(l.LNet, u"9,67"_s);
    QCOMPARE(l.LPuan, u"24,18"_s);
    QCOMPARE(l.LYuzde, u"24,18"_s);
    // The name label puts first and last name on two lines, and the branch label joins class and
    // branch with "/".
    QCOMPARE(r.LOgrAd, u"AYŞE\nYILMAZ"_s);
    QCOMPARE(r.LSube, u"7/A"_s);
    QCOMPARE(t.scalar(u"SELECT N FROM SnvSonuc WHERE SinavKd = 'M3'"_s).toDouble(), 9.67);
}

QTEST_MAIN(TestHesapla)
#include "TestHesapla.moc"
