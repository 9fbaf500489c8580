/*
 * Tests book scoring: choosing a booklet's answer key, marking an answer string against a key
 * under BookRules, and Hesapla, which scores one reading, writes or replaces the pupil's
 * KitapSonuc row and may play a sound. Fixture wraps a temporary data module, fixes today's date
 * and records sound paths instead of playing them, so each test can read back stored columns and
 * played sounds after a read. A student must be added before read is called for that number, or
 * the whole run stops. Numeric text is compared with ',' as the decimal separator.
 */
#include "telmarin/TempTelmarin.h"

#include "data/Field.h"
#include "data/FilterCompiler.h"
#include "telmarin/scoring/BookScoring.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using telmarin::BookCopy;
using telmarin::ReaderVariables;

namespace {

struct Fixture : testsupport::TempTelmarin
{
    // Sound files asked for, relative to the temporary directory, in call order.
    QStringList played;
    telmarin::ScoringServices services;

    Fixture()
    {
        // A fixed day makes the stored SinavTar predictable; tests move it forward to tell a
        // second reading apart.
        services.today = QDate(2026, 3, 12);
        // Records the path, such as "ses/iyi.wav", in place of playing it.
        services.playSound = [this](const QString& path) { played << QDir(dir.path()).relativeFilePath(path); };
    }
    // Every student gets surname YILMAZ and phone 0555; the phone is later checked as copied into
    // the result row.
    void student(int no, const QString& ad, const QString& sinif, const QString& sube)
    {
        db::Table& s = dm.Togrenci;
        s.append();
        s.field(u"OgrNo"_s).setInt(no);
        s.field(u"Ad"_s).setString(ad);
        s.field(u"Soyad"_s).setString(u"YILMAZ"_s);
        s.field(u"Sinif"_s).setString(sinif);
        s.field(u"Sube"_s).setString(sube);
        s.field(u"CepTel"_s).setString(u"0555"_s);
        s.post();
    }
    void sound(bool on)
    {
        // The sound setting is stored as the text "True" or "False".
        dm.TAyar.edit();
        dm.TAyar.field(u"Sesuyari"_s).setString(on ? u"True"_s : u"False"_s);
        dm.TAyar.post();
    }
    // Scores a reading for student no against book; booklet A unless kt is given. qFatal ends the
    // whole test run when the number cannot be located.
    telmarin::BookResult read(int no, const BookCopy& book, const QString& answers, const QString& kt = u"A"_s)
    {
        if (!dm.Togrenci.locate(u"OgrNo"_s, {no}))
            qFatal("no student %d", no);
        ReaderVariables r;
        r.OkunanOgrNo = QString::number(no);
        r.OkunanKT = kt;
        r.OkunanCevap = answers;
        return telmarin::Hesapla(dm, book, r, services);
    }
    int rows() { return scalar(u"SELECT count(*) FROM KitapSonuc"_s).toInt(); }
    // The column name is spliced into the SELECT; the student number is bound.
    QVariant stored(const QString& field, int no)
    {
        return scalar(u"SELECT "_s + field + u" FROM KitapSonuc WHERE OgrNo = :n"_s, {{u"n"_s, no}});
    }
};

// Code, title, booklet A key, booklet B key; the apostrophe in the title is exercised by the
// filter test.
const BookCopy Book{u"K-100"_s, u"Ali'nin Kitabı"_s, u"ABCDA"_s, u"DCBAE"_s};

} // namespace

class TestBookScoring final : public QObject
{
    Q_OBJECT

private slots:
    // Only booklet "B" with a non-blank key B picks key B; blank-only or null key B, no mark, a
    // double mark "*", C and D all fall back to key A under letter A.
    void keyOfTheBooklet_data()
    {
        QTest::addColumn<QString>("kt");
        QTest::addColumn<QString>("keyB");
        QTest::addColumn<QString>("letter");
        QTest::newRow("A") << u"A"_s << u"DCBA"_s << u"A"_s;
        QTest::newRow("B") << u"B"_s << u"DCBA"_s << u"B"_s;
        QTest::newRow("B, blank key B") << u"B"_s << u"   "_s << u"A"_s;
        QTest::newRow("B, no key B") << u"B"_s << QString() << u"A"_s;
        QTest::newRow("no mark") << QString() << u"DCBA"_s << u"A"_s;
        QTest::newRow("double mark") << u"*"_s << u"DCBA"_s << u"A"_s;
        QTest::newRow("C") << u"C"_s << u"DCBA"_s << u"A"_s;
        QTest::newRow("D") << u"D"_s << u"DCBA"_s << u"A"_s;
    }
    void keyOfTheBooklet()
    {
        QFETCH(QString, kt);
        QFETCH(QString, keyB);
        QFETCH(QString, letter);
        const BookCopy book{u"X"_s, u"X"_s, u"ABCD"_s, keyB};
        const telmarin::ChosenKey k = telmarin::chooseBookKey(kt, book);
        QCOMPARE(k.letter, letter);
        // The expected key follows the expected letter.
        QCOMPARE(k.key, letter == u"B"_s ? keyB : u"ABCD"_s);
    }

    // Expected values by hand: right / questions counted x 100, two decimals, halves away from zero.
    void marksAndPoints_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("cevap");
        QTest::addColumn<QString>("kontrol");
        QTest::addColumn<int>("ss");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("puan");
        // Key ABCDA, answers "AbX A": q1 and q5 right, q2's "b" counts right and is upper-cased in
        // Cevap, q3's X is wrong and lower-cased, q4 blank; 3 right of 5 counted = 60,00.
        QTest::newRow("mixed") << u"ABCDA"_s << u"AbX A"_s << u"ABx A"_s << u"DDYBD"_s << 5 << 3 << 1 << u"60,00"_s;
        // A cancelled question with an ordinary answer is marked "*" and dropped from SS: 3 of 3 =
        // 100,00.
        QTest::newRow("cancelled, answered") << u"AB*D"_s << u"ABCD"_s << u"ABCD"_s << u"DD*D"_s << 3 << 3 << 0
                                             << u"100,00"_s;
        // Answering "*" on the cancelled question counts it as right and counted: 4 of 4.
        QTest::newRow("cancelled, star") << u"AB*D"_s << u"AB*D"_s << u"AB*D"_s << u"DDDD"_s << 4 << 4 << 0
                                         << u"100,00"_s;
        // 4 / 7 = 57.142…, printed 57,14; wrong answers appear lower-cased in Cevap.
        QTest::newRow("4 of 7") << u"ABCDEAB"_s << u"ABCEEEE"_s << u"ABCeEee"_s << u"DDDYDYY"_s << 7 << 4 << 3
                                << u"57,14"_s;
        // 3 / 7 = 42.857…, printed 42,86; blanks are B in Kontrol and are neither right nor wrong.
        QTest::newRow("3 of 7") << u"ABCDEAB"_s << u"ABC    "_s << u"ABC    "_s << u"DDDBBBB"_s << 7 << 3 << 0
                                << u"42,86"_s;
        // Positions past the end of the answers are blank but still counted: 2 of 4 = 50,00.
        QTest::newRow("short answers are blank") << u"ABCD"_s << u"AB"_s << u"AB"_s << u"DDBB"_s << 4 << 2 << 0
                                                 << u"50,00"_s;
        // Lower-case answers are upper-cased in Cevap and count right.
        QTest::newRow("no turkish case") << u"ABCDE"_s << u"abcde"_s << u"ABCDE"_s << u"DDDDD"_s << 5 << 5 << 0
                                         << u"100,00"_s;
    }
    void marksAndPoints()
    {
        QFETCH(QString, key);
        QFETCH(QString, answers);
        QFETCH(QString, cevap);
        QFETCH(QString, kontrol);
        QFETCH(int, ss);
        QFETCH(int, d);
        QFETCH(int, y);
        QFETCH(QString, puan);
        // Scoring alone, with no database involved.
        const core::LessonScore s = core::scoreAgainstKey(answers, key, telmarin::BookRules);
        QCOMPARE(s.Cevap, cevap);
        QCOMPARE(s.Kontrol, kontrol);
        QCOMPARE(s.SS, ss);
        QCOMPARE(s.D, d);
        QCOMPARE(s.Y, y);
        QCOMPARE(s.totals.Puan.text(u','), puan);
        QCOMPARE(s.totals.Yuzde.text(u','), puan);
        QCOMPARE(s.totals.N.text(u','), QString::number(d) + u",00"_s); // no deduction for wrong answers
    }

    void oneRightOf32IsRoundedUp()
    {
        // 100 / 32 = 3.125 exactly: half away from zero gives 3.13.
        const core::LessonScore s = core::scoreAgainstKey(u"A"_s, QString(32, u'A'), telmarin::BookRules);
        QCOMPARE(s.totals.Puan.text(u','), u"3,13"_s);
    }

    // The first reading appends a row, copies the book and student details, and plays the
    // good-result sound; the second reading for the same pupil and book replaces it.
    void firstReadAppendsAndSoundsSecondReplacesSilently()
    {
        Fixture f;
        f.student(12, u"AYŞE"_s, u"5"_s, u"A"_s);
        f.sound(true);
        telmarin::BookResult r = f.read(12, Book, u"ABCDA"_s);
        QVERIFY(r.newRow);
        QCOMPARE(f.rows(), 1);
        QCOMPARE(f.played, QStringList{u"ses/iyi.wav"_s});
        QCOMPARE(f.stored(u"Urun_Ad"_s, 12).toString(), u"Ali'nin Kitabı"_s);
        QCOMPARE(f.stored(u"Urun_Kod"_s, 12).toString(), u"K-100"_s);
        QCOMPARE(f.stored(u"Puan"_s, 12).toDouble(), 100.0);
        QCOMPARE(f.stored(u"Ad"_s, 12).toString(), u"AYŞE"_s);
        QCOMPARE(f.stored(u"CepTel"_s, 12).toString(), u"0555"_s);
        QCOMPARE(f.stored(u"SinavTar"_s, 12).toString(), u"2026-03-12"_s);
        QVERIFY(f.stored(u"Yazar"_s, 12).isNull());
        // REF is kept to prove the second reading updates the row in place rather than writing a
        // new one.
        const QVariant ref = f.stored(u"REF"_s, 12);

        f.services.today = QDate(2026, 3, 13);
        // Against DCBAE: D right, B under C wrong, each x wrong: DYYYY, 1 of 5 = 20.
        r = f.read(12, Book, u"DBxxx"_s, u"B"_s); // booklet B: key DCBAE
        QVERIFY(!r.newRow);
        QCOMPARE(r.KT, u"B"_s);
        QCOMPARE(f.rows(), 1);
        QCOMPARE(f.stored(u"REF"_s, 12), ref);
        QCOMPARE(f.played.size(), 1); // no sound for a second reading
        QCOMPARE(f.stored(u"SinavTar"_s, 12).toString(), u"2026-03-13"_s);
        QCOMPARE(f.stored(u"KT"_s, 12).toString(), u"B"_s);
        QCOMPARE(f.stored(u"Kontrol"_s, 12).toString(), u"DYYYY"_s);
        QCOMPARE(f.stored(u"D"_s, 12).toInt(), 1);
        QCOMPARE(f.stored(u"Puan"_s, 12).toDouble(), 20.0);
    }

    void lowBandSoundAndNoSoundWhenSwitchedOff()
    {
        Fixture f;
        f.student(1, u"A"_s, u"5"_s, u"A"_s);
        f.student(2, u"B"_s, u"5"_s, u"A"_s);
        f.sound(true);
        // EEEE misses A to D, the last A is right: 1 of 5 = 20 %.
        f.read(1, Book, u"EEEEA"_s); // 1 of 5: 20 %, band kotu
        QCOMPARE(f.played, QStringList{u"ses/kotu.wav"_s});
        // With the setting off no further sound is requested, yet the second row is still written.
        f.sound(false);
        f.read(2, Book, u"ABCDA"_s);
        QCOMPARE(f.played.size(), 1);
        QCOMPARE(f.rows(), 2);
    }

    void aFailingSoundNeverCostsTheResult()
    {
        Fixture f;
        f.student(3, u"A"_s, u"5"_s, u"A"_s);
        f.sound(true);
        // The sound callback throws; the result row must still be written.
        f.services.playSound = [](const QString&) { throw std::runtime_error("no sound device"); };
        f.read(3, Book, u"ABCDA"_s);
        QCOMPARE(f.rows(), 1);
    }

    void resultFoundOutsideTheListsFilter()
    {
        // No branch chosen: the list shows one class, the pupil is of another. Read twice: one row.
        Fixture f;
        f.student(40, u"CAN"_s, u"7"_s, u"B"_s);
        // The list shows class 5 of this book only; pupil 40 is in class 7. quotedLiteral quotes
        // the title's apostrophe.
        f.dm.TKitapSonuc.setFilter(u"Urun_Ad ="_s + db::quotedLiteral(Book.urun_Ad) + u" And Sinif ='5'"_s);
        f.dm.TKitapSonuc.setFiltered(true);
        f.read(40, Book, u"ABCDA"_s);
        f.read(40, Book, u"ABCDE"_s);
        // The second reading must find the pupil's existing row despite the filter, so there is
        // still one row, now with 4 right (ABCDE against ABCDA).
        QCOMPARE(f.rows(), 1);
        QCOMPARE(f.stored(u"D"_s, 40).toInt(), 4);
        QCOMPARE(f.dm.TKitapSonuc.recordCount(), 0); // the list's filter stays as it was
    }
};

QTEST_MAIN(TestBookScoring)
#include "TestBookScoring.moc"
