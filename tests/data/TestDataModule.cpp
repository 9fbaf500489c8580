/*
 * Tests the DataModule registry and the order in which it opens its components. makeModule
 * registers four tables, two queries and two source aliases on one SQLite file. Each test opens a
 * module in a temporary Data folder, sometimes after changing or damaging the file, and checks
 * which components end up open, which failures come back and which messages reach the callback.
 * The two OpenDiscipline values are compared throughout: StopAtFirstFailure leaves every later
 * table closed, while GuardEachTable carries on past a failure. A separate test checks the
 * CommonTables layouts field by field.
 */
#include "DataTestSupport.h"

#include "core/Error.h"
#include "data/CommonTables.h"
#include "data/DataModule.h"
#include "data/Query.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace datatest;

namespace {

// Builds an unopened module; tests that need the file must call open with a component order.
// addSource only accepts a component that is already registered, and an unknown target throws
// core::Error.
std::unique_ptr<db::DataModule> makeModule()
{
    auto dm = std::make_unique<db::DataModule>(u"prog.sqlite"_s);
    dm->addTable(u"TAyar"_s, db::tables::ayar());
    dm->addTable(u"Togrenci"_s, db::tables::ogrenci(), u"IDXRef"_s);
    dm->addTable(u"TRapor"_s, db::tables::rapor());
    dm->addTable(u"TFrekans"_s, db::tables::frekans(u"QZWFrekans"_s, true), u"IDXFr"_s);
    dm->addQuery(u"Query1"_s, u"Select * from QzwFrekans"_s);
    dm->addQuery(u"QSube"_s, u"Select distinct(Sinif),Sube  from Ogrenci Where Sube<>''"_s,
                 {db::stringField(u"Sube"_s, 10, u"Şube"_s), db::stringField(u"Sinif"_s, 10, u"Sınıf"_s)});
    dm->addSource(u"DTOgrenci"_s, u"Togrenci"_s);
    dm->addSource(u"DQSUBE"_s, u"QSube"_s);
    return dm;
}

// The open order most tests use: the four tables only, since queries open only when something uses
// them.
const QStringList order = {u"TAyar"_s, u"Togrenci"_s, u"TRapor"_s, u"TFrekans"_s};

} // namespace

TEST(DataModule, RegistryResolvesComponentAndSourceNames)
{
    auto dm = makeModule();
    // Lookups ignore case and follow aliases, so a source name returns the same pointer as its
    // component.
    EXPECT_EQ(dm->dataset(u"DTOgrenci"_s), dm->dataset(u"Togrenci"_s));
    EXPECT_EQ(dm->dataset(u"dqsube"_s), dm->query(u"QSube"_s));
    EXPECT_NE(dm->table(u"TOGRENCI"_s), nullptr);
    // table() gives null for a query and dataset() gives null for an unknown name, while tableRef
    // throws instead.
    EXPECT_EQ(dm->table(u"QSube"_s), nullptr);
    EXPECT_EQ(dm->dataset(u"Yok"_s), nullptr);
    EXPECT_THROW(dm->tableRef(u"Yok"_s), core::Error);
    EXPECT_THROW(dm->addSource(u"DX"_s, u"Yok"_s), core::Error);
    // A persistent field name is the component name followed directly by the field name, so
    // TogrenciOgrNo splits into Togrenci and OgrNo. An unknown field, or a bare component name,
    // gives null.
    EXPECT_EQ(dm->persistentField(u"TogrenciOgrNo"_s), &dm->tableRef(u"Togrenci"_s).field(u"OgrNo"_s));
    EXPECT_EQ(dm->persistentField(u"TAyarlogo"_s), &dm->tableRef(u"TAyar"_s).field(u"logo"_s));
    EXPECT_EQ(dm->persistentField(u"QSubeSube"_s), &dm->queryRef(u"QSube"_s).field(u"Sube"_s));
    EXPECT_EQ(dm->persistentField(u"TogrenciYok"_s), nullptr);
    EXPECT_EQ(dm->persistentField(u"Togrenci"_s), nullptr);
}

TEST(DataModule, FirstRunOpensEveryTableAndAnEmptyAyarReads)
{
    QTemporaryDir dir;
    auto dm = makeModule();
    QStringList shown;
    // Nothing exists in the Data folder before this call, yet every table opens with no failure
    // and no message.
    const auto failures =
        dm->open(dir.filePath(u"Data"_s), order, db::DataModule::OpenDiscipline::StopAtFirstFailure,
                 [&](const QString& m) { shown << m; });
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(shown.isEmpty());
    for (const QString& c : order)
        EXPECT_TRUE(dm->dataset(c)->isOpen()) << c;
    EXPECT_FALSE(dm->query(u"Query1"_s)->isOpen()); // queries wait for their users
    // With no row in TAyar, its fields still read back: an empty blob and 0, with no exception.
    EXPECT_EQ(dm->table(u"TAyar"_s)->field(u"logo"_s).asBlob(), QByteArray());
    EXPECT_EQ(dm->table(u"TAyar"_s)->field(u"MinOkuma"_s).asInt(), 0);
}

TEST(DataModule, TheTwoOpenDisciplines)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(u"Data"_s);
    {
        auto dm = makeModule();
        // This module only creates the file and its tables, so the two modules after it open an
        // existing database.
        dm->open(data, order, db::DataModule::OpenDiscipline::StopAtFirstFailure);
    }
    // TYok is not registered, so it fails in second place under both disciplines.
    const QStringList withMissing = {u"TAyar"_s, u"TYok"_s, u"TRapor"_s, u"TFrekans"_s};
    {
        auto dm = makeModule();
        QStringList shown;
        const auto f = dm->open(data, withMissing, db::DataModule::OpenDiscipline::StopAtFirstFailure,
                                [&](const QString& m) { shown << m; });
        // One failure is returned and the callback gets exactly one message, both naming TYok.
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].component, u"TYok"_s);
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(dm->dataset(u"TAyar"_s)->isOpen());
        EXPECT_FALSE(dm->dataset(u"TRapor"_s)->isOpen()); // later tables stay closed
    }
    {
        auto dm = makeModule();
        // Without a callback the failures are still returned, and GuardEachTable goes on to open
        // the tables after TYok.
        const auto f = dm->open(data, withMissing, db::DataModule::OpenDiscipline::GuardEachTable);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_TRUE(dm->dataset(u"TRapor"_s)->isOpen());
        EXPECT_TRUE(dm->dataset(u"TFrekans"_s)->isOpen());
    }
}

TEST(DataModule, ADamagedTableFailsWhenItOpens)
{
    // One table with a column the programme does not know: the tables before it open, the failure names it.
    struct Case
    {
        const char* table;
        const char* component;
        QStringList openAfterStop;
        QStringList closedAfterStop;
    };
    const Case cases[] = {
        {"RAPOR", "TRapor", {u"TAyar"_s, u"Togrenci"_s}, {u"TRapor"_s, u"TFrekans"_s}},
        {"QZWFrekans", "TFrekans", {u"TAyar"_s, u"Togrenci"_s, u"TRapor"_s}, {u"TFrekans"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        QTemporaryDir dir;
        const QString data = dir.filePath(u"Data"_s);
        {
            auto dm = makeModule();
            // The first module creates a healthy file, then adds a column Fazla that the layout
            // does not declare to one underlying table, RAPOR or QZWFrekans.
            ASSERT_TRUE(dm->open(data, order, db::DataModule::OpenDiscipline::StopAtFirstFailure).empty());
            dm->database().execSql(u"ALTER TABLE "_s + QLatin1String(c.table) + u" ADD COLUMN Fazla TEXT"_s);
        }
        // The message is compared whole: it quotes the table's name and lists the extra column, so
        // any change to the wording breaks this check.
        const QString expected = u"“"_s + QLatin1String(c.table) +
                                 u"” tablosunun alanları programın beklediği alanlarla uyuşmuyor. Fazla alanlar: Fazla."_s;
        {
            auto dm = makeModule();
            QStringList shown;
            const auto f = dm->open(data, order, db::DataModule::OpenDiscipline::StopAtFirstFailure,
                                    [&](const QString& m) { shown << m; });
            ASSERT_EQ(f.size(), 1u);
            EXPECT_EQ(f[0].component, QLatin1String(c.component));
            EXPECT_EQ(shown, QStringList{expected});
            for (const QString& name : c.openAfterStop)
                EXPECT_TRUE(dm->dataset(name)->isOpen()) << name.toStdString();
            for (const QString& name : c.closedAfterStop)
                EXPECT_FALSE(dm->dataset(name)->isOpen()) << name.toStdString();
            // The healthy tables work: a row written before the damaged table is read back.
            db::Table& ayar = dm->tableRef(u"TAyar"_s);
            // Posting one TAyar row shows that a table opened before the failure still writes;
            // recordCount goes from 0 to 1.
            ayar.append();
            ayar.field(u"MinOkuma"_s).setValue(7);
            ayar.post();
            EXPECT_EQ(ayar.recordCount(), 1);
        }
        {
            auto dm = makeModule();
            const auto f = dm->open(data, order, db::DataModule::OpenDiscipline::GuardEachTable);
            ASSERT_EQ(f.size(), 1u);
            // Under GuardEachTable, every table except the damaged one ends up open.
            for (const QString& name : order)
                EXPECT_EQ(dm->dataset(name)->isOpen(), name != QLatin1String(c.component)) << name.toStdString();
        }
    }
}

TEST(DataModule, EachTableWithAMessageOfItsOwn)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(u"Data"_s);
    {
        // A bare Database creates prog.sqlite first, with a RAPOR table whose columns differ from
        // the rapor() layout.
        db::Database d;
        d.open(data, u"prog.sqlite"_s, {});
        d.execSql(u"CREATE TABLE RAPOR (REF INTEGER, AD TEXT)"_s); // DESIGN and FLAG missing
    }
    auto dm = makeModule();
    // Each OpenStep pairs a component with its own message. Togrenci is not in these steps, and
    // the extra text passed last never reaches the callback in this run.
    const std::vector<db::DataModule::OpenStep> steps = {
        {u"TAyar"_s, u"ayar bozuk"_s}, {u"TRapor"_s, u"rapor bozuk"_s}, {u"TFrekans"_s, u"frekans bozuk"_s}};
    QStringList shown;
    const auto f = dm->open(data, steps, db::DataModule::OpenDiscipline::GuardEachTable,
                            [&](const QString& m) { shown << m; }, u"veri yok"_s);
    ASSERT_EQ(f.size(), 1u);
    // The failure detail names the absent FLAG column.
    EXPECT_TRUE(f[0].detail.contains(u"FLAG"_s));
    // The table's own message, then the error's text naming what is wrong.
    EXPECT_EQ(shown, QStringList{u"rapor bozuk\n"_s + f[0].detail});
    EXPECT_TRUE(dm->dataset(u"TFrekans"_s)->isOpen());
}

TEST(DataModule, UnreadableFileIsReportedAndNothingOpens)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(u"Data"_s);
    // prog.sqlite is written as 8192 bytes of one repeated value, so the file exists but cannot be
    // read as a database.
    QDir().mkpath(data);
    QFile f(data + u"/prog.sqlite"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, '\x7f'));
    f.close();
    for (auto discipline : {db::DataModule::OpenDiscipline::StopAtFirstFailure,
                            db::DataModule::OpenDiscipline::GuardEachTable}) {
        auto dm = makeModule();
        QStringList shown;
        const auto failures = dm->open(data, order, discipline, [&](const QString& m) { shown << m; });
        // Stopping at the first failure reports the file alone; guarding each table reports the
        // file and then every table in its turn.
        const size_t expected =
            discipline == db::DataModule::OpenDiscipline::StopAtFirstFailure ? 1u : 1u + size_t(order.size());
        ASSERT_EQ(failures.size(), expected);
        // The file failure always comes first and has an empty component name, because it belongs
        // to no table.
        EXPECT_TRUE(failures[0].component.isEmpty());
        EXPECT_EQ(shown.size(), int(expected));
        if (expected > 1)
            EXPECT_EQ(failures[1].component, u"TAyar"_s);
        // Under both disciplines, TAyar stays closed.
        EXPECT_FALSE(dm->dataset(u"TAyar"_s)->isOpen());
    }
}

TEST(CommonTables, LayoutsFollowTheCatalogue)
{
    // Positions, types, sizes, visibility and widths are checked at fixed indexes, so reordering
    // fields in CommonTables breaks these checks.
    const db::TableDef o = db::tables::ogrenci();
    ASSERT_EQ(o.fields.size(), 15u);
    EXPECT_EQ(o.fields[3].name, u"REF"_s);
    EXPECT_EQ(o.fields[3].type, db::FType::AutoInc);
    EXPECT_EQ(o.fields[14].size, 11);
    EXPECT_TRUE(o.fields[0].visible && o.fields[1].visible && o.fields[2].visible && !o.fields[4].visible);
    EXPECT_EQ(o.fields[0].width, 10);
    // 21 fields of the catalogue (30 in the book programme) and the three reading steps after them.
    EXPECT_EQ(db::tables::ayar().fields.size(), 24u);
    // ayar(true) gives 33 fields, with logo and the three Okuma fields at the end.
    const db::TableDef book = db::tables::ayar(true);
    ASSERT_EQ(book.fields.size(), 33u);
    EXPECT_EQ(book.fields[29].name, u"logo"_s);
    EXPECT_EQ(book.fields[30].name, u"OkumaIsik"_s);
    EXPECT_EQ(book.fields[31].name, u"OkumaOrtala"_s);
    EXPECT_EQ(book.fields[32].name, u"OkumaPerspektif"_s);
    EXPECT_EQ(book.fields[32].size, 10);
    EXPECT_EQ(book.fields[20].name, u"Brans"_s);
    // frekans' second argument changes the layout: false gives 12 fields, and true ends with
    // BosToplam.
    EXPECT_EQ(db::tables::frekans(u"Frekans"_s, false).fields.size(), 12u);
    EXPECT_EQ(db::tables::frekans(u"QZWFrekans"_s, true).fields.back().name, u"BosToplam"_s);
    EXPECT_EQ(db::tables::frekans(u"F"_s, true).indexes[0].fields, (QStringList{u"KT"_s, u"SoruNo"_s}));
    EXPECT_EQ(db::tables::dersler().fields[0].size, 30);
    EXPECT_EQ(db::tables::rapor().fields[1].size, 45);
}

// One damaged page of the student table: the table stays closed (a window on it would fail on
// every read), the failure names the file, and a window asking for it is refused with the file's name.
TEST(DataModule, ADamagedTableStaysClosedAndWindowsOnItAreRefusedNamingTheFile)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(u"Data"_s);
    int rootPage = 0;
    {
        auto dm = makeModule();
        ASSERT_TRUE(dm->open(data, order, db::DataModule::OpenDiscipline::StopAtFirstFailure).empty());
        // 300 rows with 300-byte blobs make about 90 KB, far more than one 4096-byte page, so the
        // table's b-tree needs more than one level.
        for (int i = 0; i < 300; ++i)
            dm->database().execSql(u"INSERT INTO Ogrenci (OgrNo, Ad, RESIMJPG) VALUES (:n, :a, :r)"_s,
                                   {{u"n"_s, i}, {u"a"_s, u"Öğrenci"_s}, {u"r"_s, QByteArray(300, 'r')}});
        db::Query q(dm->database(), u"Q"_s);
        // sqlite_master holds the 1-based page number where each table's b-tree starts.
        q.setSql(u"SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = 'Ogrenci'"_s);
        q.open();
        rootPage = q.field(0).asInt();
        // The checkpoint copies any write-ahead log into the main file and truncates the log, so
        // the bytes about to be overwritten hold the table's current root.
        dm->database().execSql(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        dm->close();
    }
    // Page 1 holds the schema, so a root page above 1 belongs to the table alone.
    ASSERT_GT(rootPage, 1);
    {
        // The table's root page (an interior page over many leaves) scribbled over; its index,
        // which gives the row order, is untouched.
        QFile f(QDir(data).filePath(u"prog.sqlite"_s));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages count from 1, so with 4096-byte pages page n starts at byte (n-1)*4096; for
        // example, root page 3 starts at byte 8192.
        f.seek(qint64(rootPage - 1) * 4096);
        f.write(QByteArray(4096, '\x5A'));
    }
    auto dm = makeModule();
    QStringList shown;
    const auto failures = dm->open(data, order, db::DataModule::OpenDiscipline::StopAtFirstFailure,
                                   [&](const QString& m) { shown << m; });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].component, u"Togrenci"_s);
    EXPECT_TRUE(failures[0].message.contains(u"veritabanı dosyası bozuk"_s)) << failures[0].message;
    EXPECT_TRUE(failures[0].message.contains(u"prog.sqlite"_s)) << failures[0].message;
    // StopAtFirstFailure stops at Togrenci, and that table is left closed.
    EXPECT_FALSE(dm->tableRef(u"Togrenci"_s).isOpen());

    // notOpenMessage is empty when every listed component is open. Otherwise it names the closed
    // table and the file's path.
    EXPECT_TRUE(dm->notOpenMessage({u"TAyar"_s}).isEmpty());
    const QString refused = dm->notOpenMessage({u"TAyar"_s, u"Togrenci"_s});
    // The path is compared with native separators, so the check holds on every platform.
    EXPECT_TRUE(refused.contains(QDir::toNativeSeparators(QDir(data).filePath(u"prog.sqlite"_s)))) << refused;
    EXPECT_TRUE(refused.contains(u"Ogrenci tablosu açılamadı"_s)) << refused;
}
