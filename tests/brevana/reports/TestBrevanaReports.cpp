// Brevana's report menu over a fixture database: the statements of the buttons, the frequency build, every
// report prepared through the store with its page model checked, and each exported to PDF and read back.
#include "app/templates/RecordingPresenter.h"
#include "app/templates/TemplateStore.h"
#include "brevana/TempBrevana.h"
#include "brevana/reports/BrevanaReports.h"
#include "brevana/reports/FrequencyBuild.h"
#include "brevana/reports/ReportQueries.h"
#include "brevana/reports/TRaporlar.h"
#include "brevana/results/ResultScoring.h"
#include "data/Field.h"
#include "data/ui/LookupPicker.h"
#include "report/Export.h"
#include "report/PageModel.h"
#include "support/reports/TextFit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using brevana::reports::MenuSelection;
using platform::MessageBox;

namespace {

// Each fixture wires a TRM to a RecordingPresenter, so a pressed button's prepared report is
// appended to recorder.shown and nothing is shown on screen. Students 1234, 1300 and 77 come from
// TempBrevana; sheet() stops the run if a number is missing.
struct Fixture : testsupport::TempBrevana
{
    // Built on the same data module the menus read. It gets its presenter in the constructor body,
    // after recorder exists.
    brevana::reports::TRM trm{dm};
    testsupport::RecordingPresenter recorder;

    Fixture()
    {
        // Set before any menu is built, so every report from this fixture lands in recorder.
        trm.setPresenter(&recorder);
        // Resets the template store state, so each fixture starts from the default templates and
        // not from what an earlier test left behind.
        app::templates::storeState() = {};
        // A 20-question exam with question 5 cancelled in key A; DY 0, MaxPuan 100.
        addExam(u"Matematik"_s, u"K20"_s, u"ABCD*ABCDEABCDEABCDE"_s, u"EDCBAEDCBAEDCBAEDCBA"_s, {}, {}, 0, 100);
        // Added before the sheets because sheet() locates the student first and stops the run if
        // the number is missing.
        addStudent(1400, u"CAN"_s, u"ÖZ"_s, u"7"_s, u"A"_s);
        // Booklet A: blank on the cancelled question 5, 19 of 19 right: 100.00.
        sheet(1234, u"A"_s, u"ABCD ABCDEABCDEABCDE"_s);
        // "A" on question 5 is cancelled; 15 right, questions 17 to 20 wrong: 15 x 100 / 19 = 78.95.
        sheet(1300, u"A"_s, u"ABCDAABCDEABCDEAAAAA"_s);
        // "*" on 5 is right and keeps it counted; "*" on 11 and "e" on 13 wrong; 10 right of 20: 50.00.
        sheet(1400, u"A"_s, u"ABCD*ABCDE* e      "_s);
        // Booklet B: 10 of 20 right, the rest missing: 50.00.
        sheet(77, u"B"_s, u"EDCBAEDCBA"_s);
    }

    // Hesapla works on the located student row. It refuses a read number that differs from that
    // row (see TestHesapla's refusal rows), so the locate must come first.
    void sheet(int number, const QString& kt, const QString& answers)
    {
        if (!dm.Togrenci.locate(u"OgrNo"_s, {QVariant(number)}))
            qFatal("no student");
        brevana::ReaderVariables r;
        r.OkunanOgrNo = QString::number(number);
        r.OkunanKT = kt;
        r.OkunanCevap = answers;
        // Only the lesson and exam code are passed. Hesapla finds the exam row itself.
        brevana::Hesapla(dm, r, brevana::ExamChoice{u"Matematik"_s, u"K20"_s});
    }

    // With withExam false the menu has nothing chosen. The refusal tests use that, and so do tests
    // that pick another exam. A failed choice aborts the whole run through qFatal.
    std::unique_ptr<brevana::reports::TRaporlar> menu(bool withExam = true)
    {
        auto m = std::make_unique<brevana::reports::TRaporlar>(dm, trm);
        if (withExam && (!m->chooseLesson(u"Matematik"_s) || !m->chooseExam(u"K20"_s)))
            qFatal("lesson or exam not found");
        return m;
    }

    // Returns the new last entry of recorder.shown only when the click added exactly one report.
    // It returns nullptr when the button refused, typically with a message box whose text
    // MessageBox::lastText() gives. Each press reassigns the pointer rather than reusing an older
    // one.
    const report::PreparedReport* press(brevana::reports::TRaporlar& m, int button)
    {
        const qsizetype before = recorder.shown.size();
        m.button(button)->click();
        return recorder.shown.size() == before + 1 ? &recorder.shown.last() : nullptr;
    }
};

// Joins every page's texts in page order, one per line, so contains() and indexOf() can search and
// order-check across the whole report.
QString allText(const report::PreparedReport& p)
{
    QStringList out;
    for (const report::PreparedPage& page : p.pages)
        out += page.texts();
    return out.join(u'\n');
}

// Writes dir/name.pdf and runs pdftotext on the first page only (-l 1), keeping the layout and
// writing to stdout ("-"). It waits at most 30 s. If the tool cannot start or times out, the
// output is empty and the caller's contains() check fails.
QString pdfText(const report::PreparedReport& p, const QString& dir, const QString& name)
{
    const QString path = dir + u'/' + name + u".pdf"_s;
    report::exportPdf(p, path);
    QProcess proc;
    proc.start(u"pdftotext"_s, {u"-l"_s, u"1"_s, u"-layout"_s, path, u"-"_s});
    proc.waitForFinished(30000);
    return QString::fromUtf8(proc.readAllStandardOutput());
}

} // namespace

// QTest runs these slots in declaration order. Each _data slot supplies the rows for the slot of
// the same name without the suffix.
class TestBrevanaReports final : public QObject
{
    Q_OBJECT

private slots:
    void statements_data();
    void statements();
    void frequencyCounts();
    void frequencyOfAnUnusedBookletIsEmpty();
    void everyButtonShowsItsReport_data();
    void everyButtonShowsItsReport();
    void generalListTargetAndSummary();
    void countsPrintAsTheTemplatesGiveThem_data();
    void countsPrintAsTheTemplatesGiveThem();
    void detailHidesQuestionsBeyondTheExam();
    void everyValueFitsItsBox_data();
    void everyValueFitsItsBox();
    void selectionRefusals();
    void studentReportWithoutStudentListsEveryone();
    void lessonChangeClearsTheExam();
};

// Checks the SQL lines and parameter count each query builder returns for a selection, with no
// database. Each optional condition adds one line and one bound parameter: the base binds Sinavkd
// and Ders (2), and class plus student make 4.
void TestBrevanaReports::statements_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("classText");
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("params");
    // The expected text is the plan's lines joined with '\n'.
    const QString base = u"Select * from SnvSonuc Where (Sinavkd=:Sinavkd)\nAnd (Ders =:Ders)"_s;
    // Empty class and student add no condition lines.
    QTest::newRow("card, nothing else") << 1 << QString() << QString() << base + u"\nOrder By Puan Desc"_s << 2;
    QTest::newRow("card of a student in a class")
        << 1 << u"7"_s << u"1234"_s
        << base + u"\nAnd (Sinif =:Sinif)\nAnd (OgrNo =:OgrNo)\nOrder By Puan Desc"_s << 4;
    // The student's exams start from OgrNo > 0 and bind nothing until a student is typed.
    QTest::newRow("all exams of everyone")
        << 2 << QString() << QString() << u"Select * from SnvSonuc Where (OgrNo >0)\nOrder By OgrNo,Ders,Sinavkd"_s
        << 0;
    QTest::newRow("all exams of a student")
        << 2 << QString() << u"77"_s
        << u"Select * from SnvSonuc Where (OgrNo >0)\nand (OgrNo =:OgrNo)\nOrder By OgrNo,Ders,Sinavkd"_s << 1;
    // With false, examResultsQuery adds no OgrNo line even though a student is set, so the count
    // stays at 2.
    QTest::newRow("list ignores the student") << 3 << QString() << u"77"_s << base + u"\nOrder By Puan Desc"_s << 2;
    // The booklet line is added even with an empty booklet, giving 3 parameters.
    QTest::newRow("detail of a booklet")
        << 5 << QString() << QString() << base + u"\nAnd (KT=:KT)\nOrder By Puan Desc"_s << 3;
    // The comparison binds Ders and Sinif but not the exam code, and averages per exam via Group
    // By sinavkd.
    QTest::newRow("comparison of the lesson")
        << 6 << u"7"_s << QString()
        << u"Select Sinavkd,SinavTar,SinavAd,Ders,Avg(SS)SoruSay,Avg(D)Dogru,Avg(Y)Yanlis,Avg(N)Net,Avg(Puan)Puan "
           u"from SnvSonuc Where (Ders=:Ders)\nAnd (Sinif =:Sinif)\nGroup By sinavkd"_s
        << 2;
}

// No row uses button 4; the frequency report is built by rebuildFrequency and tested below.
void TestBrevanaReports::statements()
{
    QFETCH(int, button);
    QFETCH(QString, classText);
    QFETCH(QString, student);
    QFETCH(QString, text);
    QFETCH(int, params);
    MenuSelection s;
    s.lesson = u"Matematik"_s;
    s.examCode = u"K20"_s;
    s.classText = classText;
    s.studentNo = student;
    using namespace brevana::reports;
    QueryPlan p;
    switch (button) {
    case 1: p = examResultsQuery(s, true); break;
    case 2: p = studentExamsQuery(s); break;
    case 3: p = examResultsQuery(s, false); break;
    case 5: p = detailQuery(s); break;
    case 6: p = examCompareQuery(s); break;
    }
    QCOMPARE(p.lines.join(u'\n'), text);
    QCOMPARE(int(p.params.size()), params);
    // The student number is bound as an integer: "1234" must come back as 1234, not as text.
    if (!student.isEmpty() && p.params.contains(u"OgrNo"_s))
        QCOMPARE(p.params.value(u"OgrNo"_s).toLongLong(), student.toLongLong());
}

// Builds Frekans for booklet A of K20 from the fixture's sheets, then checks per-question totals
// against the answers worked out by hand.
void TestBrevanaReports::frequencyCounts()
{
    Fixture f;
    MenuSelection s;
    s.lesson = u"Matematik"_s;
    s.examCode = u"K20"_s;
    s.booklet = u"A"_s;
    brevana::reports::rebuildFrequency(f.dm, s);
    // The column name is pasted into the SQL; only the question number is bound.
    auto value = [&](int question, const char* field) {
        return f.scalar(u"SELECT "_s + QLatin1String(field) + u" FROM Frekans WHERE KT = 'A' AND SoruNo = :q"_s,
                        {{u"q"_s, question}});
    };
    // Three booklet-A sheets, 20 questions each (the cancelled question 5 does not end the loop early).
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM Frekans"_s).toInt(), 20);
    // Sheet 77 is booklet B and must not appear in a booklet-A build.
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM Frekans WHERE KT <> 'A'"_s).toInt(), 0);
    // All three booklet-A sheets count on the last question, including sheet 1400, whose answer
    // string has only 19 characters.
    QCOMPARE(value(20, "Toplam").toInt(), 3);
    // Question 1: "A" everywhere.
    QCOMPARE(value(1, "DogruCevap").toString(), u"A"_s);
    QCOMPARE(value(1, "DogruToplam").toInt(), 3);
    QCOMPARE(value(1, "AToplam").toInt(), 3);
    // Question 5 (key "*"): answers " ", "A", "*": only "*" equals the key; "A" counts in its column.
    QCOMPARE(value(5, "DogruCevap").toString(), u"*"_s);
    QCOMPARE(value(5, "DogruToplam").toInt(), 1);
    QCOMPARE(value(5, "YanlisToplam").toInt(), 2);
    QCOMPARE(value(5, "AToplam").toInt(), 1);
    // Question 11 (key "A"): "A", "A", "*": the double mark is wrong and in no option.
    QCOMPARE(value(11, "DogruToplam").toInt(), 2);
    QCOMPARE(value(11, "YanlisToplam").toInt(), 1);
    QCOMPARE(value(11, "AToplam").toInt(), 2);
    // Question 13 (key "C"): "C", "C", "e" (stored lower case as wrong): E is counted.
    QCOMPARE(value(13, "EToplam").toInt(), 1);
    QCOMPARE(value(13, "YanlisToplam").toInt(), 1);
    // Question 20 (key "E"): "E", "A", blank: the blank is wrong and in no column.
    QCOMPARE(value(20, "DogruToplam").toInt(), 1);
    QCOMPARE(value(20, "YanlisToplam").toInt(), 2);
    QCOMPARE(value(20, "AToplam").toInt() + value(20, "BToplam").toInt() + value(20, "Ctoplam").toInt() +
                 value(20, "DToplam").toInt() + value(20, "EToplam").toInt(),
             2);
    // A second build gives the same table.
    brevana::reports::rebuildFrequency(f.dm, s);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM Frekans"_s).toInt(), 20);
    QCOMPARE(value(1, "DogruToplam").toInt(), 3);
}

// No fixture sheet has booklet C, so the build writes no rows.
void TestBrevanaReports::frequencyOfAnUnusedBookletIsEmpty()
{
    Fixture f;
    MenuSelection s;
    s.lesson = u"Matematik"_s;
    s.examCode = u"K20"_s;
    s.booklet = u"C"_s;
    brevana::reports::rebuildFrequency(f.dm, s);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM Frekans"_s).toInt(), 0);
}

// Each expected text is a title from the report itself. The card's title includes the lesson
// upper-cased with the Turkish dotted İ.
void TestBrevanaReports::everyButtonShowsItsReport_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1 report card") << 1 << u" MATEMATİK DERSİ  ÖĞRENCİ KARNESİ"_s;
    QTest::newRow("2 all exams") << 2 << u"ÖĞRENCİNİN TÜM SINAVLARI"_s;
    QTest::newRow("3 general list") << 3 << u"GENEL DERECE LİSTESİ"_s;
    QTest::newRow("4 frequency") << 4 << u"SORU FREKANS ANALİZİ"_s;
    QTest::newRow("5 detail") << 5 << u"SORU ANALİZİ"_s;
    QTest::newRow("6 comparison") << 6 << u"SINIFIN TÜM SINAV KARŞILAŞTIRMALARI"_s;
}

// Every button is pressed with lesson and exam chosen. A refusal fails with the message box text,
// and a wrong report fails with the first 400 characters.
void TestBrevanaReports::everyButtonShowsItsReport()
{
    QFETCH(int, button);
    QFETCH(QString, expected);
    Fixture f;
    auto m = f.menu();
    const report::PreparedReport* p = f.press(*m, button);
    QVERIFY2(p, qPrintable(MessageBox::lastText()));
    QVERIFY(!p->pages.isEmpty());
    QVERIFY2(allText(*p).contains(expected), qPrintable(allText(*p).left(400)));
    const QString pdf = pdfText(*p, f.dir.path(), u"r"_s + QString::number(button));
    // Only the first 12 characters of the trimmed title are looked for, and only on the PDF's
    // first page.
    QVERIFY2(pdf.contains(expected.trimmed().left(12)), qPrintable(pdf.left(400)));
}

void TestBrevanaReports::generalListTargetAndSummary()
{
    Fixture f;
    // 1300 at exactly 71 % needs SS 100: a second exam with 100 questions, 71 right; 1234 at 70.
    f.addExam(u"Matematik"_s, u"YUZ"_s, QString(100, u'A'), {}, {}, {}, 0, 100);
    // Only the first `right` answers are given, all "A". DY is 0, so the missing ones cost nothing
    // and Puan equals the count.
    auto put = [&](int no, int right) {
        QVERIFY(f.dm.Togrenci.locate(u"OgrNo"_s, {QVariant(no)}));
        brevana::ReaderVariables r;
        r.OkunanOgrNo = QString::number(no);
        r.OkunanKT = u"A"_s;
        r.OkunanCevap = QString(right, u'A');
        brevana::Hesapla(f.dm, r, brevana::ExamChoice{u"Matematik"_s, u"YUZ"_s});
    };
    put(1300, 71);
    put(1234, 70);
    put(77, 99);
    // The default menu would pick K20, so YUZ is chosen by hand.
    auto m = f.menu(false);
    QVERIFY(m->chooseLesson(u"Matematik"_s));
    QVERIFY(m->chooseExam(u"YUZ"_s));
    const report::PreparedReport* p = f.press(*m, 3);
    QVERIFY(p);
    const QString text = allText(*p);
    QVERIFY2(text.contains(u"% 0.00"_s), qPrintable(text));
    QVERIFY(text.contains(u"% -1.00"_s));
    QVERIFY(text.contains(u"% 28.00"_s));
    // "%2.0f" pads the count to two places.
    QVERIFY2(text.contains(u"Katılım  3 Öğrenci"_s), qPrintable(text));
    QVERIFY(text.contains(u"En Küçük Puan 70.00"_s));
    QVERIFY(text.contains(u"En Büyük Puan 99.00"_s));
    // Sorted by points, highest first.
    QVERIFY(text.indexOf(u"ZEYNEP"_s) < text.indexOf(u"MEHMET"_s));
    QVERIFY(text.indexOf(u"MEHMET"_s) < text.indexOf(u"AYŞE"_s));
}

// Each row names a page item by objectName and lists the trimmed texts of every item with that
// name, in page order.
void TestBrevanaReports::countsPrintAsTheTemplatesGiveThem_data()
{
    // Right and wrong counts of the fixture's sheets, by hand: 1234 19/0, 1300 15/4, 1400 10/2 (booklet A),
    // 77 10/0 (booklet B). The card, the student's exams and the list print the counts with two decimals, as
    // their layouts give them; the detail prints them bare.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("card right") << 1 << u"1300"_s << u"VD"_s << QStringList{u"15.00"_s};
    QTest::newRow("card wrong") << 1 << u"1300"_s << u"VY"_s << QStringList{u"4.00"_s};
    QTest::newRow("student's exams right") << 2 << u"1300"_s << u"C5"_s << QStringList{u"15.00"_s};
    QTest::newRow("student's exams wrong") << 2 << u"1300"_s << u"C6"_s << QStringList{u"4.00"_s};
    // (19 + 15 + 10 + 10) / 4 and (0 + 4 + 2 + 0) / 4.
    QTest::newRow("list average right") << 3 << QString() << u"OrtD"_s << QStringList{u"13.50"_s};
    QTest::newRow("list average wrong") << 3 << QString() << u"OrtY"_s << QStringList{u"1.50"_s};
    // Ordered by Puan: 1234 100.00, 1300 78.95, then 1400 and 77 tied at 50.00. Both tied sheets
    // have 10 right, so their order does not change the list.
    QTest::newRow("list lines right") << 3 << QString() << u"C5"_s
                                      << QStringList{u"19.00"_s, u"15.00"_s, u"10.00"_s, u"10.00"_s};
    // Booklet A by points: 1234, 1300, 1400.
    QTest::newRow("detail right") << 5 << QString() << u"D1"_s << QStringList{u"19"_s, u"15"_s, u"10"_s};
    QTest::newRow("detail wrong") << 5 << QString() << u"Y1"_s << QStringList{u"0"_s, u"4"_s, u"2"_s};
    // No class is typed, so the comparison averages all four K20 results: 54 / 4 = 13.50.
    QTest::newRow("comparison average right") << 6 << QString() << u"C5"_s << QStringList{u"13.50"_s};
}

// Gathers matching items from all pages, so a row expecting one value also proves there is no
// second one.
void TestBrevanaReports::countsPrintAsTheTemplatesGiveThem()
{
    QFETCH(int, button);
    QFETCH(QString, student);
    QFETCH(QString, object);
    QFETCH(QStringList, expected);
    Fixture f;
    auto m = f.menu();
    // Only the card and student's-exams rows type a number; the list and detail ignore it.
    if (!student.isEmpty())
        m->typeStudentNo(student);
    const report::PreparedReport* p = f.press(*m, button);
    QVERIFY2(p, qPrintable(MessageBox::lastText()));
    QStringList printed;
    for (const report::PreparedPage& page : p->pages) {
        for (const report::PageItem& it : page.items) {
            if (it.objectName == object)
                printed << it.text.trimmed();
        }
    }
    QCOMPARE(printed, expected);
}

// The detail layout has slots for 40 questions. With the 20-question K20 exam, every slot past 20
// must print empty.
void TestBrevanaReports::detailHidesQuestionsBeyondTheExam()
{
    Fixture f;
    auto m = f.menu();
    const report::PreparedReport* p = f.press(*m, 5);
    QVERIFY(p);
    const report::PreparedPage& page = p->pages.first();
    // The 20-question exam: counters 21 to 40 of D, Y and B print nothing.
    for (const report::PageItem& it : page.items) {
        // The SP slots are checked along with the SD, SY and SB slots.
        for (const char* prefix : {"SD", "SY", "SB", "SP"}) {
            for (int q = 21; q <= 40; ++q) {
                // Names are the prefix plus a two-digit number. The padding only matters below 10,
                // as in "SD01"; for 21 to 40 it gives "SD21" to "SP40".
                if (it.objectName == QLatin1String(prefix) + QStringLiteral("%1").arg(q, 2, 10, QLatin1Char('0')))
                    QVERIFY2(it.text.trimmed().isEmpty(), qPrintable(it.objectName + u'=' + it.text));
            }
        }
        // Question 1 right on all three booklet-A sheets.
        if (it.objectName == u"SD01"_s)
            QCOMPARE(it.text.trimmed(), u"3"_s);
    }
}

// One row per menu button, 1 to 6.
void TestBrevanaReports::everyValueFitsItsBox_data()
{
    QTest::addColumn<int>("button");
    for (int button = 1; button <= 6; ++button)
        QTest::addRow("button %d", button) << button;
}

// textsNotFitting returns the texts that overflow their boxes. The test passes only when it is
// empty, and otherwise prints each cut text.
void TestBrevanaReports::everyValueFitsItsBox()
{
    // The longest values the tables hold: 20-letter names, a lesson cut to 20, a 50-letter exam name, a
    // 40-question exam, six-digit numbers, a negative net and full points.
    QFETCH(int, button);
    Fixture f;
    // The lesson is inserted by SQL and TDers refreshed, so chooseLesson can find it.
    f.exec(u"INSERT INTO Dersler (DersAdi) VALUES ('Türk Dili ve Edebiyatı')"_s);
    f.dm.TDers.refresh();
    const QString lesson = u"Türk Dili ve Edebiyatı"_s;
    const QString key = u"ABCDEABCDEABCDEABCDEABCDEABCDEABCDEABCDE"_s;
    // The same 40-letter key for all four booklets, DY 1 and MaxPuan 100. With DY 1 each wrong
    // answer cancels one right one, hence 8 - 32 = -24.
    f.addExam(lesson, u"TDE-2026-DS1"_s, key, key, key, key, 1, 100);
    f.exec(u"UPDATE SnvTanim SET SinavAdi = :n WHERE SinavKd = 'TDE-2026-DS1'"_s,
           {{u"n"_s, u"Türk Dili ve Edebiyatı Dönem Sonu Değerlendirmesi"_s}});
    // Refreshed after the raw UPDATE so the menu and reports see the long exam name.
    f.dm.TSnvTanim.refresh();
    // Both students share class 12 and the branch "Fen Lis.A", so class and branch boxes get their
    // longest text.
    f.addStudent(987654, u"GÜLŞEN NUR ÇİĞDEMSU"_s, u"KARAOSMANOĞLU ÖZTÜRK"_s, u"12"_s, u"Fen Lis.A"_s);
    f.addStudent(987655, u"İBRAHİM ŞÜKRÜ"_s, u"ÇAĞLAYANGİL"_s, u"12"_s, u"Fen Lis.A"_s);
    const auto read = [&](int no, const QString& answers) {
        QVERIFY(f.dm.Togrenci.locate(u"OgrNo"_s, {QVariant(no)}));
        brevana::ReaderVariables r;
        r.OkunanOgrNo = QString::number(no);
        r.OkunanKT = u"A"_s;
        r.OkunanCevap = answers;
        brevana::Hesapla(f.dm, r, brevana::ExamChoice{lesson, u"TDE-2026-DS1"_s});
    };
    read(987654, key);               // 40 right: 100.00
    read(987655, QString(40, u'E')); // 8 right, 32 wrong, net -24.00
    read(1234, key.left(20));        // a third sheet, so that the frequency shares are thirds
    auto m = f.menu(false);
    QVERIFY(m->chooseLesson(lesson));
    QVERIFY(m->chooseExam(u"TDE-2026-DS1"_s));
    // The card and student's exams are prepared for the student with the long names and the full
    // score.
    if (button == 1 || button == 2)
        m->typeStudentNo(u"987654"_s);
    const report::PreparedReport* p = f.press(*m, button);
    QVERIFY2(p, qPrintable(MessageBox::lastText()));
    const QStringList cut = testsupport::textsNotFitting(*p);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

// With nothing chosen, buttons 1, 3, 4 and 5 need both lesson and exam. Button 6 needs only the
// lesson, so it gets its own message. Button 2 is absent because it runs without a selection, as
// tested below.
void TestBrevanaReports::selectionRefusals()
{
    Fixture f;
    auto m = f.menu(false);
    for (int button : {1, 3, 4, 5}) {
        // Cleared each time so lastText cannot be left over from the previous button.
        MessageBox::clearShown();
        QVERIFY(!f.press(*m, button));
        QCOMPARE(MessageBox::lastText(), u"Öncelikle Ders ve Sınav Seçiniz."_s);
    }
    QVERIFY(!f.press(*m, 6));
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Ders Seçiniz."_s);
    // A typed student number that is no number runs nothing.
    auto m2 = f.menu();
    // A number with a letter is refused by both student buttons before any query runs.
    m2->typeStudentNo(u"12a"_s);
    QVERIFY(!f.press(*m2, 1));
    QCOMPARE(MessageBox::lastText(), u"Öğrenci numarası bir sayı olmalıdır."_s);
    QVERIFY(!f.press(*m2, 2));
}

// With no exam and no student, button 2 lists every result. The four students with K20 sheets give
// one page each.
void TestBrevanaReports::studentReportWithoutStudentListsEveryone()
{
    Fixture f;
    auto m = f.menu(false);
    const report::PreparedReport* p = f.press(*m, 2);
    QVERIFY(p);
    // One group (and page) per student: four students have results.
    QCOMPARE(p->pages.size(), 4);
    // Typing 77 narrows the same button to that student's single page.
    m->typeStudentNo(u"77"_s);
    p = f.press(*m, 2);
    QVERIFY(p);
    QCOMPARE(p->pages.size(), 1);
    QVERIFY(allText(*p).contains(u"ZEYNEP"_s));
}

// After a lesson change the old exam code is dropped, so button 1 refuses again. chooseLesson
// returning true shows that Fen Bilimleri exists in the fixture database.
void TestBrevanaReports::lessonChangeClearsTheExam()
{
    Fixture f;
    auto m = f.menu();
    QCOMPARE(m->selection().examCode, u"K20"_s);
    QVERIFY(m->chooseLesson(u"Fen Bilimleri"_s));
    QVERIFY(m->selection().examCode.isEmpty());
    QVERIFY(!f.press(*m, 1));
}

// Creates the application object and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBrevanaReports)
#include "TestBrevanaReports.moc"
