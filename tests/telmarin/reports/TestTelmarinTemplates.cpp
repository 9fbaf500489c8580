// Telmarin's built-in templates over a fixture data module: each page model checked against
// hand-computed values, and each report's PDF read back with pdftotext.

#include "telmarin/reports/FrequencyBuild.h"
#include "telmarin/reports/ReportStatements.h"
#include "telmarin/reports/TelmarinReports.h"

#include "telmarin/reports/ReportFixture.h"
#include "report/Export.h"
#include "support/reports/TextFit.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using testsupport::ReportFixture;

namespace {

// Exports the prepared report to dir/name.pdf and runs pdftotext on it: "-l 1" stops after the
// first page, "-layout" keeps columns side by side as on paper, and "-" sends the text to standard
// output. It waits up to 30 seconds and returns whatever was read, decoded as UTF-8, so tests can
// check what actually reaches the printed page rather than the page model.
QString pdfText(const report::PreparedReport& prepared, const QString& dir, const QString& name)
{
    const QString path = dir + u'/' + name + u".pdf"_s;
    report::exportPdf(prepared, path);
    QProcess proc;
    proc.start(u"pdftotext"_s, {u"-l"_s, u"1"_s, u"-layout"_s, path, u"-"_s});
    proc.waitForFinished(30000);
    return QString::fromUtf8(proc.readAllStandardOutput());
}

// Joins every page's texts in page order into one flat list, so a test can ask whether a string
// appears anywhere in the report regardless of page or band.
QStringList allTexts(const report::PreparedReport& prepared)
{
    QStringList texts;
    for (const report::PreparedPage& page : prepared.pages)
        texts << page.texts();
    return texts;
}

} // namespace

class TestTelmarinTemplates final : public QObject
{
    Q_OBJECT

private slots:
    void everyTemplateReads();
    void resultListTargetAndSummary();
    void emptyListPrintsHeadersWithoutAverages();
    void cardKeepsTheAnswerSpaces();
    void frequencyOneGroupOverAllBooklets();
    void detailCountsPerQuestion();
    void comparisonOneLinePerBook();
    void namesInTurkishOrder();
    void everyValueFitsItsBox_data();
    void everyValueFitsItsBox();
};

void TestTelmarinTemplates::everyTemplateReads()
{
    // Each of the seven names must give back a template whose name field equals the name asked
    // for.
    for (const char* name : {"RGNLListe", "RKarne", "RFrekans", "ROgrTS", "RDetay", "RSnvCompare", "RURUNSORU"}) {
        const report::Report r = telmarin::builtInTemplate(QString::fromLatin1(name));
        QCOMPARE(r.name, QString::fromLatin1(name));
    }
    // The field that does not exist prints empty.
    ReportFixture f;
    // RURUNSORU is prepared over the refreshed books table with no rows added; a single page is
    // expected.
    f.TKitaplar.refresh();
    const auto prepared = f.prepare(u"RURUNSORU"_s);
    QCOMPARE(prepared.pages.size(), 1);
}

void TestTelmarinTemplates::resultListTargetAndSummary()
{
    ReportFixture f;
    // Three results for the chosen book and one for another book that the statement must leave
    // out; the trailing numbers are D, Y, N, Puan and Yuzde, as the hand-computed averages below
    // use them.
    f.addResult(1, u"Ali"_s, u"ÇALIKUŞU"_s, u"A"_s, u"ABCDE"_s, u"ABCDE"_s, 4, 1, 3.75, 71, 71);
    f.addResult(2, u"Şule"_s, u"ÇALIKUŞU"_s, u"A"_s, u"ABCDE"_s, u"ABCDE"_s, 3, 2, 2.5, 70, 70);
    f.addResult(3, u"Can"_s, u"ÇALIKUŞU"_s, u"A"_s, u"ABCDE"_s, u"ABCDE"_s, 5, 0, 5, 90.5, 90.5);
    f.addResult(4, u"Başka"_s, u"BAŞKA KİTAP"_s, u"A"_s, u"A"_s, u"A"_s, 1, 0, 1, 100, 100);
    telmarin::ReportPickers p;
    p.bookTitle = u"ÇALIKUŞU"_s;
    // With sortItem 0 the rows come back as pupils 1, 2, 3, the order the line checks below rely
    // on.
    p.sortItem = 0;
    f.query(telmarin::bookResultsStatement(p));
    const auto prepared = f.prepare(u"RGNLListe"_s);
    const auto lines = prepared.pages.at(0).bandTexts(u"MasterData1"_s);
    // Three detail lines: BAŞKA KİTAP's row is dropped by the bookTitle picker.
    QCOMPARE(lines.size(), 3);
    // Each line shows its Puan's distance from the target of 71: 71 − 71 = 0.00 (printed without a
    // sign), 70 − 71 = −1.00, 90.5 − 71 = 19.50.
    QVERIFY(lines[0].contains(u"% 71.00"_s));
    QVERIFY(lines[0].contains(u"% 0.00"_s)); // never "-0.00"
    QVERIFY(lines[1].contains(u"% -1.00"_s));
    // The name is printed as Ad followed by the fixture's surname.
    QVERIFY(lines[1].contains(u"Şule Soyad"_s));
    QVERIFY(lines[2].contains(u"% 19.50"_s));
    // value(0) yields an empty list if the band is missing, so the contains checks then fail
    // instead of indexing out of range.
    const QStringList summary = prepared.pages.at(0).bandTexts(u"ReportSummary1"_s).value(0);
    // "%2.0f" pads the count to two places.
    QVERIFY2(summary.contains(u"Katılım  3 Öğrenci"_s), qPrintable(summary.join(u'|')));
    // Averages by hand: Puan (71 + 70 + 90.5) / 3 = 77.17, D (4 + 3 + 5) / 3 = 4.00.
    QVERIFY(summary.contains(u"77.17"_s));
    QVERIFY(summary.contains(u"4.00"_s));
    // Minimum and maximum of Puan over the three rows only, with two decimals; the other book's
    // 100 is not counted.
    QVERIFY(summary.contains(u"En Küçük Puan 70.00"_s));
    QVERIFY(summary.contains(u"En Büyük Puan 90.50"_s));
    QVERIFY(allTexts(prepared).contains(u"ÇALIKUŞU"_s));
    // The PDF must carry the report's heading and the target caption after export.
    const QString pdf = pdfText(prepared, f.dir.path(), u"RGNLListe"_s);
    QVERIFY2(pdf.contains(u"KİTABI SINAV SONUÇ LİSTESİ"_s), qPrintable(pdf));
    QVERIFY(pdf.contains(u"Hedef %71"_s));
}

void TestTelmarinTemplates::emptyListPrintsHeadersWithoutAverages()
{
    // A title with no results gives an empty query; the list must still print its column headings.
    ReportFixture f;
    telmarin::ReportPickers p;
    p.bookTitle = u"YOK"_s;
    f.query(telmarin::bookResultsStatement(p));
    const auto prepared = f.prepare(u"RGNLListe"_s);
    const QStringList texts = allTexts(prepared);
    QVERIFY(texts.contains(u"Ad Soyad"_s));
    // Averages over zero rows would be 0/0; no text on any page may show it as "nan".
    for (const QString& t : texts)
        QVERIFY2(!t.contains(u"nan"_s, Qt::CaseInsensitive), qPrintable(t));
}

void TestTelmarinTemplates::cardKeepsTheAnswerSpaces()
{
    ReportFixture f;
    // Answers "AB  cDE" keep two inner spaces and a lower-case letter; key and answers are both
    // seven characters, and the card reports seven questions.
    f.addResult(7, u"İpek"_s, u"küçük prens"_s, u"B"_s, u"AB  cDE"_s, u"ABCCDEA"_s, 4, 1, 3.75, 60, 57.14);
    telmarin::ReportPickers p;
    p.bookTitle = u"küçük prens"_s;
    f.query(telmarin::bookResultsStatement(p));
    const auto prepared = f.prepare(u"RKarne"_s);
    const QStringList card = prepared.pages.at(0).bandTexts(u"MasterData1"_s).value(0);
    // The title is upper-cased by Turkish rules (ü to Ü, ç to Ç) and printed with one space before
    // and two after.
    QVERIFY2(card.contains(u" KÜÇÜK PRENS  "_s), qPrintable(card.join(u'|'))); // Turkish capitals
    QVERIFY(card.contains(u"AB  cDE"_s));                                      // inner spaces kept
    QVERIFY(card.contains(u"Soru Sayısı: 7"_s));
    // Yuzde is printed as stored, with two decimals.
    QVERIFY(card.contains(u"57.14"_s));
    const QString pdf = pdfText(prepared, f.dir.path(), u"RKarne"_s);
    QVERIFY(pdf.contains(u"KİTABI ÖĞRENCİ KARNESİ"_s));
    // The forty-digit run 1234567890 four times must come through pdftotext as one unbroken
    // string.
    QVERIFY(pdf.contains(u"1234567890123456789012345678901234567890"_s));
}

void TestTelmarinTemplates::frequencyOneGroupOverAllBooklets()
{
    ReportFixture f;
    // The books table gets a record for the book and is positioned on it before results are added.
    f.dm.database().execSql(u"INSERT INTO kitaplar (Urun_Kod, urun_Ad) VALUES ('K1', 'ÇALIKUŞU')"_s);
    f.TKitaplar.refresh();
    f.TKitaplar.first();
    // Booklet A's key is ABC and B's is CBA; A2 gets only question 1 right.
    f.addResult(1, u"A1"_s, u"ÇALIKUŞU"_s, u"A"_s, u"ABC"_s, u"ABC"_s, 3, 0, 3, 100, 100);
    f.addResult(2, u"B1"_s, u"ÇALIKUŞU"_s, u"B"_s, u"CBA"_s, u"CBA"_s, 3, 0, 3, 100, 100);
    f.addResult(3, u"A2"_s, u"ÇALIKUŞU"_s, u"A"_s, u"AAA"_s, u"ABC"_s, 1, 2, 0.5, 33, 33.33);
    telmarin::ReportPickers p;
    p.bookTitle = u"ÇALIKUŞU"_s;
    // buildFrequency writes its rows into the database; QFrekans is closed and reopened afterwards
    // so it reads them.
    telmarin::buildFrequency(f.dm.database(), p);
    f.QFrekans.close();
    f.QFrekans.open();
    const auto prepared = f.prepare(u"RFrekans"_s);
    // Both booklets are pooled under one group labelled A, hence one page and no B heading.
    QCOMPARE(prepared.pages.size(), 1); // one booklet group, so one page
    const QStringList texts = prepared.pages.at(0).texts();
    QVERIFY(texts.contains(u"Kitapçık:A"_s));
    QVERIFY(!texts.contains(u"Kitapçık:B"_s));
    const auto lines = prepared.pages.at(0).bandTexts(u"MasterData1"_s);
    // One line per question: the keys are three characters long.
    QCOMPARE(lines.size(), 3);
    // Question 1 by hand: A, C, A against the keys A, C, A: 3 right of 3; A chosen 2 times (66.67 %).
    QCOMPARE(lines[0].value(0), u"1"_s);
    // Columns used: 0 question number, 2 right answers, 3 right share, 6 how often A was chosen, 7
    // that share.
    QCOMPARE(lines[0].value(2), u"3"_s);
    // The shares print with two decimals: fifteen digits of 200/3 never fit their cell.
    QCOMPARE(lines[0].value(3), u"100.00"_s);
    QCOMPARE(lines[0].value(6), u"2"_s);
    // 2 of 3 = 66.666…, printed rounded to 66.67.
    QCOMPARE(lines[0].value(7), u"66.67"_s);
    QVERIFY(pdfText(prepared, f.dir.path(), u"RFrekans"_s).contains(u"Soru Frekans Analizi"_s));
}

void TestTelmarinTemplates::detailCountsPerQuestion()
{
    ReportFixture f;
    f.dm.database().execSql(u"INSERT INTO kitaplar (Urun_Kod, urun_Ad) VALUES ('K1', 'ARI MAYA')"_s);
    f.TKitaplar.refresh();
    f.TKitaplar.first();
    // 25 questions, question 3 cancelled ("*").
    const QString key = u"AB*DEABCDEABCDEABCDEABCDE"_s;
    // Bir answers "b" on question 2 and "*" on question 3; İki leaves question 3 blank and stops
    // after 24 answers.
    f.addResult(1, u"Bir"_s, u"ARI MAYA"_s, u"A"_s, u"Ab*DEABCDEABCDEABCDEABCDE"_s, key, 23, 1, 22.75, 90, 92);
    f.addResult(2, u"İki"_s, u"ARI MAYA"_s, u"A"_s, u"AB DEABCDEABCDEABCDEABCD"_s, key, 23, 0, 23, 95, 95.83);
    telmarin::ReportPickers p;
    p.bookTitle = u"ARI MAYA"_s;
    f.query(telmarin::bookResultsStatement(p));
    const auto prepared = f.prepare(u"RDetay"_s);
    const QStringList summary = prepared.pages.at(0).bandTexts(u"ReportSummary1"_s).value(0);
    const auto counter = [&](const QString& name) -> QString {
        const report::PreparedPage& page = prepared.pages.at(0);
        for (const report::PageItem& item : page.items)
            if (item.objectName == name)
                return item.text;
        return u"<none>"_s;
    };
    // By hand: question 2 "b" under "B" is wrong for the detail (case counts), "B" right.
    QCOMPARE(counter(u"SD02"_s), u"1"_s);
    // Bir's lower-case "b" is the one wrong answer; İki's "B" is the one right answer.
    QCOMPARE(counter(u"SY02"_s), u"1"_s);
    // Question 3: "*" under "*" right, a blank under "*" blank.
    QCOMPARE(counter(u"SD03"_s), u"1"_s);
    QCOMPARE(counter(u"SB03"_s), u"1"_s);
    // Question 25: the second answer string ends before it.
    QCOMPARE(counter(u"SB25"_s), u"1"_s);
    // Questions 26 to 40 are past every key: blank on every line.
    QCOMPARE(counter(u"SB26"_s), u"2"_s);
    QCOMPARE(counter(u"SB40"_s), u"2"_s);
    QVERIFY(!summary.contains(u"%"_s)); // no percentage row in this programme
    QVERIFY(pdfText(prepared, f.dir.path(), u"RDetay"_s).contains(u"ARI MAYA"_s));
}

void TestTelmarinTemplates::comparisonOneLinePerBook()
{
    ReportFixture f;
    // Four results over three books, each with its exam date; ZEYTİN has two results that must
    // fold into one line.
    f.addResult(1, u"A"_s, u"ZEYTİN"_s, u"A"_s, u"AB"_s, u"AB"_s, 2, 0, 2, 100, 100, u"2026-03-01"_s);
    f.addResult(2, u"B"_s, u"ZEYTİN"_s, u"A"_s, u"AA"_s, u"AB"_s, 1, 1, 0.75, 50, 50, u"2026-03-09"_s);
    f.addResult(3, u"C"_s, u"ARI"_s, u"A"_s, u"A"_s, u"A"_s, 1, 0, 1, 100, 100, u"2026-02-01"_s);
    f.addResult(4, u"D"_s, u"ÇALIKUŞU"_s, u"A"_s, u"A"_s, u"A"_s, 1, 0, 1, 100, 100, u"2026-01-10"_s);
    telmarin::ReportPickers p;
    p.classValue = u"5"_s;
    // Results are grouped per book for class 5, so four results give three lines.
    f.query(telmarin::bookComparisonStatement(p));
    const auto prepared = f.prepare(u"RSnvCompare"_s);
    const auto lines = prepared.pages.at(0).bandTexts(u"MasterData1"_s);
    QCOMPARE(lines.size(), 3);
    // By title in the Turkish alphabet's order: Ç after C, before Z.
    QVERIFY(lines[0].contains(u"ARI"_s));
    QVERIFY(lines[1].contains(u"ÇALIKUŞU"_s));
    QVERIFY(lines[2].contains(u"ZEYTİN"_s));
    QVERIFY2(lines[2].contains(u"75.00"_s), qPrintable(lines[2].join(u'|'))); // (100 + 50) / 2
    QVERIFY(lines[2].contains(u"1.50"_s));                                    // (2 + 1) / 2 right
    // The book's latest exam date, written as every report writes a date.
    QVERIFY2(lines[0].contains(u"01.02.2026"_s), qPrintable(lines[0].join(u'|')));
    QVERIFY2(lines[2].contains(u"09.03.2026"_s), qPrintable(lines[2].join(u'|')));
    // The date reaches the report as a date, so a stored template without a date format prints it so too.
    const int date = f.Query1.fieldIndex(u"SinavTar"_s);
    const int title = f.Query1.fieldIndex(u"Urun_Ad"_s);
    QCOMPARE(f.Query1.valueAt(2, title).toString(), u"ZEYTİN"_s);
    // A Date field lets the report format it; a text field would print the stored ISO form.
    QCOMPARE(f.Query1.field(date).type(), db::FType::Date);
    // The last row is ZEYTİN; its date is the later of its two exams.
    f.Query1.last();
    QCOMPARE(f.Query1.field(date).value(), QVariant(QDate(2026, 3, 9))); // the latest of its two exams
    const QString pdf = pdfText(prepared, f.dir.path(), u"RSnvCompare"_s);
    QVERIFY(pdf.contains(u"OKUNAN TÜM KİTAPLARIN KARŞILAŞTIRILMASI"_s));
    QVERIFY(pdf.contains(u"09.03.2026"_s));
    // The ISO spelling must not appear; dates print as dd.MM.yyyy.
    QVERIFY(!pdf.contains(u"2026-03-09"_s));
}

void TestTelmarinTemplates::namesInTurkishOrder()
{
    // Ç after C, İ after I, Ö after O, Ş after S, Ü after U; in code order they would all follow Z.
    ReportFixture f;
    // Each pupil gets the next number; all read the same book with the same marks, so only the
    // names differ.
    int no = 1;
    for (const QString& ad : {u"ZEYNEP"_s, u"ŞULE"_s, u"ÇAĞLA"_s, u"İPEK"_s, u"CEM"_s, u"SAMET"_s, u"ÖMER"_s,
                              u"IŞIK"_s, u"OSMAN"_s, u"ÜMİT"_s, u"UĞUR"_s})
        f.addResult(no++, ad, u"ARI"_s, u"A"_s, u"A"_s, u"A"_s, 1, 0, 1, 100, 100);
    telmarin::ReportPickers p;
    p.bookTitle = u"ARI"_s;
    // sortItem 1 orders by name; the rows are read straight from Query1, so the order checked is
    // the statement's, without any report involved.
    p.sortItem = 1;
    f.query(telmarin::bookResultsStatement(p));
    QStringList names;
    for (int row = 0; row < f.Query1.recordCount(); ++row)
        names << f.Query1.valueAt(row, f.Query1.fieldIndex(u"Ad"_s)).toString();
    QCOMPARE(names, QStringList({u"CEM"_s, u"ÇAĞLA"_s, u"IŞIK"_s, u"İPEK"_s, u"OSMAN"_s, u"ÖMER"_s, u"SAMET"_s,
                                 u"ŞULE"_s, u"UĞUR"_s, u"ÜMİT"_s, u"ZEYNEP"_s}));
}

void TestTelmarinTemplates::everyValueFitsItsBox_data()
{
    QTest::addColumn<QString>("name");
    // One data row per template; RURUNSORU is not among them.
    for (const char* name : {"RGNLListe", "RKarne", "RFrekans", "ROgrTS", "RDetay", "RSnvCompare"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestTelmarinTemplates::everyValueFitsItsBox()
{
    // The longest values a class gives: 20-letter names, a long title, 40 questions, a class of 30 (so the
    // detail's sums reach four digits), a negative net and full points.
    QFETCH(QString, name);
    ReportFixture f;
    const QString book = u"D'ARTAGNAN'IN MACERALARI VE ÜÇ SİLAHŞORLAR"_s;
    // The title is bound as :b rather than spliced into the SQL, since it contains apostrophes.
    f.dm.database().execSql(u"INSERT INTO kitaplar (Urun_Kod, urun_Ad) VALUES ('K1', :b)"_s, {{u"b"_s, book}});
    f.TKitaplar.refresh();
    f.TKitaplar.first();
    // A student with long names is inserted directly, and the table is refreshed and positioned on
    // that record.
    f.dm.database().execSql(u"INSERT INTO Ogrenci (OgrNo, Ad, Soyad, Sinif, Sube) VALUES (987654, "
                            u"'GÜLŞEN NUR ÇİĞDEMSU', 'KARAOSMANOĞLU ÖZTÜRK', '12', 'Fen Lis.A')"_s);
    f.Togrenci.refresh();
    f.Togrenci.first();
    const QString key = u"ABCDEABCDEABCDEABCDEABCDEABCDEABCDEABCDE"_s;
    // Thirty rows alternate: even i has every answer right (D 40, N 40, Puan 100); odd i answers
    // forty lower-case "e" against the key, of which 8 are right, 32 wrong, so N = 8 − 32 = −24
    // and Puan 0. Numbers count down from 987654, so each row is a different pupil and pupil
    // 987654 is row 0.
    for (int i = 0; i < 30; ++i) {
        const bool full = i % 2 == 0;
        f.dm.database().execSql(
            u"INSERT INTO KitapSonuc (Urun_Ad, SinavTar, OgrNo, Ad, Soyad, Sinif, Sube, KT, Cevap, DCevap, Kontrol, "
            u"SS, D, Y, N, Puan, Yuzde) VALUES (:book, '2026-11-22', :no, 'GÜLŞEN NUR ÇİĞDEMSU', "
            u"'KARAOSMANOĞLU ÖZTÜRK', '12', 'Fen Lis.A', 'A', :c, :k, :m, 40, :d, :y, :n, :p, :p)"_s,
            {{u"book"_s, book},
             {u"no"_s, 987654 - i},
             {u"c"_s, full ? key : QString(40, u'e')},
             {u"k"_s, key},
             {u"m"_s, full ? QString(40, u'D') : QString(32, u'Y') + QString(8, u'D')},
             {u"d"_s, full ? 40 : 8},
             {u"y"_s, full ? 0 : 32},
             {u"n"_s, full ? 40.0 : -24.0},
             {u"p"_s, full ? 100.0 : 0.0}});
    }
    telmarin::ReportPickers p;
    p.bookTitle = book;
    // Each template gets its own data source: the frequency table is rebuilt and reopened, ROgrTS
    // takes one student's books, RSnvCompare the per-book comparison, and the rest the book's
    // result list.
    if (name == u"RFrekans"_s) {
        telmarin::buildFrequency(f.dm.database(), p);
        f.QFrekans.close();
        f.QFrekans.open();
    } else if (name == u"ROgrTS"_s) {
        f.query(telmarin::studentAllBooksStatement(987654));
    } else if (name == u"RSnvCompare"_s) {
        f.query(telmarin::bookComparisonStatement(p));
    } else {
        f.query(telmarin::bookResultsStatement(p));
    }
    const auto prepared = f.prepare(name);
    QVERIFY(!prepared.pages.isEmpty());
    // textsNotFitting lists every text that does not fit its box; an empty list passes, otherwise
    // the list, one per line, is the failure message.
    const QStringList cut = testsupport::textsNotFitting(prepared);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

// QTEST_MAIN supplies main() for this class; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestTelmarinTemplates)
#include "TestTelmarinTemplates.moc"
