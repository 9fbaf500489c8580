/*
 * Tests Table, a cursor over People (or a table built inline from a TableDef) with index orders,
 * filters, locate and a Browse, Edit and Insert state machine. Moving, locating or changing the
 * filter decides a pending edit first: a modified buffer is posted and an untouched insert is
 * cancelled. Counter tallies the scrolled, reset and stateChanged signals to check how often each
 * is emitted. fillFive inserts e, d, c, b, a, so natural order is insertion order, while the index
 * tests trace the orders No, Puan and Sinif;No give. Later tests delete rows and post again to
 * check that edits reach the row now shown.
 */
#include "DataTestSupport.h"

#include "core/Error.h"
#include "data/Query.h"

using namespace Qt::StringLiterals;
using namespace datatest;

namespace {

// Walks from first to eof, so the cursor ends past the last visible row.
QStringList names(db::Table& t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field(u"Ad"_s).asString();
    return out;
}

// Counts emissions without needing an event loop.
struct Counter
{
    int scrolled = 0, reset = 0, state = 0;
    Counter(db::Table& t)
    {
        // The connections are direct within one thread, so counts are current right after each
        // call.
        QObject::connect(&t, &db::Dataset::scrolled, [this] { ++scrolled; });
        QObject::connect(&t, &db::Dataset::reset, [this] { ++reset; });
        QObject::connect(&t, &db::Dataset::stateChanged, [this] { ++state; });
    }
};

} // namespace

class TableTest : public DbFixture
{
protected:
    // Rows in order e, d, c, b, a: No 50,40,30,20,10, Puan 70,90,70,80,60, Sinif 8,8,7,8,7, Sube
    // A,B,A,A,B.
    void fillFive()
    {
        addPerson(u"e"_s, u"8"_s, u"A"_s, 50, 70);
        addPerson(u"d"_s, u"8"_s, u"B"_s, 40, 90);
        addPerson(u"c"_s, u"7"_s, u"A"_s, 30, 70);
        addPerson(u"b"_s, u"8"_s, u"A"_s, 20, 80);
        addPerson(u"a"_s, u"7"_s, u"B"_s, 10, 60);
    }
};

// ---- navigation ------------------------------------------------------------------------------

TEST_F(TableTest, EofBofFollowTheDatasetRules)
{
    auto t = openPeople();
    // An empty open table is both at eof and bof, with recNo 0.
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recNo(), 0);
    fillFive();
    t->refresh();
    t->first();
    EXPECT_FALSE(t->eof());
    EXPECT_FALSE(t->bof());
    t->last();
    EXPECT_FALSE(t->eof());
    EXPECT_EQ(t->recNo(), 5);
    t->next();
    EXPECT_TRUE(t->eof());
    // Moving past either end sets the flag but keeps the cursor on the edge row.
    EXPECT_EQ(t->recNo(), 5); // stays on the last row
    t->first();
    t->prior();
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recNo(), 1);

    QStringList back;
    for (t->last(); !t->bof(); t->prior())
        back << t->field(u"Ad"_s).asString();
    // Walking back from last reverses insertion order e..a.
    EXPECT_EQ(back, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
}

TEST_F(TableTest, IndexOrderWithRowidTieBreakAndSwitchKeepsTheRecord)
{
    fillFive();
    auto t = openPeople();
    t->setIndexName(u"IDXPuan"_s);
    EXPECT_EQ(names(*t),
              (QStringList{u"a"_s, u"e"_s, u"c"_s, u"b"_s, u"d"_s})); // 70s tie: e before c (rowid)
    ASSERT_TRUE(t->locate(u"Ad"_s, {u"c"_s}));
    t->setIndexName(u"idxno"_s); // per-table name, any case
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"c"_s);
    // By No, a10 b20 c30 d40 e50, so c moves to position 3 without moving off the record.
    EXPECT_EQ(t->recNo(), 3);
    t->setIndexFieldNames(u"Sinif;No"_s);
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"c"_s);
    // By Sinif then No: a and c in class 7, then b, d, e; c is second.
    EXPECT_EQ(t->recNo(), 2);
    EXPECT_EQ(names(*t), (QStringList{u"a"_s, u"c"_s, u"b"_s, u"d"_s, u"e"_s}));
    t->setIndexName({});
    // An empty index name returns to insertion order.
    EXPECT_EQ(names(*t), (QStringList{u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s}));
    EXPECT_THROW(t->setIndexName(u"IDXYOK"_s), core::Error);
    EXPECT_THROW(t->setIndexFieldNames(u"Yok"_s), core::Error);
}

TEST_F(TableTest, NameOrderFollowsTheTurkishAlphabet)
{
    for (const QString& ad :
         {u"Zeynep"_s, u"Çağrı"_s, u"Deniz"_s, u"Can"_s, u"İnci"_s, u"Ilgaz"_s, u"Şule"_s, u"Sena"_s})
        addPerson(ad, u"8"_s, u"A"_s, 1);
    auto t = openPeople();
    t->setIndexName(u"IDXAD"_s);
    EXPECT_EQ(names(*t), (QStringList{u"Can"_s, u"Çağrı"_s, u"Deniz"_s, u"Ilgaz"_s, u"İnci"_s, u"Sena"_s,
                                      u"Şule"_s, u"Zeynep"_s}));
    // Searching stays exact whatever the order.
    EXPECT_TRUE(t->locate(u"Ad"_s, {u"Şule"_s}));
    EXPECT_FALSE(t->locate(u"Ad"_s, {u"şule"_s}));
}

// ---- filter ------------------------------------------------------------------------------------

TEST_F(TableTest, FilterChangeGoesToTheFirstPassingRowAndScrollsOnce)
{
    fillFive();
    auto t = openPeople();
    t->last();
    // The filter text is stored but not applied while filtering is off.
    t->setFilter(u"Sinif ='8'"_s); // not filtered yet: nothing changes
    EXPECT_EQ(t->recordCount(), 5);
    EXPECT_EQ(t->recNo(), 5);
    Counter c(*t);
    t->setFiltered(true);
    // Turning filtering on emits one reset and one scroll and goes to the first passing row.
    EXPECT_EQ(c.scrolled, 1);
    EXPECT_EQ(c.reset, 1);
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"e"_s);
    t->last();
    t->setFilter(u"Sinif ='8' And Sube ='A'"_s);
    // last() scrolled once and the filter change once more, so 3. Sinif 8 and Sube A leaves e and
    // b.
    EXPECT_EQ(c.scrolled, 3);
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_EQ(t->recordCount(), 2);
    EXPECT_FALSE(t->isEmpty());
    t->setFilter(u"Sinif ='6'"_s);
    EXPECT_TRUE(t->isEmpty());
    EXPECT_TRUE(t->eof());
    // With no current row, fields read as empty strings.
    EXPECT_EQ(t->field(u"Ad"_s).asString(), QString());
}

// ---- locate ------------------------------------------------------------------------------------

struct LocateCase
{
    const char* name;
    QString filter;
    QString fields;
    QVariantList values;
    bool found;
    QString ad; // current row afterwards
};

class TableLocate : public TableTest, public ::testing::WithParamInterface<LocateCase>
{
};

TEST_P(TableLocate, MovesOnSuccessAndStaysOnFailure)
{
    fillFive();
    addPerson(u"Ali"_s, u"8"_s, u"A"_s, 60, 0);
    auto t = openPeople();
    t->setFilter(GetParam().filter);
    t->setFiltered(true);
    // Ali, added last with Sinif 8 and Sube A, is the current row before each locate, so a failed
    // locate leaves it there.
    t->last();
    EXPECT_EQ(t->locate(GetParam().fields, GetParam().values), GetParam().found);
    EXPECT_EQ(t->field(u"Ad"_s).asString(), GetParam().ad);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TableLocate,
    ::testing::Values(LocateCase{"one_field", {}, u"No"_s, {30}, true, u"c"_s},
                      LocateCase{"number_as_text", {}, u"No"_s, {u"40"_s}, true, u"d"_s},
                      LocateCase{"float_as_text_with_comma", {}, u"Puan"_s, {u"80,0"_s}, true, u"b"_s},
                      LocateCase{"several_fields", {}, u"Sinif;Sube"_s, {u"7"_s, u"B"_s}, true, u"a"_s},
                      LocateCase{"case_sensitive", {}, u"Ad"_s, {u"ali"_s}, false, u"Ali"_s},
                      LocateCase{"outside_filter", u"Sinif ='8'"_s, u"Ad"_s, {u"c"_s}, false, u"Ali"_s},
                      LocateCase{"inside_filter", u"Sinif ='7'"_s, u"Ad"_s, {u"c"_s}, true, u"c"_s},
                      LocateCase{"first_in_order", {}, u"Sinif;Sube"_s, {u"8"_s, u"A"_s}, true, u"e"_s}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TableTest, WholeTableLookupIgnoresTheFilterAndDoesNotMove)
{
    fillFive();
    auto t = openPeople();
    t->setFilter(u"Sinif ='8'"_s);
    t->setFiltered(true);
    const qint64 before = t->rowId();
    const auto id = t->findRowIdIgnoringFilter(u"Ad"_s, {u"c"_s});
    ASSERT_TRUE(id.has_value());
    // c was the third row inserted, so its row id is 3.
    EXPECT_EQ(*id, 3);
    EXPECT_EQ(t->rowId(), before);
    EXPECT_FALSE(t->findRowIdIgnoringFilter(u"Ad"_s, {u"z"_s}).has_value());
    // c has Sinif 7 and is hidden, so moving there fails until filtering is off.
    EXPECT_FALSE(t->moveToRowId(*id)); // not visible under the filter
    t->setFiltered(false);
    EXPECT_TRUE(t->moveToRowId(*id));
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"c"_s);
}

// ---- state machine -------------------------------------------------------------------------------

TEST_F(TableTest, AppendPostAssignsAutoIncAndKeepsTheRowCurrent)
{
    fillFive();
    auto t = openPeople();
    t->first();
    t->append();
    EXPECT_EQ(t->state(), db::State::Insert);
    EXPECT_TRUE(t->field(u"REF"_s).isNull());
    t->field(u"Ad"_s).setString(u"yeni"_s);
    t->post();
    EXPECT_EQ(t->state(), db::State::Browse);
    // REF is filled only on post; five rows precede, so it gets 6, and the new row is current at
    // position 6.
    EXPECT_EQ(t->field(u"REF"_s).asInt(), 6);
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"yeni"_s);
    EXPECT_EQ(t->recNo(), 6);
    EXPECT_EQ(t->recordCount(), 6);
}

TEST_F(TableTest, DeletedNumbersAreNotReused)
{
    auto t = openPeople();
    t->append();
    t->field(u"Ad"_s).setString(u"x"_s);
    t->post();
    t->remove();
    t->append();
    t->field(u"Ad"_s).setString(u"y"_s);
    t->post();
    // The removed row had REF 1; the next insert gets 2, not 1.
    EXPECT_EQ(t->field(u"REF"_s).asInt(), 2);
}

TEST_F(TableTest, AppendedRowFailingTheFilterLeavesWithASaneCursor)
{
    fillFive();
    auto t = openPeople();
    t->setFilter(u"Sinif ='8'"_s);
    t->setFiltered(true);
    t->append();
    t->field(u"Ad"_s).setString(u"baska"_s);
    t->field(u"Sinif"_s).setString(u"7"_s);
    t->post();
    EXPECT_EQ(t->recordCount(), 3);
    // The hidden new row leaves the cursor on the last visible row: b in e, d, b.
    EXPECT_EQ(t->recNo(), 3);
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"b"_s);
    EXPECT_TRUE(t->findRowIdIgnoringFilter(u"Ad"_s, {u"baska"_s}).has_value());
}

TEST_F(TableTest, EditOnAnEmptySetBecomesInsert)
{
    auto t = openPeople();
    t->edit();
    // Edit with no current row starts an insert instead.
    EXPECT_EQ(t->state(), db::State::Insert);
    t->field(u"Ad"_s).setString(u"ilk"_s);
    t->post();
    EXPECT_EQ(t->recordCount(), 1);
    t->edit();
    EXPECT_EQ(t->state(), db::State::Edit);
    t->edit(); // no effect when editing already
    EXPECT_EQ(t->state(), db::State::Edit);
}

TEST_F(TableTest, NavigationPostsAModifiedBufferAndCancelsAnUntouchedOne)
{
    fillFive();
    auto t = openPeople();
    t->first();
    t->edit();
    t->field(u"Kod"_s).setString(u"k1"_s);
    t->next(); // auto-post
    EXPECT_EQ(t->state(), db::State::Browse);
    EXPECT_EQ(t->recNo(), 2);
    t->append(); // untouched insert: cancelled by the next move
    t->first();
    // The untouched append was dropped, so still five rows, and e kept its posted Kod.
    EXPECT_EQ(t->recordCount(), 5);
    EXPECT_EQ(t->field(u"Kod"_s).asString(), u"k1"_s);

    // Locate and filter changes decide a pending edit too.
    t->edit();
    t->field(u"Kod"_s).setString(u"k2"_s);
    ASSERT_TRUE(t->locate(u"Ad"_s, {u"c"_s}));
    t->edit();
    t->field(u"Kod"_s).setString(u"k3"_s);
    t->setFilter(u"Kod <>''"_s);
    t->setFiltered(true);
    // e got k2, posted by locate; c got k3, posted by the filter change; only they have a Kod.
    EXPECT_EQ(names(*t), (QStringList{u"e"_s, u"c"_s}));
}

TEST_F(TableTest, CancelOfInsertReturnsToThePreviousRow)
{
    fillFive();
    auto t = openPeople();
    ASSERT_TRUE(t->locate(u"Ad"_s, {u"c"_s}));
    Counter c(*t);
    t->insert();
    t->field(u"Ad"_s).setString(u"vazgec"_s);
    t->cancel();
    EXPECT_EQ(t->state(), db::State::Browse);
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"c"_s);
    EXPECT_EQ(t->recordCount(), 5);
    // One scroll into the blank insert row and one back to c.
    EXPECT_EQ(c.scrolled, 2); // into the new row and back

    t->edit();
    t->field(u"Ad"_s).setString(u"degisti"_s);
    t->cancel();
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"c"_s);
}

TEST_F(TableTest, DeleteMovesToTheNextRowOrTheNewLast)
{
    fillFive();
    auto t = openPeople();
    ASSERT_TRUE(t->locate(u"Ad"_s, {u"c"_s}));
    t->remove();
    // c was third of e, d, c, b, a; the next row b takes its place.
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"b"_s);
    t->last();
    t->remove();
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"b"_s);
    // Removing last a leaves e, d, b, with b the new last at 3.
    EXPECT_EQ(t->recNo(), 3);
    // Delete every row: first, then delete until empty.
    t->first();
    while (!t->isEmpty())
        t->remove();
    EXPECT_TRUE(t->eof());
    // Remove on an empty table throws.
    EXPECT_THROW(t->remove(), core::Error);
}

TEST_F(TableTest, TheEditBufferIsSeenByEveryReader)
{
    addPerson(u"ayar"_s, u"8"_s, u"A"_s, 1);
    auto t = openPeople();
    db::Field& byWindowA = t->field(u"Kod"_s);
    db::Field& byWindowB = t->field(u"kod"_s);
    t->edit();
    byWindowA.setString(u"X"_s);
    // Field lookup ignores case and both names give the same buffer, so a write through one shows
    // through the other.
    EXPECT_EQ(byWindowB.asString(), u"X"_s);
    EXPECT_TRUE(t->modified());
    // Not yet written: a query sees the old value until the post.
    db::Query q(m_db);
    q.setSql(u"SELECT Kod FROM People"_s);
    q.open();
    EXPECT_TRUE(q.field(0).isNull());
    t->post();
    q.close();
    q.open();
    EXPECT_EQ(q.field(0).asString(), u"X"_s);
}

TEST_F(TableTest, AFailedPostKeepsStateAndBuffer)
{
    db::TableDef def;
    def.name = u"Uniq"_s;
    def.fields = {db::stringField(u"Kod"_s, 10)};
    def.indexes = {{u"IDXKOD"_s, {u"Kod"_s}, true}};
    db::Database d;
    d.open(m_dir.filePath(u"u"_s), u"u.sqlite"_s, {def});
    db::Table t(d, def);
    t.open();
    t.append();
    t.field(u"Kod"_s).setString(u"A1"_s);
    t.post();
    t.append();
    t.field(u"Kod"_s).setString(u"A1"_s);
    EXPECT_THROW(t.post(), core::Error);
    EXPECT_EQ(t.state(), db::State::Insert);
    // A rejected post by the unique IDXKOD keeps Insert state and the typed value, so the user can
    // correct and retry.
    EXPECT_EQ(t.field(u"Kod"_s).asString(), u"A1"_s);
    t.field(u"Kod"_s).setString(u"A2"_s);
    t.post();
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(TableTest, RankingStyleEditsDuringAWalkNeitherSkipNorRepeat)
{
    fillFive();
    addPerson(u"f"_s, u"8"_s, u"A"_s, 60, 80); // ties with b
    auto t = openPeople();
    t->setIndexName(u"IDXPuan"_s);
    QStringList seen;
    int rank = 0;
    for (t->last(); !t->bof(); t->prior()) {
        seen << t->field(u"Ad"_s).asString();
        t->edit();
        t->field(u"Kod"_s).setString(QString::number(++rank));
        t->post();
    }
    // Puan order with f: a60, e70, c70, b80, f80, d90, with b before f by row id; walked backward.
    // Kod is not in the index, so each post leaves the order alone.
    EXPECT_EQ(seen, (QStringList{u"d"_s, u"f"_s, u"b"_s, u"c"_s, u"e"_s, u"a"_s}));
    // Writing the order field re-reads the order; a row that keeps its place does not break the walk.
    QStringList second;
    for (t->first(); !t->eof(); t->next()) {
        second << t->field(u"Ad"_s).asString();
        if (t->field(u"Ad"_s).asString() == u"c"_s) {
            t->edit();
            // Puan 75 still sorts c between e (70) and b (80), so its position is unchanged.
            t->field(u"Puan"_s).setFloat(75);
            t->post();
        }
    }
    EXPECT_EQ(second, (QStringList{u"a"_s, u"e"_s, u"c"_s, u"b"_s, u"f"_s, u"d"_s}));
}

TEST_F(TableTest, RefreshAfterAnSqlDeleteThroughAQuery)
{
    fillFive();
    auto t = openPeople();
    ASSERT_TRUE(t->locate(u"Ad"_s, {u"b"_s}));
    db::Query q1(m_db, u"Query1"_s);
    q1.setSql(u"DELETE FROM People WHERE Sinif = :s"_s);
    q1.setParam(u"s"_s, u"7"_s);
    EXPECT_EQ(q1.execSql(), 2);
    t->refresh();
    EXPECT_EQ(t->recordCount(), 3);
    // Deleting Sinif 7 (c and a) leaves e, d, b; refresh finds b again by record.
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"b"_s); // current record kept
    q1.setSql(u"DELETE FROM People WHERE Ad = 'b'"_s);
    q1.execSql();
    t->refresh();
    EXPECT_EQ(t->recordCount(), 2);
    // With b gone only two rows remain, so the former position 3 is clamped to 2.
    EXPECT_EQ(t->recNo(), 2); // same position, clamped
}

TEST_F(TableTest, CloseAndReopen)
{
    fillFive();
    auto t = openPeople();
    t->edit();
    t->field(u"Kod"_s).setString(u"z"_s);
    t->close(); // posts the pending edit
    EXPECT_EQ(t->state(), db::State::Inactive);
    EXPECT_EQ(t->recordCount(), 0);
    // A closed table rejects navigation and editing.
    EXPECT_THROW(t->next(), core::Error);
    EXPECT_THROW(t->edit(), core::Error);
    t->open();
    // Reopened on e, the first row, whose pending Kod close posted.
    EXPECT_EQ(t->field(u"Kod"_s).asString(), u"z"_s);
}

TEST_F(TableTest, GridReadsRowsByPositionWithoutMovingTheCursor)
{
    fillFive();
    auto t = openPeople();
    t->first();
    const int ad = t->fieldIndex(u"Ad"_s);
    // Row indexes are 0-based, so row 4 is a, the fifth inserted.
    EXPECT_EQ(t->valueAt(4, ad).toString(), u"a"_s);
    EXPECT_EQ(t->recNo(), 1);
    t->edit();
    t->field(ad).setString(u"E!"_s);
    EXPECT_EQ(t->valueAt(0, ad).toString(), u"E!"_s); // the buffer shows in the grid too
    // An index past the end gives an invalid QVariant, not an error.
    EXPECT_EQ(t->valueAt(9, ad), QVariant());
}

TEST_F(TableTest, ReopeningTheDatabaseUnderAnOpenTableReadsTheNewFile)
{
    fillFive();
    auto t = openPeople();
    m_db.close();
    QTemporaryDir other;
    m_db.open(other.path(), u"other.sqlite"_s, {people()});
    addPerson(u"yalniz"_s, u"8"_s, u"A"_s, 1);
    t->refresh();
    // refresh reads from the file m_db now has open, which holds one row.
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"yalniz"_s);
}

TEST_F(TableTest, GridReadsSeeRowsWrittenThroughSql)
{
    fillFive();
    auto t = openPeople();
    const int kod = t->fieldIndex(u"Kod"_s);
    EXPECT_TRUE(t->valueAt(3, kod).isNull()); // cached now
    m_db.execSql(u"UPDATE People SET Kod = 'q' WHERE Ad = 'b'"_s);
    // The write through SQL must be seen on the next grid read, not the cached null.
    EXPECT_EQ(t->valueAt(3, kod).toString(), u"q"_s);
}

TEST_F(TableTest, ManyLocatePostPairsStayCorrect)
{
    // Shape of the frequency builds: one row per (booklet, question), counted up many times.
    db::TableDef def;
    def.name = u"Frek"_s;
    def.fields = {db::typedField(u"Ref"_s, db::FType::AutoInc), db::stringField(u"KT"_s, 1),
                  db::typedField(u"SoruNo"_s, db::FType::Integer),
                  db::typedField(u"Toplam"_s, db::FType::Integer)};
    def.indexes = {{u"IDXFr"_s, {u"KT"_s, u"SoruNo"_s}, false}};
    db::Database d;
    d.open(m_dir.filePath(u"f"_s), u"f.sqlite"_s, {def});
    db::Table t(d, def);
    t.setIndexName(u"IDXFr"_s);
    t.open();
    for (const char* kt : {"A", "B"}) {
        for (int q = 1; q <= 50; ++q) {
            t.append();
            t.field(u"KT"_s).setString(QLatin1String(kt));
            t.field(u"SoruNo"_s).setInt(q);
            t.field(u"Toplam"_s).setInt(0);
            t.post();
        }
    }
    auto tx = d.transaction();
    for (int i = 0; i < 6000; ++i) {
        const QString kt = i % 2 ? u"B"_s : u"A"_s;
        // Even i gives A and odd i gives B, with SoruNo cycling 1..50.
        ASSERT_TRUE(t.locate(u"KT;SoruNo"_s, {kt, 1 + i % 50}));
        t.edit();
        t.field(u"Toplam"_s).setInt(t.field(u"Toplam"_s).asInt() + 1);
        t.post();
    }
    tx.commit();
    ASSERT_TRUE(t.locate(u"KT;SoruNo"_s, {u"A"_s, 1}));
    EXPECT_EQ(t.field(u"Toplam"_s).asInt(), 120); // i % 50 == 0 on even i only
    // IDXFr sorts A before B and SoruNo ascending, so A,1 is first.
    EXPECT_EQ(t.recNo(), 1);
}

// ---- rows that move ---------------------------------------------------------------------------------

namespace {

// Comma-joined Ad of every row with that Kod; empty if none.
QString adWithKod(db::Database& database, const QString& kod)
{
    db::Query q(database);
    q.setSql(u"SELECT Ad FROM People WHERE Kod = :k"_s);
    q.setParam(u"k"_s, kod);
    q.open();
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r)
        out << q.valueAt(r, 0).toString();
    return out.join(u',');
}

} // namespace

TEST_F(TableTest, AfterADeleteLocateAndEditReachTheRowThatMovedUp)
{
    fillFive(); // e, d, c, b, a in insertion order
    auto t = openPeople();
    ASSERT_TRUE(t->locate(u"Ad"_s, {u"d"_s}));
    t->remove(); // c, b and a move up one place
    // d was second; c moves up to take its place.
    ASSERT_EQ(t->field(u"Ad"_s).asString(), u"c"_s);
    t->edit();
    t->field(u"Kod"_s).setString(u"k1"_s);
    t->post();
    // The post must write c, the row now shown, not the row that held this position before.
    EXPECT_EQ(adWithKod(m_db, u"k1"_s), u"c"_s);

    ASSERT_TRUE(t->locate(u"Ad"_s, {u"b"_s}));
    // With d gone the order is e, c, b, a.
    EXPECT_EQ(t->recNo(), 3);
    t->edit();
    t->field(u"Kod"_s).setString(u"k2"_s);
    t->post();
    EXPECT_EQ(adWithKod(m_db, u"k2"_s), u"b"_s);

    // Deleting the first row moves every row; the last is still reached by locate.
    t->first();
    t->remove();
    ASSERT_TRUE(t->locate(u"No"_s, {10}));
    // After e goes the order is c, b, a, and No 10 is a.
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"a"_s);
    t->edit();
    t->field(u"Kod"_s).setString(u"k3"_s);
    t->post();
    EXPECT_EQ(adWithKod(m_db, u"k3"_s), u"a"_s);
    EXPECT_EQ(names(*t), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
}

TEST_F(TableTest, PostingAFieldTheFilterUsesReappliesTheFilter)
{
    fillFive();
    auto t = openPeople();
    t->setFilter(u"Sinif ='8'"_s);
    t->setFiltered(true);
    ASSERT_EQ(names(*t), (QStringList{u"e"_s, u"d"_s, u"b"_s}));
    ASSERT_TRUE(t->locate(u"Ad"_s, {u"d"_s}));
    t->edit();
    t->field(u"Sinif"_s).setString(u"7"_s);
    t->post();
    EXPECT_EQ(t->recordCount(), 2);
    // d has left the filter, so the cursor moved to another row.
    EXPECT_NE(t->field(u"Ad"_s).asString(), u"d"_s);
    EXPECT_EQ(names(*t), (QStringList{u"e"_s, u"b"_s}));
    t->setFiltered(false);
    ASSERT_TRUE(t->locate(u"Ad"_s, {u"d"_s}));
    EXPECT_EQ(t->field(u"Sinif"_s).asString(), u"7"_s);
}

TEST_F(TableTest, LocateUnderAFilterSkipsAnEarlierMatchOutsideIt)
{
    fillFive();
    auto t = openPeople();
    // Branch A: e (class 8) comes first in order, c (class 7) is the only one the filter shows.
    t->setFilter(u"Sinif ='7'"_s);
    t->setFiltered(true);
    t->last();
    ASSERT_TRUE(t->locate(u"Sube"_s, {u"A"_s}));
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"c"_s);
    // Sinif 7 shows c then a; e, an earlier Sube A match, is hidden, so locate lands on c at
    // position 1.
    EXPECT_EQ(t->recNo(), 1);
    t->edit();
    t->field(u"Kod"_s).setString(u"k7"_s);
    t->post();
    EXPECT_EQ(adWithKod(m_db, u"k7"_s), u"c"_s);
}

TEST_F(TableTest, DateLiteralsInFiltersAreDayFirst)
{
    addPerson(u"nisan"_s, u"8"_s, u"A"_s, 1);
    addPerson(u"mart"_s, u"8"_s, u"A"_s, 2);
    m_db.execSql(u"UPDATE People SET Tarih = '2024-04-03' WHERE Ad = 'nisan'"_s);
    m_db.execSql(u"UPDATE People SET Tarih = '2024-03-04' WHERE Ad = 'mart'"_s);
    auto t = openPeople();
    t->setFiltered(true);
    const std::pair<QString, QStringList> cases[] = {
        {u"Tarih ='03.04.2024'"_s, {u"nisan"_s}},
        {u"Tarih ='04.03.2024'"_s, {u"mart"_s}},
        {u"Tarih >= '01.04.2024'"_s, {u"nisan"_s}},
        {u"Tarih < '10.03.2024'"_s, {u"mart"_s}},
    };
    for (const auto& [filter, expected] : cases) {
        t->setFilter(filter);
        // Day-first: '03.04.2024' is 3 April, nisan's date; '10.03.2024' is after mart's 4 March.
        EXPECT_EQ(names(*t), expected) << filter;
    }
}
