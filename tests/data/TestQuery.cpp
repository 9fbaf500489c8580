/*
 * Exercises Query as a read-only snapshot over SQL with named parameters: open runs the statement
 * and keeps its rows until closed and opened again, while execSql runs a changing statement and
 * returns the affected row count. SetUp adds rows a to e with Sinif 8,7,8,7,8, Sube B,A,A,A and
 * empty, No 1 to 5 and Puan 50 to 90. Persistent fields rename, label and order result columns; a
 * missing column or parameter makes open throw core::Error.
 */
#include "DataTestSupport.h"

#include "core/Error.h"
#include "data/CommonTables.h"
#include "data/Query.h"

using namespace Qt::StringLiterals;
using namespace datatest;

class QueryTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        addPerson(u"a"_s, u"8"_s, u"B"_s, 1, 50);
        addPerson(u"b"_s, u"7"_s, u"A"_s, 2, 60);
        addPerson(u"c"_s, u"8"_s, u"A"_s, 3, 70);
        addPerson(u"d"_s, u"7"_s, u"A"_s, 4, 80);
        addPerson(u"e"_s, u"8"_s, u""_s, 5, 90);
    }
};

TEST_F(QueryTest, SnapshotWithTypedParametersAndWalk)
{
    db::Query q(m_db, u"Query1"_s);
    q.sql().clear();
    q.sql() << u"Select Ad, No from People"_s << u"Where Sinif = :Sinif and Puan > :min"_s
            << u"Order By No"_s;
    // Parameter names match whatever their case or leading colon: "sinif" binds :Sinif and ":MIN"
    // binds :min.
    q.setParam(u"sinif"_s, u"8"_s);
    q.setParam(u":MIN"_s, 55.0);
    q.open();
    // Sinif 8 gives a, c and e; Puan > 55 drops a (50), leaving c (70) and e (90), ordered by No 3
    // then 5.
    ASSERT_EQ(q.recordCount(), 2);
    QStringList seen;
    for (q.first(); !q.eof(); q.next())
        seen << q.field(u"ad"_s).asString();
    EXPECT_EQ(seen, (QStringList{u"c"_s, u"e"_s}));
    // A snapshot: later writes do not show until it is opened again.
    m_db.execSql(u"DELETE FROM People"_s);
    EXPECT_EQ(q.recordCount(), 2);
    q.first();
    EXPECT_EQ(q.field(u"No"_s).asInt(), 3);
    EXPECT_THROW(q.field(u"No"_s).setInt(1), core::Error); // read-only
    q.close();
    // Reopening reruns the SQL against the now empty table.
    q.open();
    EXPECT_EQ(q.recordCount(), 0);
}

TEST_F(QueryTest, MissingParameterThrows)
{
    db::Query q(m_db);
    q.setSql(u"SELECT * FROM People WHERE No = :no"_s);
    EXPECT_THROW(q.open(), core::Error);
    EXPECT_FALSE(q.isOpen());
}

TEST_F(QueryTest, DistinctWithoutOrderGetsAStableOrder)
{
    db::Query q(m_db, u"QSube"_s);
    q.setSql(u"Select distinct(Sinif),Sube  from People Where Sube<>''"_s);
    // Sube is listed first although the SQL selects Sinif first, so field(0) is Sube.
    q.setPersistentFields(
        {db::stringField(u"Sube"_s, 10, u"Şube"_s, true), db::stringField(u"Sinif"_s, 10, u"Sınıf"_s, true)});
    q.open();
    QStringList pairs;
    for (q.first(); !q.eof(); q.next())
        pairs << q.field(u"Sinif"_s).asString() + q.field(u"Sube"_s).asString();
    // Non-empty Sube gives pairs (8,B), (7,A), (8,A); the appended ORDER BY 1, 2 sorts by SQL
    // column position, Sinif then Sube, giving 7A, 8A, 8B.
    EXPECT_EQ(pairs, (QStringList{u"7A"_s, u"8A"_s, u"8B"_s}));
    // Persistent fields give names, labels and order.
    EXPECT_EQ(q.field(0).name(), u"Sube"_s);
    EXPECT_EQ(q.field(0).displayLabel(), u"Şube"_s);
    EXPECT_TRUE(q.effectiveSql().endsWith(u"ORDER BY 1, 2"_s));
}

TEST_F(QueryTest, PersistentFieldWithoutAColumnFails)
{
    db::Query q(m_db);
    q.setSql(u"SELECT Ad FROM People"_s);
    q.setPersistentFields({db::stringField(u"Ad"_s, 20), db::stringField(u"Soyad"_s, 20)});
    try {
        q.open();
        FAIL();
    } catch (const core::Error& e) {
        // The error names the persistent field that has no column.
        EXPECT_TRUE(e.message().contains(u"Soyad"_s));
    }
}

TEST_F(QueryTest, ColumnsAreTypedByTheirDeclaration)
{
    m_db.execSql(u"UPDATE People SET Tarih = '2024-05-06' WHERE No = 1"_s);
    db::Query q(m_db);
    q.setSql(u"SELECT Tarih, No, Puan, Ad, Avg(Puan), Count(*)as Say FROM People WHERE No = 1"_s);
    q.open();
    EXPECT_EQ(q.field(u"Tarih"_s).type(), db::FType::Date);
    // Tarih, stored as ISO text, comes back as a QDate through its declared type.
    EXPECT_EQ(q.field(u"Tarih"_s).value(), QVariant(QDate(2024, 5, 6)));
    EXPECT_EQ(q.field(u"No"_s).type(), db::FType::Integer);
    EXPECT_EQ(q.field(u"Puan"_s).type(), db::FType::Float);
    EXPECT_EQ(q.field(u"Ad"_s).type(), db::FType::String);
    // An unaliased expression column is named by its text; only row a, Puan 50, has No 1.
    EXPECT_EQ(q.field(u"Avg(Puan)"_s).asFloat(), 50.0);
    EXPECT_EQ(q.field(u"Say"_s).asInt(), 1);
}

TEST_F(QueryTest, ExecSqlReturnsAffectedRowsAndTheTableSeesThemAfterRefresh)
{
    auto t = openPeople();
    db::Query q(m_db);
    q.setSql(u"DELETE FROM People WHERE Sinif = :s"_s);
    q.setParam(u"s"_s, u"7"_s);
    EXPECT_EQ(q.execSql(), 2);
    // Sinif 7 deleted b and d, but the table keeps its loaded rows until refresh.
    EXPECT_EQ(t->recordCount(), 5);
    t->refresh();
    EXPECT_EQ(t->recordCount(), 3);
}

TEST_F(QueryTest, ParameterValueIsNeverSql)
{
    db::Query q(m_db);
    q.setSql(u"SELECT * FROM People WHERE Ad = :ad"_s);
    q.setParam(u"ad"_s, u"x' OR '1'='1"_s);
    q.open();
    // The value is bound as a literal name that no row has, so nothing matches.
    EXPECT_EQ(q.recordCount(), 0);
}
