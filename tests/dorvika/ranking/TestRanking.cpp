#include "data/Field.h"
#include "dorvika/TDM.h"
#include "dorvika/TempDorvika.h"
#include "dorvika/ranking/Ranking.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Case
{
    QString sube;
    std::optional<double> score;
    int overall;
    int branch;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Case>)

class TestRanking final : public QObject
{
    Q_OBJECT

private slots:
    void rankRows_data();
    void rankRows();
    void examRowsRankedInTheTable();
    void examWithoutRowsWritesNothing();
    void rankingTwiceGivesTheSameRanks();
};

void TestRanking::rankRows_data()
{
    QTest::addColumn<std::vector<Case>>("rows");
    QTest::newRow("ties share a rank, one branch") << std::vector<Case>{
        {u"A"_s, 480, 1, 1}, {u"A"_s, 450, 2, 2}, {u"A"_s, 450, 2, 2}, {u"A"_s, 400, 4, 4}};
    QTest::newRow("two branches") << std::vector<Case>{
        {u"A"_s, 400, 2, 1}, {u"A"_s, 300, 3, 2}, {u"B"_s, 500, 1, 1}};
    QTest::newRow("first of a branch equals the last of the one before") << std::vector<Case>{
        {u"B"_s, 300, 2, 2}, {u"B"_s, 400, 1, 1}, {u"A"_s, 300, 2, 1}, {u"A"_s, 200, 4, 2}};
    QTest::newRow("one row") << std::vector<Case>{{u"C"_s, 250, 1, 1}};
    QTest::newRow("scores equal at 15 digits tie")
        << std::vector<Case>{{u"A"_s, 0.1 + 0.2, 1, 1}, {u"A"_s, 0.3, 1, 1}, {u"A"_s, 0.2, 3, 3}};
    QTest::newRow("unscored rows rank last together") << std::vector<Case>{
        {u"A"_s, std::nullopt, 3, 2}, {u"A"_s, 10, 1, 1}, {u"B"_s, 5, 2, 1}, {u"B"_s, std::nullopt, 3, 2}};
    QTest::newRow("branch letters are case-sensitive texts")
        << std::vector<Case>{{u"a"_s, 100, 2, 1}, {u"A"_s, 200, 1, 1}};
    QTest::newRow("empty branch text is a branch")
        << std::vector<Case>{{QString(), 100, 2, 2}, {QString(), 150, 1, 1}, {u"A"_s, 90, 3, 1}};
    QTest::newRow("negative and zero scores")
        << std::vector<Case>{{u"A"_s, -5, 3, 3}, {u"A"_s, 0, 1, 1}, {u"A"_s, 0, 1, 1}};
}

void TestRanking::rankRows()
{
    QFETCH(std::vector<Case>, rows);
    std::vector<dorvika::RankedRow> in;
    qint64 ref = 1;
    for (const Case& c : rows)
        in.push_back({ref++, c.sube, c.score});
    dorvika::rankRows(in);
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(in[i].ref, qint64(i + 1));
        QCOMPARE(in[i].overall, rows[i].overall);
        QCOMPARE(in[i].branch, rows[i].branch);
    }
}

namespace {

struct Fixture : testsupport::TempDorvika
{
    void addResult(const QString& exam, const QString& sinif, const QString& sube, int ogrNo, double score)
    {
        db::Table& t = dm.TQZWSonuc;
        t.append();
        t.field(u"SinavKd").setString(exam);
        t.field(u"Sinif").setString(sinif);
        t.field(u"Sube").setString(sube);
        t.field(u"OgrNo").setInt(ogrNo);
        t.field(u"QZWPuan").setFloat(score);
        t.post();
    }

    /// (GnlSira, SubeSira) of a student's row of an exam, read straight from the file.
    std::pair<QVariant, QVariant> ranks(const QString& exam, int ogrNo)
    {
        db::Query q(dm.database());
        q.setSql(u"SELECT GnlSira, SubeSira FROM QZWSonuc WHERE SinavKd = :e AND OgrNo = :n"_s);
        q.setParam(u"e"_s, exam);
        q.setParam(u"n"_s, ogrNo);
        q.open();
        if (q.recordCount() != 1)
            return {};
        return {q.valueAt(0, 0), q.valueAt(0, 1)};
    }
};

} // namespace

void TestRanking::examRowsRankedInTheTable()
{
    Fixture f;
    // Two classes share the branch letter "A": they rank together in that branch.
    f.addResult(u"D1"_s, u"8"_s, u"A"_s, 1, 400);
    f.addResult(u"D1"_s, u"8"_s, u"A"_s, 2, 300);
    f.addResult(u"D1"_s, u"8"_s, u"B"_s, 3, 500);
    f.addResult(u"D1"_s, u"7"_s, u"A"_s, 4, 350);
    f.addResult(u"D2"_s, u"8"_s, u"A"_s, 5, 999);
    // A filter on class and branch from the reading window is replaced by the exam alone.
    f.dm.TQZWSonuc.setFilter(u"Sinif ='8' And Sube ='A'"_s);
    f.dm.TQZWSonuc.setFiltered(true);

    dorvika::rankExamResults(f.dm.TQZWSonuc, u"D1"_s);

    QCOMPARE(f.ranks(u"D1"_s, 3), std::make_pair(QVariant(1), QVariant(1)));
    QCOMPARE(f.ranks(u"D1"_s, 1), std::make_pair(QVariant(2), QVariant(1)));
    QCOMPARE(f.ranks(u"D1"_s, 4), std::make_pair(QVariant(3), QVariant(2)));
    QCOMPARE(f.ranks(u"D1"_s, 2), std::make_pair(QVariant(4), QVariant(3)));
    // Another exam's rows are left alone.
    const auto other = f.ranks(u"D2"_s, 5);
    QVERIFY(other.first.isNull() && other.second.isNull());

    // The table is left on the exam, ordered by ascending score, and shows the new ranks.
    db::Table& t = f.dm.TQZWSonuc;
    QCOMPARE(t.recordCount(), 4);
    QCOMPARE(t.indexName(), u"QZWPuan"_s);
    t.first();
    QCOMPARE(t.field(u"OgrNo").asInt(), 2);
    QCOMPARE(t.field(u"GnlSira").asInt(), 4);
    t.last();
    QCOMPARE(t.field(u"OgrNo").asInt(), 3);
    QCOMPARE(t.field(u"GnlSira").asInt(), 1);
}

void TestRanking::examWithoutRowsWritesNothing()
{
    Fixture f;
    f.addResult(u"D1"_s, u"8"_s, u"A"_s, 1, 400);
    dorvika::rankExamResults(f.dm.TQZWSonuc, QString());
    QCOMPARE(f.dm.TQZWSonuc.recordCount(), 0);
    QVERIFY(f.ranks(u"D1"_s, 1).first.isNull());
    // An exam code with a quote is a literal, not filter syntax.
    dorvika::rankExamResults(f.dm.TQZWSonuc, u"X' Or SinavKd <> '"_s);
    QCOMPARE(f.dm.TQZWSonuc.recordCount(), 0);
    QVERIFY(f.ranks(u"D1"_s, 1).first.isNull());
    QCOMPARE(dorvika::rankingDoneMessage(), u"Sınav Tamamlandı RAPORLAR Bölümünden Çıktılarınızı Alabilirsiniz."_s);
}

void TestRanking::rankingTwiceGivesTheSameRanks()
{
    Fixture f;
    f.addResult(u"D1"_s, u"8"_s, u"A"_s, 1, 480);
    f.addResult(u"D1"_s, u"8"_s, u"A"_s, 2, 450);
    f.addResult(u"D1"_s, u"8"_s, u"A"_s, 3, 450);
    f.addResult(u"D1"_s, u"8"_s, u"A"_s, 4, 400);
    for (int pass = 0; pass < 2; ++pass) {
        dorvika::rankExamResults(f.dm.TQZWSonuc, u"D1"_s);
        QCOMPARE(f.ranks(u"D1"_s, 1), std::make_pair(QVariant(1), QVariant(1)));
        QCOMPARE(f.ranks(u"D1"_s, 2), std::make_pair(QVariant(2), QVariant(2)));
        QCOMPARE(f.ranks(u"D1"_s, 3), std::make_pair(QVariant(2), QVariant(2)));
        QCOMPARE(f.ranks(u"D1"_s, 4), std::make_pair(QVariant(4), QVariant(4)));
    }
}

QTEST_GUILESS_MAIN(TestRanking)
#include "TestRanking.moc"
