#include "DataTestSupport.h"

#include "core/Error.h"
#include "data/CommonTables.h"
#include "data/Query.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace datatest;

TEST(Database, FirstRunCreatesFolderFileTablesIndexesAndPresets)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(u"prog/Data"_s);
    db::TableDef preset;
    preset.name = u"Presets"_s;
    preset.fields = {db::typedField(u"REF"_s, db::FType::AutoInc), db::stringField(u"ACK"_s, 10)};
    preset.presetRows = {{QVariant(), u"bir"_s}, {QVariant(), u"iki"_s}};

    db::Database database;
    database.open(data, u"x.sqlite"_s, {db::tables::ogrenci(), preset});
    EXPECT_TRUE(QFile::exists(data + u"/x.sqlite"_s));
    EXPECT_TRUE(database.hasTable(u"ogrenci"_s)); // case-insensitive
    EXPECT_EQ(database.sqlIndexName(u"Ogrenci"_s, u"idxno"_s), u"Ogrenci__IDXNO"_s);

    db::Query q(database);
    q.setSql(u"SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'Ogrenci__%' ORDER BY name"_s);
    q.open();
    EXPECT_EQ(q.recordCount(), 4);

    db::Table t(database, preset);
    t.open();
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
        db::Database d;
        d.open(dir.path(), u"x.sqlite"_s, {preset});
        d.execSql(u"INSERT INTO Presets (ACK) VALUES ('iki')"_s);
    }
    db::Database d;
    d.open(dir.path(), u"x.sqlite"_s, {preset});
    db::Table t(d, preset);
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
}

TEST(Database, MismatchedColumnsGiveATurkishErrorNamingThem)
{
    QTemporaryDir dir;
    {
        db::Database d;
        d.open(dir.path(), u"x.sqlite"_s, {});
        d.execSql(u"CREATE TABLE Ogrenci (OgrNo INTEGER, Ad TEXT, Fazla TEXT)"_s);
    }
    // The file opens; the damaged table fails when it is prepared for use, and the file stays open.
    db::Database d;
    d.open(dir.path(), u"x.sqlite"_s, {db::tables::ogrenci()});
    try {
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
        EXPECT_EQ(d.schemaVersion(), 0);
    }
    db::TableDef v2 = v1;
    v2.fields.push_back(db::typedField(u"B"_s, db::FType::Integer));
    QStringList ran;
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
        EXPECT_EQ(d.schemaVersion(), 0);
    }
    ran.clear();
    db::Database d;
    d.open(dir.path(), u"x.sqlite"_s, {v2}, good);
    EXPECT_EQ(ran, (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(d.schemaVersion(), 2);
    d.close();
    ran.clear();
    d.open(dir.path(), u"x.sqlite"_s, {v2}, good);
    EXPECT_TRUE(ran.isEmpty());
}

TEST(Database, NewFileStartsAtTheNewestVersionWithoutRunningSteps)
{
    QTemporaryDir dir;
    bool ran = false;
    db::Database d;
    d.open(dir.path(), u"x.sqlite"_s, {people()}, {{3, u"x"_s, [&](db::Database&) { ran = true; }}});
    EXPECT_FALSE(ran);
    EXPECT_EQ(d.schemaVersion(), 3);
}

TEST_F(DbFixture, TransactionRollsBackUnlessCommittedAndNestsBySavepoint)
{
    {
        auto tx = m_db.transaction();
        addPerson(u"a"_s, u"8"_s, u"A"_s, 1);
    }
    {
        auto tx = m_db.transaction();
        addPerson(u"b"_s, u"8"_s, u"A"_s, 2);
        {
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
    EXPECT_EQ(m_db.execSql(u"UPDATE People SET Kod = 'x' WHERE Sinif = :s"_s, {{u"S"_s, u"8"_s}}), 2);
    EXPECT_EQ(m_db.execSql(u"CREATE TABLE Other (a TEXT)"_s), 0);
    EXPECT_THROW(m_db.execSql(u"DELETE FROM People WHERE No = :no"_s), core::Error);
    EXPECT_THROW(m_db.execSql(u"DELETE FROM Nowhere"_s), core::Error);
}
