/*
 * Checks the report statement builders: the SQL text and the parameter names they bind for each
 * mix of class, branch and book, the sort clauses, and the parsing of student numbers.
 * statements_data supplies one row per case, and statements fetches it, calls the matching builder
 * and compares. The last two tests open a database in a temporary directory, insert results by SQL
 * and run buildFrequency and the comparison statement against them, checking the stored counts and
 * grouped values.
 */
#include "telmarin/reports/FrequencyBuild.h"
#include "telmarin/reports/ReportStatements.h"

#include "telmarin/TelmarinTables.h"
#include "data/CommonTables.h"
#include "data/Database.h"
#include "data/Query.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using telmarin::ReportPickers;


class TestReportStatements final : public QObject
{
    Q_OBJECT

private slots:
    void statements_data();
    void statements();
    void sortClauses();
    void studentNumbers();
    void frequencyCountsEveryQuestionOfTheKey();
    void groupedComparisonOnePerBook();
};

void TestReportStatements::statements_data()
{
    // which names the builder to call; a classValue of "0" stands for all classes and drops the
    // class condition, and an empty branch drops the Sube condition.
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("classValue");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("bound");
    QTest::newRow("list, class and branch")
        << u"list"_s << u"5"_s << u"A"_s
        << u"Select * from KitapSonuc Where (Urun_Ad=:urun) And (Sinif =:sinif) And (Sube =:sube) Order By Puan Desc"_s
        << QStringList{u"sinif"_s, u"sube"_s, u"urun"_s};
    QTest::newRow("list, all classes: no class condition")
        << u"list"_s << u"0"_s << QString() << u"Select * from KitapSonuc Where (Urun_Ad=:urun) Order By Puan Desc"_s
        << QStringList{u"urun"_s};
    QTest::newRow("student detail")
        << u"student"_s << u"5"_s << QString()
        << u"Select * from KitapSonuc Where (Urun_Ad=:urun) And (Sinif =:sinif) And (OgrNo =:ogrno) Order By Puan Desc"_s
        << QStringList{u"ogrno"_s, u"sinif"_s, u"urun"_s};
    // The comparison always starts from "(1=1)" so class and branch conditions can be added with
    // And, as the next row shows.
    QTest::newRow("comparison, all classes")
        << u"compare"_s << u"0"_s << QString()
        << u"Select Urun_Ad,SinavTar,Max(SinavTar) SonSinavTar,Avg(SS)SoruSay,Avg(D)Dogru,Avg(Y)Yanlis,Avg(N)Net,Avg(Puan)Puan "
           u"from KitapSonuc Where (1=1) Group By Urun_Ad Order By Urun_Ad COLLATE TURKISH"_s
        << QStringList();
    QTest::newRow("comparison, class and branch")
        << u"compare"_s << u"7"_s << u"B"_s
        << u"Select Urun_Ad,SinavTar,Max(SinavTar) SonSinavTar,Avg(SS)SoruSay,Avg(D)Dogru,Avg(Y)Yanlis,Avg(N)Net,Avg(Puan)Puan "
           u"from KitapSonuc Where (1=1) And (Sinif =:sinif) And (Sube =:sube) Group By Urun_Ad Order By Urun_Ad COLLATE TURKISH"_s
        << QStringList{u"sinif"_s, u"sube"_s};
    QTest::newRow("frequency source, all classes")
        << u"frequency"_s << u"0"_s << QString() << u"Select * From KitapSonuc Where (Urun_Ad=:urun) Order By REF"_s
        << QStringList{u"urun"_s};
}

void TestReportStatements::statements()
{
    QFETCH(QString, which);
    QFETCH(QString, classValue);
    QFETCH(QString, branch);
    QFETCH(QString, sql);
    QFETCH(QStringList, bound);
    ReportPickers p;
    p.classValue = classValue;
    p.branch = branch;
    // A title with an apostrophe would break the statement's quoting if it were written into the
    // SQL text.
    p.bookTitle = u"D'ARTAGNAN"_s;
    // Any name other than list, student or compare falls through to the frequency source
    // statement.
    const telmarin::ReportStatement s = which == u"list"_s      ? telmarin::bookResultsStatement(p)
                                        : which == u"student"_s ? telmarin::studentBookStatement(p, 12)
                                        : which == u"compare"_s ? telmarin::bookComparisonStatement(p)
                                                                : telmarin::frequencySourceStatement(p);
    QCOMPARE(s.sql, sql);
    QCOMPARE(s.params.keys(), bound);
    if (s.params.contains(u"urun"_s))
        QCOMPARE(s.params.value(u"urun"_s).toString(), u"D'ARTAGNAN"_s); // bound, never spliced
}

void TestReportStatements::sortClauses()
{
    QCOMPARE(telmarin::sortClause(0), u" Order By OgrNo"_s);
    // Names in the Turkish alphabet's order (the database's collation of that name).
    QCOMPARE(telmarin::sortClause(1), u" Order By ad COLLATE TURKISH"_s);
    QCOMPARE(telmarin::sortClause(2), u" Order By Soyad COLLATE TURKISH"_s);
    QCOMPARE(telmarin::sortClause(3), u" Order By N Desc"_s);
    QCOMPARE(telmarin::sortClause(5), u" Order By Yuzde Desc"_s);
    QCOMPARE(telmarin::sortClause(6), u" Order By Puan Desc"_s); // outside the list: the first choice
    QCOMPARE(telmarin::studentAllBooksStatement(7).sql,
             u"Select * from KitapSonuc Where (OgrNo =:ogrno) Order By SinavTar"_s);
}

void TestReportStatements::studentNumbers()
{
    // Surrounding spaces are accepted; trailing letters and an empty string give no number.
    QCOMPARE(telmarin::studentNumber(u"123"_s), std::optional<int>(123));
    QCOMPARE(telmarin::studentNumber(u" 45 "_s), std::optional<int>(45));
    QCOMPARE(telmarin::studentNumber(u"12a"_s), std::nullopt);
    QCOMPARE(telmarin::studentNumber(QString()), std::nullopt);
}

void TestReportStatements::frequencyCountsEveryQuestionOfTheKey()
{
    QTemporaryDir dir;
    db::Database database;
    // Only the two tables that buildFrequency reads and writes are created.
    database.open(dir.path(), u"t.db"_s, {telmarin::tables::kitapSonuc(), db::tables::frekans(u"Frekans"_s, true)});
    // Key of five questions, question 3 cancelled ("*"): SS is 4, yet question 5 is counted.
    const auto add = [&](const char* kt, const char* answer, const char* key, const char* sinif) {
        database.execSql(u"INSERT INTO KitapSonuc (Urun_Ad, KT, Cevap, DCevap, Sinif, SS) VALUES ('KİTAP', :kt, :c, "
                         u":k, :s, 4)"_s,
                         {{u"kt"_s, QString::fromLatin1(kt)},
                          {u"c"_s, QString::fromLatin1(answer)},
                          {u"k"_s, QString::fromLatin1(key)},
                          {u"s"_s, QString::fromLatin1(sinif)}});
    };
    add("A", "AbC E", "AB*DE", "5"); // letters compare without regard to case
    add("B", "ED* c", "EDADC", "5"); // booklet B, its own key
    add("A", "A", "AB*DE", "6");     // another class: left out when class 5 is asked for
    ReportPickers p;
    p.bookTitle = u"KİTAP"_s;
    p.classValue = u"5"_s;
    // The return value is the number of results counted: the two class-5 rows.
    QCOMPARE(telmarin::buildFrequency(database, p), 2);
    db::Query f(database);
    f.setSql(u"SELECT SoruNo, KT, DogruCevap, DogruToplam, YanlisToplam, AToplam, BToplam, Ctoplam, DToplam, EToplam, "
             u"Toplam FROM Frekans ORDER BY SoruNo"_s);
    f.open();
    QCOMPARE(f.recordCount(), 5);
    // Hand count, question by question (answers upper-cased, blank and "*" wrong and in no column):
    //   1: A/A right, E/E right              -> D2 Y0, A1 E1
    //   2: b/B right, D/D right              -> D2 Y0, B1 D1
    //   3: C/* wrong, * / A wrong            -> D0 Y2, C1
    //   4: blank/D wrong, blank/D wrong      -> D0 Y2
    //   5: E/E right, c/C right              -> D2 Y0, E1 C1
    const int expected[5][9] = {{1, 2, 0, 1, 0, 0, 0, 1, 2}, {2, 2, 0, 0, 1, 0, 1, 0, 2}, {3, 0, 2, 0, 0, 1, 0, 0, 2},
                                {4, 0, 2, 0, 0, 0, 0, 0, 2}, {5, 2, 0, 0, 0, 1, 0, 1, 2}};
    for (int r = 0; r < 5; ++r) {
        // Maps each expected entry to a selected column: SoruNo, then DogruToplam through Toplam.
        // KT and DogruCevap are checked separately; for question 3 this expects 0 right, 2 wrong,
        // a C count of 1 and a total of 2.
        const int columns[9] = {0, 3, 4, 5, 6, 7, 8, 9, 10};
        for (int c = 0; c < 9; ++c)
            QCOMPARE(f.valueAt(r, columns[c]).toInt(), expected[r][c]);
        QCOMPARE(f.valueAt(r, 1).toString(), u"A"_s); // the first result's booklet
    }
    // Question 3's correct answer is taken from booklet A's key, where it is cancelled.
    QCOMPARE(f.valueAt(2, 2).toString(), u"*"_s);
    // All classes: the third result counts too.
    p.classValue = u"0"_s;
    // With class "0" the class-6 row is read as well, giving 3.
    QCOMPARE(telmarin::buildFrequency(database, p), 3);
}

void TestReportStatements::groupedComparisonOnePerBook()
{
    QTemporaryDir dir;
    db::Database database;
    database.open(dir.path(), u"t.db"_s, {telmarin::tables::kitapSonuc()});
    database.execSql(u"INSERT INTO KitapSonuc (Urun_Ad, SinavTar, Sinif, SS, D, Y, N, Puan) VALUES "
                     u"('ZEYTİN', '2026-03-01', '5', 20, 10, 10, 7.5, 50),"
                     u"('ZEYTİN', '2026-03-09', '5', 20, 20, 0, 20, 100),"
                     u"('ARI', '2026-02-01', '5', 10, 5, 5, 3.75, 50)"_s);
    // Empty pickers give the all-classes form with no parameters, so the query needs no binding.
    const auto s = telmarin::bookComparisonStatement({});
    db::Query q(database);
    q.setSql(s.sql);
    q.open();
    // Three rows group into two books, and the Turkish collation orders ARI before ZEYTİN.
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.valueAt(0, 0).toString(), u"ARI"_s);
    QCOMPARE(q.valueAt(1, 0).toString(), u"ZEYTİN"_s);
    QCOMPARE(q.valueAt(1, 1).toString(), u"2026-03-09"_s); // the latest exam of the book
    // The two ZEYTİN scores average to (50 + 100) / 2 = 75.
    QCOMPARE(q.valueAt(1, q.fieldIndex(u"Puan"_s)).toDouble(), 75.0);
}

QTEST_GUILESS_MAIN(TestReportStatements)
#include "TestReportStatements.moc"
