// Dorvika's report menu over a fixture database: every report button prepared through the
// store and its page model checked; each report exported to PDF and read back with pdftotext.

#include "app/templates/RecordingPresenter.h"
#include "app/templates/TemplateStore.h"
#include "data/Field.h"
#include "data/JpegBlob.h"
#include "data/ui/LookupPicker.h"
#include "dorvika/TempDorvika.h"
#include "dorvika/reports/DorvikaReports.h"
#include "dorvika/reports/FrequencyBuild.h"
#include "dorvika/reports/ReportQueries.h"
#include "dorvika/reports/TRaporlar.h"
#include "report/Export.h"
#include "report/ReportPresenter.h"
#include "report/TemplateXml.h"
#include "report/TextMetrics.h"
#include "report/ui/DesignerWindow.h"
#include "report/ui/PreviewWindow.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <map>

using namespace Qt::StringLiterals;
using platform::MessageBox;

namespace {

using Recorder = testsupport::RecordingPresenter;

// Both booklet keys of each subject go into every exam through addExam. The '*' at index 4 makes
// score skip that question and stored() lower-case the answer, because '*' never equals an
// upper-case letter.
const QString kKeyTA = u"ABCD*ABCDA"_s; // question 5 cancelled
// At nine letters, booklet B's Türkçe question 10 has no key. score only walks the key, so it
// ignores that answer, and the frequency test expects an empty DogruCevap for KT='B', SoruNo=10.
const QString kKeyTB = u"BADC*BADC"_s;  // shorter than the booklet-A key
const QString kKeyMA = u"DCBADCBADC"_s;
const QString kKeyMB = u"CDABCDABCD"_s;

/// One stored result as the scoring leaves it: right answers upper case, wrong lower case.
struct Result
{
    int no;
    // sube is the branch from Fixture::sube, and kt is the booklet letter "A" or "B". tCevap and
    // mCevap hold the answer strings in the case encoding that stored() produces.
    QString sube, kt, tCevap, mCevap;
    // td/md count right answers and ty/my count wrong ones, as score() fills them for Türkçe and
    // math.
    int td = 0, ty = 0, md = 0, my = 0;
    // tn = td - ty/3 and tYuzde = tn*100/10. puan = 100 + 4*tn + 4*mn, set only once every net is
    // final.
    double tn = 0, mn = 0, puan = 0, tYuzde = 0;
    // gnl is the rank over all twenty results and subeSira the rank within the branch, both from
    // rank(); equal scores share a rank.
    int gnl = 0, subeSira = 0;
};

// Walks the key, not the answers, so positions past the key are never scored. Cancelled key
// positions and blanks are skipped, and the comparison upper-cases the answer. Example: "ABCDA"
// against kKeyTA gives d=4, y=0, since index 4 sits on '*' and indices 5–9 read as blanks.
void score(const QString& answers, const QString& key, int& d, int& y)
{
    // The counters are incremented below, so they must start at zero whatever the caller passed
    // in.
    d = y = 0;
    for (int i = 0; i < key.size(); ++i) {
        // An answer string shorter than the key reads as ' ' there, so the missing answers count
        // as blanks, not as wrong.
        const QChar a = i < answers.size() ? answers[i] : u' ';
        if (key[i] == u'*' || a == u' ')
            continue;
        (a.toUpper() == key[i] ? d : y) += 1;
    }
}

// Returns a string as long as the answers, not the key. Right letters come out upper case; wrong
// letters, letters past the key and letters over '*' come out lower case; spaces stay spaces.
// Example: stored("ABCA", "ABCD") gives "ABCa".
QString stored(const QString& answers, const QString& key)
{
    QString out = answers;
    for (int i = 0; i < out.size(); ++i)
        out[i] = i < key.size() && out[i].toUpper() == key[i] ? out[i].toUpper() : out[i].toLower();
    return out;
}

// Bases are built before members, so dm from TempDorvika already exists when trm is constructed
// from it.
struct Fixture : testsupport::TempDorvika
{
    // Holds the twenty DNM1 results in student order: results[i] is student 101+i, so results[4]
    // is 105.
    QList<Result> results;
    dorvika::reports::TRM trm{dm};
    // Every report the menu shows is appended to recorder.shown; press() counts on that list.
    Recorder recorder;

    Fixture()
    {
        // Must happen before any button press, or press() would see no report recorded.
        trm.setPresenter(&recorder);
        // Resets the shared template-store state, so each Fixture starts from defaults whatever an
        // earlier test left behind.
        app::templates::storeState() = {};
        // addResults reads kKeyTA/kKeyTB and the sube() split, not the stored exam rows, so the
        // order of these calls only sets the order in which table rows appear.
        addStudents();
        addExam(u"DNM1"_s, u"Deneme Bir"_s, QDate(2026, 11, 20), u"8"_s);
        addExam(u"DNM2"_s, u"Deneme İki"_s, QDate(2026, 12, 4), u"8"_s);
        addExam(u"YDN1"_s, u"Yedinci Deneme"_s, QDate(2026, 11, 21), u"7"_s);
        addResults();
    }

    static QString name(int no) { return u"Ad"_s + QString::number(no); }
    // Students 101–112 are branch A (12) and 113–120 are branch B (8); the branch tests expect
    // these counts.
    static QString sube(int no) { return no <= 112 ? u"A"_s : u"B"_s; }

    // Adds twenty class-8 students, 101–120, each with a photo, plus student 701 of class 7 with
    // no surname and no photo, who matches the YDN1 result.
    void addStudents()
    {
        // One image is refilled per student with red = no (101–120, inside 0–255), so every stored
        // JPEG has its own colour.
        QImage photo(12, 16, QImage::Format_RGB32);
        for (int no = 101; no <= 120; ++no) {
            dm.Togrenci.append();
            dm.Togrenci.field(u"OgrNo"_s).setInt(no);
            dm.Togrenci.field(u"Ad"_s).setString(name(no));
            dm.Togrenci.field(u"Soyad"_s).setString(u"Soyad"_s + QString::number(no));
            dm.Togrenci.field(u"Sinif"_s).setString(u"8"_s);
            dm.Togrenci.field(u"Sube"_s).setString(sube(no));
            photo.fill(QColor(no, 40, 200));
            // The photo for student 101 is what allExamsOfAStudent looks for in Picture1.
            dm.Togrenci.field(u"RESIMJPG"_s).setBlob(db::encodeJpeg(photo));
            dm.Togrenci.post();
        }
        dm.Togrenci.append();
        dm.Togrenci.field(u"OgrNo"_s).setInt(701);
        dm.Togrenci.field(u"Ad"_s).setString(u"Yedi"_s);
        dm.Togrenci.field(u"Sinif"_s).setString(u"7"_s);
        dm.Togrenci.field(u"Sube"_s).setString(u"A"_s);
        dm.Togrenci.post();
    }

    void addExam(const QString& code, const QString& title, const QDate& date, const QString& sinif)
    {
        // A reference, so append, setString and post act on dm's own table.
        db::Table& t = dm.TQzwSnv;
        t.append();
        t.field(u"SinavKd"_s).setString(code);
        t.field(u"SinavAdi"_s).setString(title);
        t.field(u"SinavTar"_s).setDate(date);
        t.field(u"Sinif"_s).setString(sinif);
        t.field(u"TurkceA"_s).setString(kKeyTA);
        t.field(u"TurkceB"_s).setString(kKeyTB);
        t.field(u"MatA"_s).setString(kKeyMA);
        t.field(u"MatB"_s).setString(kKeyMB);
        t.post();
    }

    void addResults()
    {
        // Twenty results of DNM1: booklets alternate, 103 and 104 tie, blanks and cancelled marks.
        for (int no = 101; no <= 120; ++no) {
            // Every student gets booklet A if the number is odd and B if even. That gives ten A
            // and ten B, with 101 in A and 102 in B.
            Result r;
            r.no = no;
            r.sube = sube(no);
            r.kt = no % 2 ? u"A"_s : u"B"_s;
            const QString tKey = r.kt == u"A"_s ? kKeyTA : kKeyTB;
            const QString mKey = r.kt == u"A"_s ? kKeyMA : kKeyMB;
            // Starts from an all-right sheet: the first nine key letters with '*' replaced by 'A',
            // plus an 'A'. For booklet B that tenth 'A' has no key letter, so it is never scored
            // and stored() lower-cases it.
            QString t = tKey.left(9).replace(u'*', u'A') + u'A';
            // Changes k = no%7 positions, at (i*3+no)%10, to letters from "ABCD " chosen by
            // (i+no)%5. Example 101: k=3, giving 'B' at 1 (still right), 'C' at 4 (cancelled) and
            // 'D' at 7 (wrong), so td=8, ty=1.
            const int k = no % 7;
            for (int i = 0; i < k; ++i)
                t[(i * 3 + no) % 10] = u"ABCD "_s.at((i + no) % 5);
            // results.last() is still 103 because 104 is not appended until the end of this pass.
            if (no == 104)
                t = results.last().tCevap.toUpper(); // same sheet as 103: a tie (other booklet)
            // Every math key is ten letters, so leftJustified changes nothing. Blanking index
            // no%10 leaves each student with exactly one blank: md=9, my=0, mn=9.
            QString m = mKey.left(10);
            m = m.leftJustified(10, u' ');
            m[no % 10] = u' ';
            // These stored strings are what the database receives; the scores below are computed
            // from the raw sheets.
            r.tCevap = stored(t, tKey);
            r.mCevap = stored(m, mKey);
            score(t, tKey, r.td, r.ty);
            score(m, mKey, r.md, r.my);
            // The net is right answers minus a third of wrong ones, e.g. 8 - 1/3 = 7.667 for
            // student 101.
            r.tn = r.td - r.ty / 3.0;
            r.mn = r.md - r.my / 3.0;
            // The percentage is taken over ten questions, so a net of 7.667 gives 76.67.
            r.tYuzde = r.tn * 100 / 10;
            results.append(r);
        }
        // 104's sheet was scored against booklet B, so its counts and nets are overwritten with
        // 103's here, before puan is computed. That makes the two scores equal and the two ranks
        // tie; 104's stored answer strings stay as scored.
        results[3].td = results[2].td, results[3].ty = results[2].ty, results[3].tn = results[2].tn;
        results[3].md = results[2].md, results[3].my = results[2].my, results[3].mn = results[2].mn;
        for (Result& r : results)
            r.puan = 100 + 4 * r.tn + 4 * r.mn;
        // Must follow the puan loop, since the ranks compare puan values.
        rank();
        for (const Result& r : results)
            insert(u"DNM1"_s, u"Deneme Bir"_s, QDate(2026, 11, 20), u"8"_s, r);
        // Second exam for two students; one result of class 7.
        Result a = results[0], b = results[1];
        a.puan += 10;
        b.puan -= 5;
        insert(u"DNM2"_s, u"Deneme İki"_s, QDate(2026, 12, 4), u"8"_s, a);
        insert(u"DNM2"_s, u"Deneme İki"_s, QDate(2026, 12, 4), u"8"_s, b);
        // Student 105's result under number 701, class 7. insert writes the names Ad701/Soyad701,
        // not the student table's "Yedi".
        Result c = results[4];
        c.no = 701;
        c.sube = u"A"_s;
        insert(u"YDN1"_s, u"Yedinci Deneme"_s, QDate(2026, 11, 21), u"7"_s, c);
    }

    // Competition ranking: one plus the number of strictly higher scores. Tied 103 and 104 share a
    // rank and the next score skips one; O(n²) over twenty results.
    void rank()
    {
        for (Result& r : results) {
            r.gnl = 1 + int(std::count_if(results.begin(), results.end(),
                                          [&](const Result& o) { return o.puan > r.puan; }));
            r.subeSira = 1 + int(std::count_if(results.begin(), results.end(), [&](const Result& o) {
                             return o.sube == r.sube && o.puan > r.puan;
                         }));
        }
    }

    // Writes one QZWSonuc row with named parameters. Only Türkçe and math columns are filled,
    // TopD/TopY/TopN are the sums of the two subjects, and TDCevap/MDCevap receive the booklet's
    // key.
    void insert(const QString& exam, const QString& title, const QDate& date, const QString& sinif,
                const Result& r)
    {
        // Picks the key from kt again, exactly as addResults scored it, so the stored key matches
        // the stored answers.
        const QString tKey = r.kt == u"A"_s ? kKeyTA : kKeyTB;
        const QString mKey = r.kt == u"A"_s ? kKeyMA : kKeyMB;
        dm.database().execSql(
            u"INSERT INTO QZWSonuc "
            u"(SinavKd,Sinavadi,SinavTar,Sinif,Sube,OgrNo,OgrAd,OgrSoyad,KT,TSS,MSS,TD,TY,TN,MD,MY,MN,"
            u"TopD,TopY,TopN,TCevap,TDCevap,MCevap,MDCevap,QZWPuan,GnlSira,SubeSira,TYuzde) VALUES "
            u"(:e,:ea,:et,:c,:s,:n,"
            u":ad,:soyad,:kt,10,10,:td,:ty,:tn,:md,:my,:mn,:topd,:topy,:topn,:tc,:tk,:mc,:mk,:p,:g,:ss,:ty2)"_s,
            {{u"e"_s, exam},           {u"ea"_s, title},
             {u"et"_s, date},          {u"c"_s, sinif},
             {u"s"_s, r.sube},         {u"n"_s, r.no},
             {u"ad"_s, name(r.no)},    {u"soyad"_s, QString(u"Soyad"_s + QString::number(r.no))},
             {u"kt"_s, r.kt},          {u"td"_s, r.td},
             {u"ty"_s, r.ty},          {u"tn"_s, r.tn},
             {u"md"_s, r.md},          {u"my"_s, r.my},
             {u"mn"_s, r.mn},          {u"topd"_s, r.td + r.md},
             {u"topy"_s, r.ty + r.my}, {u"topn"_s, r.tn + r.mn},
             {u"tc"_s, r.tCevap},      {u"tk"_s, tKey},
             {u"mc"_s, r.mCevap},      {u"mk"_s, mKey},
             {u"p"_s, r.puan},         {u"g"_s, r.gnl},
             {u"ss"_s, r.subeSira},    {u"ty2"_s, r.tYuzde}});
    }

    /// A menu with class 8 chosen.
    std::unique_ptr<dorvika::reports::TRaporlar> menu(const QString& exam = {})
    {
        // Index 7 of SinifCombo is the class-8 entry these tests use; other tests pick index 6 for
        // class 7.
        auto m = std::make_unique<dorvika::reports::TRaporlar>(dm, trm);
        m->SinifCombo()->setCurrentIndex(7);
        // qFatal ends the whole test run, not just the current test, when the exam code cannot be
        // chosen.
        if (!exam.isEmpty() && !m->chooseExam(exam))
            qFatal("exam not found");
        return m;
    }

    const report::PreparedReport& press(dorvika::reports::TRaporlar& m, int button)
    {
        // Exactly one new shown report must appear; anything else is fatal and prints the last
        // message-box text. Callers that keep the result copy it, because the returned reference
        // points into recorder.shown, which later presses append to.
        const int before = int(recorder.shown.size());
        m.button(button)->click();
        if (recorder.shown.size() != before + 1)
            qFatal("button %d showed no report: %s", button, qPrintable(MessageBox::lastText()));
        return recorder.shown.last();
    }
};

QString fmt2(double v)
{
    // Always a '.' decimal; the tests swap in ',' where the report prints a comma.
    return QString::number(v, 'f', 2);
}

QList<QStringList> lines(const report::PreparedReport& p, const QString& band)
{
    // Concatenates the band's instances across pages in page order; each inner list holds the
    // texts of one band instance.
    QList<QStringList> out;
    for (const report::PreparedPage& page : p.pages)
        out += page.bandTexts(band);
    return out;
}

/// Texts the chart drew on a page (labels, value marks, axis ticks, legend).
QStringList chartTexts(const report::PreparedPage& page, const QString& chart = u"Chart1"_s)
{
    QStringList out;
    // Only text items of the named chart are kept, so its bars and other drawn shapes are skipped.
    for (const report::PageItem& it : page.items)
        if (it.objectName == chart && it.kind == report::PageItem::Kind::Text)
            out << it.text;
    return out;
}

QString pdfText(const report::PreparedReport& p, const QString& dir, const QString& name)
{
    // Exports into the given directory, then reads the text back with pdftotext in layout mode,
    // with "-" sending the text to stdout.
    const QString path = dir + u'/' + name + u".pdf"_s;
    report::exportPdf(p, path);
    QProcess proc;
    proc.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    // Waits at most 30 seconds. If pdftotext cannot be started, the output is empty and the
    // caller's contains() checks fail.
    proc.waitForFinished(30000);
    return QString::fromUtf8(proc.readAllStandardOutput());
}

} // namespace

class TestDorvikaReports final : public QObject
{
    Q_OBJECT

private slots:
    // One data row per report kind in the kind table, named after its report.
    void builtInsReadAndSaveStably_data()
    {
        QTest::addColumn<QString>("name");
        const report::ReportKindTable kinds = dorvika::reports::reportKindTable();
        for (const report::ReportKind& k : kinds.kinds())
            QTest::newRow(qPrintable(k.reportName)) << k.reportName;
    }

    void builtInsReadAndSaveStably()
    {
        QFETCH(QString, name);
        const report::Report r = dorvika::reports::builtInTemplate(name);
        // Saving, reading the bytes back and saving again must give identical bytes, so reading
        // loses nothing that saving writes.
        const QByteArray once = report::saveReportToBytes(r);
        QCOMPARE(report::saveReportToBytes(report::readTemplate(once)), once);
        // Only RFrekans is required to contain a "Ders" object; for any other name the check
        // passes.
        QVERIFY(r.findObject(u"Ders"_s) || name != u"RFrekans"_s);
    }

    void queryLines()
    {
        using namespace dorvika::reports;
        MenuSelection s;
        QCOMPARE(studentExamsQuery(s).lines,
                 QStringList({u"Select * from QZWSonuc Where (OgrNo >0)"_s, u"And (Sinif =:sinif)"_s,
                              u"Order By OgrNo,Sinavkd"_s}));
        // A default MenuSelection still binds :sinif, as the string "0".
        QCOMPARE(studentExamsQuery(s).params.value(u"sinif"_s).toString(), u"0"_s);
        s.classValue = u"8"_s;
        s.branch = u"B"_s;
        // mid(1) skips the SELECT line and checks only the filters, grouping and order.
        const QueryPlan six = examCompareQuery(s);
        QCOMPARE(six.lines.mid(1), QStringList({u"Where (Sinif =:sinif)"_s, u"And (Sube =:sube)"_s,
                                                u"Group By sinavkd"_s, u"Order By sinavkd"_s}));
        // With an exam chosen the class comparison groups by exam and branch; without one it
        // groups by class and branch.
        s.examCode = u"DNM1"_s;
        QVERIFY(classCompareQuery(s).lines.contains(u"Group By sinavkd,Sube"_s));
        s.examCode.clear();
        QVERIFY(classCompareQuery(s).lines.contains(u"Group By Sinif,Sube"_s));
        QCOMPARE(sortLine(0), u"Order By OgrNo"_s);
        QCOMPARE(sortLine(1), u"Order By OgrAd COLLATE TURKISH"_s);
        QCOMPARE(sortLine(3), u"Order By QzwPuan Desc"_s);
        QCOMPARE(sortLine(4), u"Order By TopN Desc"_s);
        // Sort index 5 adds no ORDER BY line; index 2 is not checked here.
        QVERIFY(sortLine(5).isEmpty());
        s.subjectIndex = 4;
        // Subject index 4 selects the "ing" columns.
        QVERIFY(detailQuery(s).lines[0].contains(u"ingDCevap as DCevap"_s));
    }

    void namesSortInTurkishOrder()
    {
        Fixture fx;
        // Ten results get first names with every Turkish initial that a byte order puts after Z.
        const QStringList shuffled = {u"Zeynep"_s, u"Çağla"_s, u"Öznur"_s, u"Ümit"_s, u"İlker"_s,
                                      u"Şule"_s,   u"Ahmet"_s, u"Irmak"_s, u"Can"_s,  u"Orhan"_s};
        // Renames the DNM1 results of 101–110 in a shuffled order that a plain byte sort would get
        // wrong.
        for (int i = 0; i < shuffled.size(); ++i)
            fx.dm.database().execSql(u"UPDATE QZWSonuc SET OgrAd=:a WHERE OgrNo=:n AND SinavKd='DNM1'"_s,
                                     {{u"a"_s, shuffled[i]}, {u"n"_s, 101 + i}});
        // Drops every result above 110 in all exams, so DNM1 keeps exactly the ten renamed rows.
        fx.dm.database().execSql(u"DELETE FROM QZWSonuc WHERE OgrNo>110"_s, {});
        auto m = fx.menu(u"DNM1"_s);
        m->Siralama()->setCurrentIndex(1);
        const auto rows = lines(fx.press(*m, 3), u"MasterData1"_s);
        QStringList order;
        // Collects the names in row order, so the list mirrors the printed order.
        for (const QStringList& row : rows)
            for (const QString& name : shuffled)
                if (row.join(u' ').contains(name))
                    order << name;
        // The alphabet: A B C Ç D E F G Ğ H I İ J K L M N O Ö P R S Ş T U Ü V Y Z.
        QCOMPARE(order, QStringList({u"Ahmet"_s, u"Can"_s, u"Çağla"_s, u"Irmak"_s, u"İlker"_s, u"Orhan"_s,
                                     u"Öznur"_s, u"Şule"_s, u"Ümit"_s, u"Zeynep"_s}));
    }

    // Built directly rather than through menu(), so no class is selected and each button must stop
    // with its own message.
    void selectionMessagesStopEverything()
    {
        Fixture fx;
        auto m = std::make_unique<dorvika::reports::TRaporlar>(fx.dm, fx.trm);
        m->button(1)->click();
        QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınıf ve Sınav Seçiniz."_s);
        m->button(4)->click();
        QCOMPARE(MessageBox::lastText(), u"Öncelikle Ders ve Sınav Seçiniz."_s);
        m->button(6)->click();
        // The comparison is exact, trailing space included.
        QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınıf "_s);
        m->button(7)->click();
        QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınıf "_s);
        m = fx.menu(u"DNM1"_s);
        // A non-numeric student number must stop the report too.
        m->typeStudentNo(u"12a"_s);
        m->button(1)->click();
        QCOMPARE(MessageBox::lastText(), u"Öğrenci numarası bir sayı olmalıdır."_s);
        // No report may be shown and no template written to RAPOR when a selection message stops a
        // button.
        QVERIFY(fx.recorder.shown.isEmpty());
        QCOMPARE(fx.scalar(u"SELECT COUNT(*) FROM RAPOR"_s).toInt(), 0);
    }

    void karne()
    {
        Fixture fx;
        auto m = fx.menu(u"DNM1"_s);
        m->typeStudentNo(u"105"_s);
        const report::PreparedReport p = fx.press(*m, 1);
        // Student 105 is branch A and booklet A.
        const Result& r = fx.results[4];
        QCOMPARE(lines(p, u"MasterData1"_s).size(), 1);
        const QStringList card = lines(p, u"MasterData1"_s)[0];
        QVERIFY(card.contains(u"QZW ÖĞRENCİ KARNESİ"_s));
        QVERIFY(card.contains(u"DNM1:Deneme Bir"_s));
        QVERIFY(card.contains(u"Ad105 Soyad105"_s));
        QVERIFY(card.contains(u"8/A"_s));
        QVERIFY(card.contains(fmt2(r.puan)));
        QVERIFY(card.contains(QString::number(r.gnl)));
        QVERIFY(card.contains(fmt2(r.tn)));
        QVERIFY(card.contains(r.tCevap));
        // Accepts the ruler either as one text with a CRLF line break or as its first line alone.
        QVERIFY(card.contains(u"0        1         2    2\r\n1234567890123456789012345"_s) ||
                card.contains(u"0        1         2    2"_s));
        // Pressing stores the template in RAPOR under this name, keyed by FLAG.
        QCOMPARE(fx.scalar(u"SELECT AD FROM RAPOR WHERE FLAG='QZWKarne'"_s).toString(),
                 u"ORJ QZW Öğrenci Karnesi"_s);
        QTemporaryDir out;
        const QString text = pdfText(p, out.path(), u"karne"_s);
        QVERIFY2(text.contains(u"QZW ÖĞRENCİ KARNESİ"_s), qPrintable(text.left(400)));
        QVERIFY(text.contains(u"Ad105 Soyad105"_s));
    }

    void allExamsOfAStudentLookUpTheStudentOverTheWholeTable()
    {
        Fixture fx;
        auto m = fx.menu();
        // The branch filter of the menu hides student 101 (branch A) in the student table.
        QVERIFY(m->chooseBranch(u"B"_s));
        QVERIFY(fx.dm.Togrenci.filtered());
        // Saved so the test can check afterwards that the cursor is restored.
        const qint64 rowBefore = fx.dm.Togrenci.rowId();
        m->typeStudentNo(u"101"_s);
        const report::PreparedReport p = fx.press(*m, 2);
        const QStringList header = lines(p, u"GroupHeader1"_s).value(0);
        QVERIFY(header.contains(u"ÖĞRENCİNİN TÜM SINAVLARI"_s));
        QVERIFY2(header.contains(u"Öğrencinin Adı ve Soyadı :Ad101 Soyad101"_s),
                 qPrintable(header.join(u'|')));
        QVERIFY(header.contains(u"Sınıf: 8   Şubesi:A  No: 101"_s));
        const auto exams = lines(p, u"MasterData1"_s);
        // 101 has results in DNM1 and DNM2 only; rows are numbered from 1 and dated as dd.MM.yyyy.
        QCOMPARE(exams.size(), 2);
        QCOMPARE(exams[0].value(0), u"1"_s);
        QCOMPARE(exams[0].value(1), u"20.11.2026"_s);
        QCOMPARE(exams[0].value(2), u"DNM1/Deneme Bir"_s);
        QCOMPARE(exams[1].value(2), u"DNM2/Deneme İki"_s);
        // The photo of 101 is printed, and the filter and row are back afterwards.
        bool photo = false;
        // The page must carry Picture1 with image data taken from the student's JPEG.
        for (const report::PageItem& it : p.pages[0].items)
            photo |= it.objectName == u"Picture1"_s && !it.image.isEmpty();
        QVERIFY(photo);
        // The group footer's chart: one bar per exam, labelled by code, value marks of the score.
        const QStringList chart = chartTexts(p.pages[0]);
        QVERIFY(chart.contains(u"DNM1"_s));
        QVERIFY(chart.contains(u"DNM2"_s));
        // The branch filter, the cursor row and the typed number must all survive the press.
        QVERIFY(fx.dm.Togrenci.filtered());
        QCOMPARE(fx.dm.Togrenci.rowId(), rowBefore);
        QCOMPARE(m->Numara()->currentText(), u"101"_s); // the typed number is still what shows

        // A result whose student is in no row of the student table prints empty student fields,
        // never the previous student's.
        Result ghost = fx.results[0];
        // Student 999 has no row in the student table. The result is inserted as class 7, so class
        // index 6 must be chosen to find it.
        ghost.no = 999;
        fx.insert(u"DNM2"_s, u"Deneme İki"_s, QDate(2026, 12, 4), u"7"_s, ghost);
        m->SinifCombo()->setCurrentIndex(6);
        m->typeStudentNo(u"999"_s);
        const QStringList nobody = lines(fx.press(*m, 2), u"GroupHeader1"_s).value(0);
        QVERIFY2(nobody.contains(u"Öğrencinin Adı ve Soyadı : "_s), qPrintable(nobody.join(u'|')));
        QVERIFY(nobody.contains(u"Sınıf:    Şubesi:  No: "_s));
        // Back to class 8 for the rest of the test.
        m->SinifCombo()->setCurrentIndex(7);

        // Without a student: one page per student of the class, line numbers run on.
        m->typeStudentNo(QString());
        const report::PreparedReport all = fx.press(*m, 2);
        QCOMPARE(all.pages.size(), 20);
        const auto allLines = lines(all, u"MasterData1"_s);
        QCOMPARE(allLines.size(), 22);
        QCOMPARE(allLines.last().value(0), u"22"_s);
        // Index 19 is the last group header, that of student 120.
        QVERIFY(lines(all, u"GroupHeader1"_s)[19].contains(u"Öğrencinin Adı ve Soyadı :Ad120 Soyad120"_s));
        QTemporaryDir out;
        // The single-student report p is exported here, not the all-students one.
        const QString text = pdfText(p, out.path(), u"ogrts"_s);
        QVERIFY(text.contains(u"ÖĞRENCİNİN TÜM SINAVLARI"_s));
        QVERIFY(text.contains(u"DNM1/Deneme Bir"_s));
    }

    void generalListInScoreOrderWithAverages()
    {
        Fixture fx;
        auto m = fx.menu(u"DNM1"_s);
        // Sort index 3; the expected order below is by descending puan.
        m->Siralama()->setCurrentIndex(3);
        const report::PreparedReport p = fx.press(*m, 3);
        const auto rows = lines(p, u"MasterData1"_s);
        QCOMPARE(rows.size(), 20);
        QList<Result> sorted = fx.results;
        // The 103/104 tie has equal puan and gnl, so the per-row checks pass whichever order the
        // report gives them.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Result& a, const Result& b) { return a.puan > b.puan; });
        for (int i = 0; i < rows.size(); ++i) {
            QVERIFY(rows[i].contains(QString::number(sorted[i].puan, 'f', 3)));
            QVERIFY(rows[i].last().startsWith(QString::number(sorted[i].gnl) + u'/')); // ties in either order
        }
        QVERIFY(rows[0].contains(QString::number(sorted[0].puan, 'f', 3)));
        QVERIFY(p.pages[0].texts().contains(u"8 . SINIFLAR "_s));
        QVERIFY(p.pages[0].texts().contains(u"Sınav Adı     : Deneme Bir "_s));
        double avgTn = 0, avgPuan = 0;
        for (const Result& r : fx.results)
            avgTn += r.tn / 20, avgPuan += r.puan / 20;
        const QStringList summary = lines(p, u"ReportSummary1"_s).value(0);
        QVERIFY2(summary.contains(fmt2(avgTn).replace(u'.', u',')), qPrintable(summary.join(u'|')));
        QVERIFY(summary.contains(u"QZWPUAN :"_s + fmt2(avgPuan).replace(u'.', u',')));
        // A branch narrows the list.
        QVERIFY(m->chooseBranch(u"B"_s));
        // Branch B holds students 113–120.
        QCOMPARE(lines(fx.press(*m, 3), u"MasterData1"_s).size(), 8);
        QTemporaryDir out;
        const QString text = pdfText(p, out.path(), u"liste"_s);
        QVERIFY(text.contains(u"QZW DERECE LİSTESİ"_s));
        QVERIFY(text.contains(u"Ad"_s + QString::number(sorted[0].no) + u" Soyad"_s +
                              QString::number(sorted[0].no)));
    }

    void frequencyPerBookletAndQuestion()
    {
        Fixture fx;
        auto m = fx.menu(u"DNM1"_s);
        int steps = 0;
        bool buttonsLive = false;
        // Records every gauge step and whether any of buttons 1–7 is enabled while the frequency
        // table is being rebuilt.
        connect(m->Gauge1(), &QProgressBar::valueChanged, this, [&] {
            ++steps;
            for (int b = 1; b <= 7; ++b)
                buttonsLive |= m->button(b)->isEnabled();
        });
        const report::PreparedReport p = fx.press(*m, 4);
        QVERIFY(steps >= 20);
        QVERIFY(!buttonsLive); // no second press can start while the table is rebuilt
        QVERIFY(!m->Gauge1()->isVisible());
        // After the build the gauge is hidden and the button works again.
        QVERIFY(m->button(4)->isEnabled());
        // Expected counts from the stored answers.
        std::map<std::pair<QString, int>, std::array<int, 7>> want; // right, wrong, A, B, C, D, blank
        for (const Result& r : fx.results) {
            const QString key = r.kt == u"A"_s ? kKeyTA : kKeyTB;
            // Both booklets use ten questions. For B question 10 the key is empty, so the stored
            // 'a' counts as wrong.
            for (int i = 0; i < kKeyTA.size(); ++i) {
                auto& c = want[{r.kt, i + 1}];
                const QString a = i < r.tCevap.size() ? QString(r.tCevap[i]) : QString();
                const QString k = i < key.size() ? QString(key[i]) : QString();
                // A blank or an answer over '*' never equals the key, so it counts as wrong here
                // as well as blank or option.
                ++c[a.compare(k, Qt::CaseInsensitive) == 0 ? 0 : 1];
                const int option = QStringLiteral("ABCD").indexOf(a.toUpper());
                // The isEmpty check is needed because indexOf of an empty string returns 0, which
                // would count it as option A.
                if (!a.isEmpty() && option >= 0)
                    ++c[2 + option];
                if (a.trimmed().isEmpty())
                    ++c[6];
            }
        }
        // Two booklets times ten questions gives twenty rows.
        QCOMPARE(fx.scalar(u"SELECT COUNT(*) FROM QZWFrekans"_s).toInt(), 20);
        QCOMPARE(fx.scalar(u"SELECT MIN(Toplam) FROM QZWFrekans"_s).toInt(), 20);
        QCOMPARE(fx.scalar(u"SELECT DogruCevap FROM QZWFrekans WHERE KT='B' AND SoruNo=10"_s).toString(),
                 QString());
        const auto rows = lines(p, u"MasterData1"_s);
        QCOMPARE(rows.size(), 20);
        int i = 0;
        // Row columns used: 0 question, 2 right, 3 right percentage over 20, 4 wrong, 6 option A,
        // 14 blank.
        for (const auto& [id, c] : want) {
            const QStringList& row = rows[i++];
            QCOMPARE(row[0], QString::number(id.second));
            QCOMPARE(row[2], QString::number(c[0]));
            // Percentages print with two decimals (unformatted they ran to fifteen digits).
            QCOMPARE(row[3], QString::number(c[0] * 100.0 / 20, 'f', 2));
            QCOMPARE(row[4], QString::number(c[1]));
            QCOMPARE(row[6], QString::number(c[2]));
            QCOMPARE(row[14], QString::number(c[6]));
        }
        // Each booklet gets its own page: page 0 is A and page 1 is B.
        QCOMPARE(p.pages.size(), 2); // one booklet per page
        QVERIFY(p.pages[0].texts().contains(u"Türkçe"_s));
        QVERIFY(p.pages[0].texts().contains(u"Kitapçık:A"_s));
        QVERIFY(p.pages[1].texts().contains(u"Kitapçık:B"_s));
        QVERIFY(p.pages[0].texts().contains(u"DNM1 :Nolu  Deneme Bir"_s));
        const QStringList chart = chartTexts(p.pages[0]);
        QVERIFY(chart.contains(u"Dogru Toplamları"_s));
        QVERIFY(chart.contains(u"Yanlış Toplamları"_s));
        // The chart labels include the right count of A question 1.
        QVERIFY(chart.contains(QString::number(want.begin()->second[0]))); // labels are the counts
        // A second press rebuilds from scratch: the same counts.
        const QStringList again = lines(fx.press(*m, 4), u"MasterData1"_s).value(0);
        QCOMPARE(again, rows.value(0));
        QTemporaryDir out;
        const QString text = pdfText(p, out.path(), u"frekans"_s);
        QVERIFY(text.contains(u"Sınav Soru Frekans Analizi"_s));
        QVERIFY(text.contains(u"Kitapçık:A"_s));
    }

    void frequencyOfAnExamWithoutKeyIsEmpty()
    {
        Fixture fx;
        dorvika::reports::MenuSelection s;
        s.examCode = u"DNM1"_s;
        // addExam stores only Türkçe and math keys, so this subject has no key and no rows are
        // written.
        s.subjectIndex = 2; // no science key stored
        dorvika::reports::rebuildFrequency(fx.dm, s);
        QCOMPARE(fx.scalar(u"SELECT COUNT(*) FROM QZWFrekans"_s).toInt(), 0);
    }

    void detailCountsPerQuestion()
    {
        Fixture fx;
        auto m = fx.menu(u"DNM1"_s);
        // Button 5 reports booklet A by default, so the ten odd-numbered students appear in number
        // order.
        const report::PreparedReport p = fx.press(*m, 5);
        QList<Result> a;
        for (const Result& r : fx.results)
            if (r.kt == u"A"_s)
                a.append(r);
        const auto rows = lines(p, u"MasterData1"_s);
        QCOMPARE(rows.size(), a.size());
        QCOMPARE(rows[0][0], u"Ad101 Soyad101"_s);
        QVERIFY(p.pages[0].texts().contains(u"A Kitapçıgı"_s));
        QVERIFY(p.pages[0].texts().contains(u"Türkçe"_s));
        QVERIFY(p.pages[0].size.width() > p.pages[0].size.height()); // landscape
        const QStringList summary = lines(p, u"ReportSummary1"_s).value(0);
        // Script counters: right case-sensitively, blank for ' ' and past the end, "*" wrong when marked.
        for (int q = 0; q < 40; ++q) {
            int d = 0, y = 0, b = 0;
            for (const Result& r : a) {
                const QString ch = q < r.tCevap.size() ? QString(r.tCevap[q]) : QString();
                if (ch.isEmpty() || ch == u" "_s)
                    ++b;
                else if (q < kKeyTA.size() && ch == QString(kKeyTA[q]))
                    ++d;
                else
                    ++y;
            }
            const int at = summary.indexOf(u"D"_s);
            QVERIFY(at >= 0);
            QCOMPARE(summary[at + 1 + q], QString::number(d));
            QCOMPARE(summary[at + 42 + q], QString::number(y));
            QCOMPARE(summary[at + 83 + q], QString::number(b));
            QCOMPARE(summary[summary.size() - 40 + q], QString::number(d * 100.0 / a.size(), 'f', 2));
        }
        QTemporaryDir out;
        const QString text = pdfText(p, out.path(), u"detay"_s);
        QVERIFY(text.contains(u"Deneme Bir"_s));
        QVERIFY(text.contains(u"Ad101 Soyad101"_s));
    }

    void reportsOverNoRowsPrintHeadersAndEmptyAverages()
    {
        Fixture fx;
        // An exam with no results, for checking how empty reports print.
        fx.addExam(u"BOS1"_s, u"Boş Sınav"_s, QDate(2026, 12, 10), u"8"_s);
        auto m = fx.menu(u"BOS1"_s);
        const report::PreparedReport list = fx.press(*m, 3);
        QCOMPARE(list.pages.size(), 1);
        QVERIFY(lines(list, u"MasterData1"_s).isEmpty());
        QVERIFY(list.pages[0].texts().contains(u"QZW DERECE LİSTESİ "_s));
        const QStringList summary = lines(list, u"ReportSummary1"_s).value(0);
        QVERIFY(summary.contains(u"QZWPUAN :"_s));
        // The five net averages stay empty rather than printing zero.
        QCOMPARE(summary.count(QString()), 5); // the five net averages
        // Booklet C has no rows, so the detail percentages must not divide by zero.
        m->Ktur()->setCurrentText(u"C"_s);
        const report::PreparedReport detail = fx.press(*m, 5);
        const QStringList totals = lines(detail, u"ReportSummary1"_s).value(0);
        QCOMPARE(totals.mid(totals.size() - 40), QStringList(40, QString())); // no division by zero
        QVERIFY(detail.pages[0].texts().contains(u"C Kitapçıgı"_s));
        const report::PreparedReport freq = fx.press(*m, 4);
        QVERIFY(lines(freq, u"MasterData1"_s).isEmpty());
    }

    void menuKeepsItsSizeAndTypedTextAddsNoItem()
    {
        Fixture fx;
        auto m = fx.menu(u"DNM1"_s);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        const QSize before = m->size();
        // Showing and hiding the gauge must not resize the menu window.
        fx.press(*m, 4); // the frequency build shows and hides the gauge
        QCoreApplication::processEvents();
        QCOMPARE(m->size(), before);
        // Text typed into the editable class box stays text: no list item with an empty value.
        const int items = m->SinifCombo()->count();
        // Typing and pressing Return in the editable class box must not insert a new list item.
        QTest::keyClicks(m->SinifCombo()->lineEdit(), u"9. sinif"_s);
        QTest::keyClick(m->SinifCombo()->lineEdit(), Qt::Key_Return);
        QCOMPARE(m->SinifCombo()->count(), items);
    }

    void everyBuiltInFitsLongNamesAndLargeValues()
    {
        Fixture fx;
        // The longest texts the tables hold (20 + 20 letters of a name, a 50-letter exam name)
        // and the widest numbers the scoring gives (40 questions a subject, negative nets).
        const QString ad = u"ABDURRAHMAN ÇAĞATAYŞ"_s;
        const QString soyad = u"KARAOSMANOĞLUGİLLERİ"_s;
        const QString sinav = u"KASIM AYI LİSELERE GEÇİŞ ÖĞRETMEN DENEME SINAVI İİ"_s;
        QCOMPARE(ad.size(), 20);
        QCOMPARE(soyad.size(), 20);
        QCOMPARE(sinav.size(), 50);
        db::Database& d = fx.dm.database();
        // Every row of every exam gets the longest names and exam title; the counts check that
        // they fill the columns to their limits.
        d.execSql(u"UPDATE QZWSonuc SET OgrAd=:a, OgrSoyad=:s, Sinavadi=:e"_s,
                  {{u"a"_s, ad}, {u"s"_s, soyad}, {u"e"_s, sinav}});
        d.execSql(u"UPDATE QzwSnv SET SinavAdi=:e"_s, {{u"e"_s, sinav}});
        d.execSql(u"UPDATE Ogrenci SET Ad=:a, Soyad=:s"_s, {{u"a"_s, ad}, {u"s"_s, soyad}});
        QString wide;
        // Builds the SET list for five subject prefixes: odd numbers get negative nets and
        // percentages, even numbers the maximum values.
        for (const char* p : {"T", "M", "F", "S", "ing"})
            wide += u"%1D=40, %1Y=40, %1SS=40, %1N=(CASE WHEN OgrNo % 2 = 1 THEN -13.33 ELSE 40 END), "
                    u"%1Yuzde=(CASE WHEN OgrNo % 2 = 1 THEN -33.33 ELSE 100 END), "_s.arg(QLatin1String(p));
        d.execSql(u"UPDATE QZWSonuc SET "_s + wide +
                      u"TopD=200, TopY=200, TopN=(CASE WHEN OgrNo % 2 = 1 THEN -66.67 ELSE 200 END), "
                      u"QZWPuan=499.999, GnlSira=1234, SubeSira=123"_s,
                  {});
        auto m = fx.menu(u"DNM1"_s);
        QStringList overflows;
        // Presses every button, 1 to 7, and collects every text line that is wider or taller than
        // its box.
        for (int button = 1; button <= 7; ++button) {
            const report::PreparedReport p = fx.press(*m, button);
            for (int pg = 0; pg < p.pages.size(); ++pg) {
                for (const report::PageItem& it : p.pages[pg].items) {
                    if (it.kind != report::PageItem::Kind::Text)
                        continue;
                    // For rotated text the box's height is the reading width, so width and height
                    // swap.
                    const bool sideways = it.rotation == 90 || it.rotation == 270;
                    const double room =
                        (sideways ? it.rect.height() : it.rect.width()) - 2 * report::TextMetrics::kPadding;
                    const double tall =
                        (sideways ? it.rect.width() : it.rect.height()) - 2 * report::TextMetrics::kPadding;
                    for (const QString& line : it.lines) {
                        const double w = report::TextMetrics::textWidth(line, it.font);
                        // A tolerance of 0.05 mm absorbs rounding in the text measurement.
                        if (w > room + 0.05)
                            overflows << u"button %1 %2 '%3': %4 mm in %5 mm"_s.arg(button)
                                             .arg(it.objectName, line)
                                             .arg(w, 0, 'f', 2)
                                             .arg(room, 0, 'f', 2);
                    }
                    // The painter clips half a padding outside the box: centred lines may use the
                    // whole box and that much more, top-aligned ones start one padding down.
                    const double pad = report::TextMetrics::kPadding;
                    const double allowed =
                        it.vAlign == report::VAlign::Center ? tall + 3 * pad : tall + 1.5 * pad;
                    // Height is the line count times the font's line height, compared against the
                    // allowance for the alignment.
                    const double h = it.lines.size() * report::TextMetrics::lineHeight(it.font);
                    if (!it.lines.isEmpty() && h > allowed + 0.01)
                        overflows << u"button %1 %2: %3 lines, %4 mm high in %5 mm"_s.arg(button)
                                         .arg(it.objectName)
                                         .arg(it.lines.size())
                                         .arg(h, 0, 'f', 2)
                                         .arg(allowed, 0, 'f', 2);
                }
            }
        }
        // The same item repeats on every page, so each fault is listed only once.
        overflows.removeDuplicates();
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(u'\n')));
    }

    void everyReportOpensInThePreviewAndTheDesigner()
    {
        Fixture fx;
        auto m = fx.menu(u"DNM1"_s);
        for (int button = 1; button <= 7; ++button) {
            const report::PreparedReport p = fx.press(*m, button);
            // The preview's title (and the PDF's, and the suggested file name) is the
            // template's name from RAPOR, not the report component's.
            const QStringList names = {u"ORJ QZW Öğrenci Karnesi"_s, u"Bir Öğrencinin Tüm Sınavları"_s,
                                       u"ORJ QZW GNL Liste"_s,       u"ORJ QZW Soru Analizi"_s,
                                       u"Detaylı Sınav Analizi"_s,   u"ORJ Sınav Karşılaştırma"_s,
                                       u"ORJ Sınav Karşılaştırma"_s};
            QCOMPARE(p.title, names[button - 1]);
            // Page setup lays the same report out again, here on landscape paper.
            QVERIFY(fx.recorder.reprepare);
            report::Page setup = fx.recorder.lastSetup;
            setup.landscape = !setup.landscape;
            const report::PreparedReport turned = fx.recorder.reprepare(setup);
            QVERIFY(!turned.pages.isEmpty());
            QCOMPARE(turned.pages[0].size, p.pages[0].size.transposed());
            report::ui::PreviewWindow preview(p, nullptr, fx.recorder.reprepare, fx.recorder.lastSetup);
            QAction* pageSetup = nullptr;
            // The page-setup action, looked up by its Turkish label, must exist and be enabled
            // when a reprepare callback is given.
            for (QAction* a : preview.findChildren<QAction*>())
                if (a->text() == u"Sayfa Yapısı"_s)
                    pageSetup = a;
            QVERIFY(pageSetup && pageSetup->isEnabled());
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            preview.goToPage(int(p.pages.size()) - 1);
            QCOMPARE(preview.currentPage(), int(p.pages.size()) - 1);
            // Search must find the first page's first text unless that page has no text.
            QVERIFY(preview.findNext(p.pages[0].texts().value(0)) || p.pages[0].texts().isEmpty());
            preview.close();
        }
        const report::ReportKindTable kinds = dorvika::reports::reportKindTable();
        for (const report::ReportKind& k : kinds.kinds()) {
            report::Report r = dorvika::reports::builtInTemplate(k.reportName);
            const report::Report before = r;
            // Opening and then rejecting the designer must leave the template equal to the copy
            // taken before.
            report::ui::DesignerWindow designer(r);
            designer.show();
            QVERIFY(QTest::qWaitForWindowExposed(&designer));
            designer.reject();
            QCOMPARE(r, before);
        }
    }

    void examAndClassComparisons()
    {
        Fixture fx;
        auto m = fx.menu();
        // With no exam chosen, button 6 compares class 8's exams. YDN1 is class 7, so only DNM1
        // and DNM2 remain, and DNM1's average net is over all twenty.
        const report::PreparedReport six = fx.press(*m, 6);
        const auto rows = lines(six, u"MasterData1"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][0], u"1"_s);
        QCOMPARE(rows[0][2], u"DNM1/Deneme Bir"_s);
        QCOMPARE(rows[1][2], u"DNM2/Deneme İki"_s);
        double avgTn = 0;
        for (const Result& r : fx.results)
            avgTn += r.tn / 20;
        QVERIFY(rows[0].contains(fmt2(avgTn)));
        QVERIFY(six.pages[0].texts().contains(u"8. Sınıf Sınav Karşılaştırmaları "_s));

        // With DNM1 chosen, button 7 gives one row per branch, with counts of 12 for A and 8 for
        // B.
        QVERIFY(m->chooseExam(u"DNM1"_s));
        const report::PreparedReport seven = fx.press(*m, 7);
        const auto branches = lines(seven, u"MasterData1"_s);
        QCOMPARE(branches.size(), 2);
        QCOMPARE(branches[0][0], u"12"_s);
        QCOMPARE(branches[0][1], u"8/A"_s);
        QCOMPARE(branches[1][0], u"8"_s);
        QCOMPARE(branches[1][1], u"8/B"_s);
        QTemporaryDir out;
        QString text = pdfText(six, out.path(), u"karsilastirma"_s);
        QVERIFY(text.contains(u"8. Sınıf Sınav Karşılaştırmaları"_s));
        QVERIFY(text.contains(u"DNM1/Deneme Bir"_s));
        text = pdfText(seven, out.path(), u"sube"_s);
        QVERIFY(text.contains(u"Sınıf/Şube"_s));
        QVERIFY(text.contains(u"8/A"_s));
    }
};

// QTEST_MAIN supplies main and the application object that the windows and widgets need.
QTEST_MAIN(TestDorvikaReports)
#include "TestDorvikaReports.moc"
