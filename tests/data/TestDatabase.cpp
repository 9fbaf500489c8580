/*
 * Exercises db::Database against real SQLite files in temporary folders. Opening creates the
 * folder, file, tables, indexes and preset rows, reopening keeps data, and damaged or unusable
 * files raise core::Error with Turkish text. Schema migrations are checked for order, single
 * execution and all-or-nothing rollback, and transactions for commit, rollback and nesting. A
 * second Database on the same file checks locking: busy timeouts, retries, and a row that stays in
 * edit after a failed post. A parameterised suite damages the file in three ways and checks that
 * each engine error names the file, a Turkish cause and the engine's own text.
 */
#include "DataTestSupport.h"

#include "core/Error.h"
#include "data/CommonTables.h"
#include "data/Query.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace datatest;

// Each test gets its own QTemporaryDir, so no test sees another's file; the directory and its
// contents are removed when it goes out of scope.
TEST(Database, FirstRunCreatesFolderFileTablesIndexesAndPresets)
{
    QTemporaryDir dir;
    // The prog/Data subfolder does not exist yet, so open must create nested folders before it can
    // create the file.
    const QString data = dir.filePath(u"prog/Data"_s);
    db::TableDef preset;
    preset.name = u"Presets"_s;
    // REF is AutoInc and each preset row gives it a null QVariant, so the engine numbers the rows
    // itself; the first preset therefore reads back with REF 1.
    preset.fields = {db::typedField(u"REF"_s, db::FType::AutoInc), db::stringField(u"ACK"_s, 10)};
    preset.presetRows = {{QVariant(), u"bir"_s}, {QVariant(), u"iki"_s}};

    db::Database database;
    database.open(data, u"x.sqlite"_s, {db::tables::ogrenci(), preset});
    EXPECT_TRUE(QFile::exists(data + u"/x.sqlite"_s));
    EXPECT_TRUE(database.hasTable(u"ogrenci"_s)); // case-insensitive
    // The index name is the table name as given, a double underscore, then the upper-cased index
    // name: Ogrenci and idxno give Ogrenci__IDXNO.
    EXPECT_EQ(database.sqlIndexName(u"Ogrenci"_s, u"idxno"_s), u"Ogrenci__IDXNO"_s);

    db::Query q(database);
    // The LIKE pattern only picks up indexes prefixed with the table name, so the ogrenci
    // definition must yield exactly four of them.
    q.setSql(u"SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'Ogrenci__%' ORDER BY name"_s);
    q.open();
    EXPECT_EQ(q.recordCount(), 4);

    db::Table t(database, preset);
    t.open();
    // Two rows means each preset was inserted once; the cursor sits on the first one, bir.
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.field(u"ACK"_s).asString(), u"bir"_s);
    EXPECT_EQ(t.field(u"REF"_s).asInt(), 1);
}

TEST(Database, ReopenKeepsRowsAndDoesNotRepeatPresets)
{
    QTemporaryDir dir;
    db::TableDef preset;
    preset.name = u"Presets"_s;
    preset.fields = {db::stringField(u"ACK"_s, 10)};
    preset.presetRows = {{u"bir"_s}};
    {
        // The inner scope ends the first Database before the second one opens the same file.
        db::Database d;
        d.open(dir.path(), u"x.sqlite"_s, {preset});
        d.execSql(u"INSERT INTO Presets (ACK) VALUES ('iki')"_s);
    }
    db::Database d;
    d.open(dir.path(), u"x.sqlite"_s, {preset});
    db::Table t(d, preset);
    t.open();
    // Preset rows are written only when the table is first created, so the count is the one preset
    // plus the inserted row, not three.
    EXPECT_EQ(t.recordCount(), 2);
}

TEST(Database, MismatchedColumnsGiveATurkishErrorNamingThem)
{
    QTemporaryDir dir;
    {
        db::Database d;
        d.open(dir.path(), u"x.sqlite"_s, {});
        // The hand-made table has a column the definition lacks (Fazla) and lacks one the
        // definition expects (Soyad), so the message must name both the extra field and the
        // missing one.
        d.execSql(u"CREATE TABLE Ogrenci (OgrNo INTEGER, Ad TEXT, Fazla TEXT)"_s);
    }
    // The file opens; the damaged table fails when it is prepared for use, and the file stays open.
    db::Database d;
    d.open(dir.path(), u"x.sqlite"_s, {db::tables::ogrenci()});
    try {
        // The column check happens in prepareTable: open with the same definition succeeded above,
        // and the connection stays usable after the throw.
        d.prepareTable(db::tables::ogrenci());
        FAIL() << "no error";
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.message().contains(u"“Ogrenci” tablosunun alanları"_s)) << e.message();
        EXPECT_TRUE(e.message().contains(u"Soyad"_s));
        EXPECT_TRUE(e.message().contains(u"Fazla"_s));
    }
    EXPECT_TRUE(d.isOpen());
}

TEST(Database, FileThatIsNoDatabaseFailsWithAClearText)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(u"x.sqlite"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 copies of one letter are no valid SQLite header, so the engine rejects the file on its
    // first read and open must turn that into the Turkish message.
    f.write(QByteArray(4096, 'z'));
    f.close();
    db::Database d;
    try {
        d.open(dir.path(), u"x.sqlite"_s, {db::tables::ogrenci()});
        FAIL() << "no error";
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.message().startsWith(u"Veritabanı dosyası okunamadı"_s)) << e.message();
    }
}

TEST(Database, FolderThatCannotBeCreatedFails)
{
    QTemporaryDir dir;
    // A plain file stands where the Data folder's parent should be, so creating plain/Data is
    // impossible and open throws before any database work.
    QFile f(dir.filePath(u"plain"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    db::Database d;
    EXPECT_THROW(d.open(dir.filePath(u"plain/Data"_s), u"x.sqlite"_s, {}), core::Error);
}

TEST(Database, MigrationsRunInOrderOnceAndAllOrNothing)
{
    QTemporaryDir dir;
    db::TableDef v1;
    v1.name = u"T"_s;
    v1.fields = {db::stringField(u"A"_s, 5)};
    {
        db::Database d;
        d.open(dir.path(), u"x.sqlite"_s, {v1});
        // With no migration list the newest version is 0, so the new file records version 0.
        EXPECT_EQ(d.schemaVersion(), 0);
    }
    db::TableDef v2 = v1;
    v2.fields.push_back(db::typedField(u"B"_s, db::FType::Integer));
    QStringList ran;
    // The list puts version 2 first; the expected run order below shows that steps are sorted by
    // version, so step 1 adds column B before step 2 fills it.
    const std::vector<db::Migration> good = {
        {2, u"B'ye değer"_s,
         [&](db::Database& d) {
             ran << u"2"_s;
             d.execSql(u"UPDATE T SET B = 1"_s);
         }},
        {1, u"B alanı"_s,
         [&](db::Database& d) {
             ran << u"1"_s;
             d.execSql(u"ALTER TABLE T ADD COLUMN B INTEGER"_s);
         }},
    };
    // Step 1 succeeds and step 2 fails on a table that does not exist; the whole open must be
    // undone, including step 1's ALTER TABLE.
    const std::vector<db::Migration> failing = {
        good[1], {2, u"bozuk"_s, [](db::Database& d) { d.execSql(u"UPDATE Yok SET x = 1"_s); }}};
    {
        db::Database d;
        EXPECT_THROW(d.open(dir.path(), u"x.sqlite"_s, {v2}, failing), core::Error);
    }
    {
        // Nothing of the failed run stayed: the column is still missing, version still 0.
        db::Database d;
        d.open(dir.path(), u"x.sqlite"_s, {v1});
        // Version 0 shows that the version bump from step 1 was undone together with step 2's
        // failure.
        EXPECT_EQ(d.schemaVersion(), 0);
    }
    ran.clear();
    db::Database d;
    d.open(dir.path(), u"x.sqlite"_s, {v2}, good);
    // Steps ran in version order, 1 then 2, each exactly once.
    EXPECT_EQ(ran, (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(d.schemaVersion(), 2);
    d.close();
    ran.clear();
    // The file is already at version 2, so no step is newer and a second open runs none.
    d.open(dir.path(), u"x.sqlite"_s, {v2}, good);
    EXPECT_TRUE(ran.isEmpty());
}

TEST(Database, NewFileStartsAtTheNewestVersionWithoutRunningSteps)
{
    QTemporaryDir dir;
    bool ran = false;
    db::Database d;
    // A new file already gets the current schema from the definitions, so the version 3 step is
    // skipped and the file is stamped 3 directly.
    d.open(dir.path(), u"x.sqlite"_s, {people()}, {{3, u"x"_s, [&](db::Database&) { ran = true; }}});
    EXPECT_FALSE(ran);
    EXPECT_EQ(d.schemaVersion(), 3);
}

TEST_F(DbFixture, TransactionRollsBackUnlessCommittedAndNestsBySavepoint)
{
    {
        // A transaction object that leaves scope without commit rolls back, so person a never
        // reaches the table.
        auto tx = m_db.transaction();
        addPerson(u"a"_s, u"8"_s, u"A"_s, 1);
    }
    {
        auto tx = m_db.transaction();
        addPerson(u"b"_s, u"8"_s, u"A"_s, 2);
        {
            // A transaction opened inside another one nests as a savepoint; its rollback drops c
            // but leaves b for the outer commit.
            auto inner = m_db.transaction();
            addPerson(u"c"_s, u"8"_s, u"A"_s, 3);
        } // inner rolled back only
        tx.commit();
    }
    auto t = openPeople();
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"b"_s);
}

TEST_F(DbFixture, ExecSqlReportsChangedRowsAndMissingParameters)
{
    addPerson(u"a"_s, u"8"_s, u"A"_s, 1);
    addPerson(u"b"_s, u"8"_s, u"B"_s, 2);
    // Parameter names match without regard to case, so :s is bound from key S; both rows have
    // Sinif 8, so two rows change.
    EXPECT_EQ(m_db.execSql(u"UPDATE People SET Kod = 'x' WHERE Sinif = :s"_s, {{u"S"_s, u"8"_s}}), 2);
    // A statement that changes no rows, such as CREATE TABLE, reports 0.
    EXPECT_EQ(m_db.execSql(u"CREATE TABLE Other (a TEXT)"_s), 0);
    // A named parameter with no supplied value makes execSql throw.
    EXPECT_THROW(m_db.execSql(u"DELETE FROM People WHERE No = :no"_s), core::Error);
    EXPECT_THROW(m_db.execSql(u"DELETE FROM Nowhere"_s), core::Error);
}

// ---- two connections on one file, and what the engine reports -------------------------------

// A second programme (or a tool) on the same Data folder: once it has written, a read
// statement left on its row pinned the first connection's old snapshot, and every save of the
// first failed as "database is locked" with what was typed lost.
TEST_F(DbFixture, AReadLeavesNoSnapshotThatBlocksTheNextSave)
{
    addPerson(u"a"_s, u"8"_s, u"A"_s, 1);
    addPerson(u"b"_s, u"8"_s, u"B"_s, 2);
    auto t = openPeople(); // reads the first row
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"a"_s);
    t->locate(u"No"_s, {2});
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"b"_s);

    // The second connection writes after the first one has read, so any snapshot the first still
    // held would now block its write.
    db::Database other;
    other.open(dataDir(), u"test.sqlite"_s, {people()});
    other.execSql(u"INSERT INTO People (Ad, No) VALUES ('öteki', 3)"_s);

    // A short busy timeout makes the test fail quickly, instead of hanging, if post still ran into
    // a lock.
    m_db.setBusyTimeout(300);
    t->edit();
    t->field(u"Ad"_s).setValue(u"yeni"_s);
    EXPECT_NO_THROW(t->post());
    db::Query q(m_db, u"Q"_s);
    q.setSql(u"SELECT Ad FROM People ORDER BY No"_s);
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.field(u"Ad"_s).asString();
    // The other connection's row is listed too, so the first connection read fresh data after its
    // own save.
    EXPECT_EQ(names, (QStringList{u"a"_s, u"yeni"_s, u"öteki"_s}));
}

TEST_F(DbFixture, ABusyDatabaseIsRetriedThenReportedAsInUse)
{
    addPerson(u"a"_s, u"8"_s, u"A"_s, 1);
    db::Database other;
    other.open(dataDir(), u"test.sqlite"_s, {people()});
    // BEGIN IMMEDIATE takes the write lock on the other connection and holds it until that
    // connection runs ROLLBACK or COMMIT.
    other.execSql(u"BEGIN IMMEDIATE"_s);

    // Held for longer than the wait: "kullanımda", naming the file, the engine's text kept.
    m_db.setBusyTimeout(200);
    auto t = openPeople();
    t->edit();
    t->field(u"Ad"_s).setValue(u"yazılan"_s);
    try {
        t->post();
        FAIL() << "saved while another connection held the write lock";
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.message().contains(u"kullanımda"_s)) << e.message();
        EXPECT_TRUE(e.message().contains(u"test.sqlite"_s)) << e.message();
        EXPECT_TRUE(e.message().contains(u"(Ayrıntı: database is locked)"_s)) << e.message();
    }
    // Nothing typed is lost: the row is still in edit with its value, and saves once free.
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"yazılan"_s);
    // Once the lock is released, the same pending edit saves without the value being typed again.
    other.execSql(u"ROLLBACK"_s);
    EXPECT_NO_THROW(t->post());

    // Held for less than the wait: retried, and the save goes through.
    other.execSql(u"BEGIN IMMEDIATE"_s);
    m_db.setBusyTimeout(5000);
    // The thread commits after 150 ms, well inside the 5000 ms timeout, so post's retries outlast
    // the lock.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        other.execSql(u"COMMIT"_s);
    });
    t->edit();
    t->field(u"Ad"_s).setValue(u"sonra"_s);
    EXPECT_NO_THROW(t->post());
    // Joined before the test ends, so other is not destroyed while the thread still uses it.
    release.join();
}

// One way to damage the database. damage gets the open Database and its file path and runs after
// the table is filled; reason and detail are the two texts the resulting message must contain.
struct EngineFault
{
    // Becomes the test-name suffix through the INSTANTIATE lambda.
    const char* name;
    std::function<void(db::Database&, const QString& path)> damage;
    QString reason; // the Turkish cause in the message
    QString detail; // the engine's text, kept as a detail
};

class EngineFaults : public DbFixture, public ::testing::WithParamInterface<EngineFault>
{
};

TEST_P(EngineFaults, AreShownInTurkishNamingTheFileAndTheAction)
{
    for (int i = 0; i < 200; ++i)
        addPerson(u"öğrenci %1"_s.arg(i).left(20), u"8"_s, u"A"_s, i);
    // Damage runs on the fixture's own connection; two of the cases close it, which is why the
    // body reopens the file when isOpen is false.
    GetParam().damage(m_db, m_db.filePath());
    try {
        if (!m_db.isOpen())
            m_db.open(dataDir(), u"test.sqlite"_s, {people()});
        auto t = openPeople();
        // Reading every row reaches any overwritten pages; the append with a 200000-byte blob then
        // needs the file to grow, which the disk_full case forbids.
        for (t->first(); !t->eof(); t->next())
            (void)t->field(u"Ad"_s).asString();
        t->append();
        t->field(u"Ad"_s).setValue(u"yeni"_s);
        t->field(u"Resim"_s).setValue(QByteArray(200000, 'r'));
        t->post();
        FAIL() << "no error";
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.message().contains(u"test.sqlite"_s)) << e.message();
        EXPECT_TRUE(e.message().contains(GetParam().reason)) << e.message();
        EXPECT_TRUE(e.message().contains(u"(Ayrıntı: "_s + GetParam().detail)) << e.message();
        // Which action the message names depends on where the fault surfaced: reading, appending
        // or opening.
        EXPECT_TRUE(e.message().contains(u"okunurken"_s) || e.message().contains(u"eklenirken"_s) ||
                    e.message().contains(u"açılırken"_s))
            << e.message();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Database, EngineFaults,
    ::testing::Values(
        EngineFault{"damaged_page",
                    [](db::Database& d, const QString& path) {
                        d.close();
                        QFile f(path);
                        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                        // The checkpointed table pages follow the schema page; scribble over them.
                        const qint64 size = f.size();
                        // From offset 4096 on, the first 512 bytes of each 4096-byte step are
                        // overwritten, stopping before a write would run past the end; with size
                        // 12288 the writes land at 4096 and 8192. The first page is left alone.
                        for (qint64 at = 4096; at + 512 <= size; at += 4096) {
                            f.seek(at);
                            f.write(QByteArray(512, '\x5A'));
                        }
                    },
                    u"veritabanı dosyası bozuk"_s, u"database disk image is malformed"_s},
        EngineFault{"disk_full",
                    [](db::Database& d, const QString&) {
                        // The file may not grow: what a full disk does to the engine.
                        d.execSql(u"PRAGMA max_page_count = 1"_s);
                    },
                    u"diskte yer kalmadı"_s, u"database or disk is full"_s},
        EngineFault{"cannot_open",
                    [](db::Database& d, const QString& path) {
                        // A folder where the file should be: the engine cannot open it at all.
                        d.close();
                        // The main file and its -wal and -shm companions are removed so that mkdir
                        // can create a directory at exactly the file's path.
                        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
                            QFile::remove(path + suffix);
                        ASSERT_TRUE(QDir().mkdir(path));
                    },
                    u"veritabanı dosyası açılamıyor"_s, u"unable to open database file"_s}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Database, ReadingStepFieldsAreAddedToAnOlderSettingsTableAsOn)
{
    QTemporaryDir dir;
    // A settings table written before the reading steps were settings: the same fields without the last three.
    db::TableDef before = db::tables::ayar();
    // Dropping the last three fields gives the older layout, so the migration must add those three
    // columns.
    before.fields.resize(before.fields.size() - 3);
    {
        db::Database d;
        d.open(dir.path(), u"x.sqlite"_s, {before});
        // Only OKUL and MinOkuma are set, so the old row has nothing in the three new columns
        // until the migration fills them.
        d.execSql(u"INSERT INTO Ayar (OKUL, MinOkuma) VALUES ('Işık Koleji', 12)"_s);
    }
    // The migration is given version 1, so the old file, which is at version 0, runs it exactly
    // once.
    const std::vector<db::Migration> steps{db::tables::ayarReadingStepsMigration(1)};
    db::Database d;
    d.open(dir.path(), u"x.sqlite"_s, {db::tables::ayar()}, steps);
    db::Query q(d);
    q.setSql(u"SELECT OKUL, MinOkuma, OkumaIsik, OkumaOrtala, OkumaPerspektif FROM Ayar"_s);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.valueAt(0, 0).toString(), u"Işık Koleji"_s);
    EXPECT_EQ(q.valueAt(0, 1).toInt(), 12);
    for (int column = 2; column < 5; ++column)
        EXPECT_EQ(q.valueAt(0, column).toString(), u"True"_s) << column;
    d.close();
    // A file made with the fields already (a new installation) opens without the step touching them.
    QTemporaryDir fresh;
    db::Database n;
    n.open(fresh.path(), u"x.sqlite"_s, {db::tables::ayar()}, steps);
    // The new file starts at version 1 without running the step, so the False written here must
    // survive the reopen.
    n.execSql(u"INSERT INTO Ayar (OkumaIsik) VALUES ('False')"_s);
    n.close();
    n.open(fresh.path(), u"x.sqlite"_s, {db::tables::ayar()}, steps);
    db::Query again(n);
    again.setSql(u"SELECT OkumaIsik FROM Ayar"_s);
    again.open();
    EXPECT_EQ(again.valueAt(0, 0).toString(), u"False"_s);
}
