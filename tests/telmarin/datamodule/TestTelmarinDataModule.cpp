/*
 * Tests TDm, which opens the program's SQLite database in a Data folder together with its eleven
 * tables and its queries. DataModuleCreate takes the program folder and an optional callback for
 * user messages, and returns a list of failures. A first start creates the tables, 81 provinces
 * and one settings row, and a later start keeps the rows that are there. Other tests cover a
 * deleted settings row, a Data path that is a file, a damaged database file, a changed table,
 * field length limits, name lookup and result ordering. Each test uses its own temporary program
 * folder.
 */
#include "data/Database.h"
#include "data/Field.h"
#include "telmarin/TDm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using telmarin::TDm;

// Lets gtest print QString values in failure output by converting them to std::string.
inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}

namespace {

// Kept in the same order as TableMessages, one entry each. openTables also lists in this order, so
// its result can be compared with EXPECT_EQ as a whole list.
const QStringList AllTables = {u"TAyar"_s,     u"Togrenci"_s,  u"TBrans"_s,      u"TKitapsetleri"_s,
                               u"TGunhafta"_s, u"TKitaplar"_s, u"TKitapSonuc"_s, u"Tilkod"_s,
                               u"TRapor"_s,    u"TFrekans"_s,  u"TBayi"_s};

// The messages in the order the tables are opened, as the programme shows them.
const QStringList TableMessages = {u"Program Ayar Dosyasında Hata"_s,
                                   u"Öğrenci Kayıt Dosyasında Hata"_s,
                                   u"Branş Tanım Dosyasında Hata"_s,
                                   u"Kitap Setleri Tanım Dosyasında Hata"_s,
                                   u"Önemli Gün ve Haftalar Tanım Dosyasında Hata"_s,
                                   u"Kitap Tanım Dosyasında Hata"_s,
                                   u"Kitap Sınav Sonuc Dosyasında Hata"_s,
                                   u"İl ilçe Tanım Dosyasında Hata"_s,
                                   u"Rapor Tanım Dosyasında Hata"_s,
                                   u"Soru Frekans Dosyasında Hata"_s,
                                   u"Bayi  Dosyasında Hata"_s};

// Returns the names of the open tables in AllTables order, which leaves an empty list when none
// opened.
QStringList openTables(const TDm& dm)
{
    QStringList open;
    for (const QString& name : AllTables)
        if (dm.tableRef(name).isOpen())
            open << name;
    return open;
}

} // namespace

TEST(TelmarinDataModule, firstStartCreatesEveryTableSilentlyWithProvincesAndSettings)
{
    QTemporaryDir programDir;
    QStringList shown;
    TDm dm;
    // On a first start the failure list is empty and the message callback is never called.
    EXPECT_TRUE(dm.DataModuleCreate(programDir.path(), [&](const QString& m) { shown << m; }).empty());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u" | "_s);
    EXPECT_TRUE(QDir(programDir.filePath(u"Data"_s)).exists());
    EXPECT_EQ(openTables(dm), AllTables);
    EXPECT_EQ(TDm::instance(), &dm);

    // 81 provinces, codes 01..81; the province picker lists them through its query.
    EXPECT_EQ(dm.Tilkod.recordCount(), 81);
    // Qilkod is opened here by the test; other queries such as Query1 and QSube stay closed after
    // DataModuleCreate.
    dm.Qilkod.open();
    EXPECT_EQ(dm.Qilkod.recordCount(), 81);
    ASSERT_TRUE(dm.Tilkod.locate(u"ilKd"_s, {u"34"_s}));
    EXPECT_EQ(dm.Tilkod.field(u"ilAdi"_s).asString(), u"İstanbul"_s);
    ASSERT_TRUE(dm.Tilkod.locate(u"ilKd"_s, {u"81"_s}));
    EXPECT_EQ(dm.Tilkod.field(u"ilAdi"_s).asString(), u"Düzce"_s);
    EXPECT_EQ(dm.Qilkod.field(u"iladi"_s).displayLabel(), u"Şehir"_s);

    // One settings row with the exam programmes' defaults.
    ASSERT_EQ(dm.TAyar.recordCount(), 1);
    EXPECT_EQ(dm.TAyar.field(u"MinOkuma"_s).asInt(), 10);
    EXPECT_EQ(dm.TAyar.field(u"Ciftark"_s).asInt(), 3);
    EXPECT_EQ(dm.TAyar.field(u"Sesuyari"_s).asString(), u"False"_s);
    EXPECT_EQ(dm.TAyar.field(u"OgrKayit"_s).asString(), u"False"_s);
    EXPECT_TRUE(dm.TAyar.field(u"QZW1"_s).asString().isEmpty());

    // The result table has 31 fields, with OgrRef at index 5 and SnfOrt last at index 30.
    EXPECT_EQ(dm.TKitapSonuc.fieldCount(), 31);
    EXPECT_EQ(dm.TKitapSonuc.fieldDefs()[5].name, u"OgrRef"_s);
    EXPECT_EQ(dm.TKitapSonuc.fieldDefs()[30].name, u"SnfOrt"_s);
    EXPECT_EQ(dm.TKitaplar.fieldCount(), 19);
    // The catalogue's 30 fields, then the reading cycle's three preparation steps, all on.
    EXPECT_EQ(dm.TAyar.fieldCount(), 33);
    // Index 29 is the last of the catalogue's 30 fields, so the three reading steps sit at indexes
    // 30 to 32.
    EXPECT_EQ(dm.TAyar.fieldDefs()[29].name, u"logo"_s);
    for (const QString& step : {u"OkumaIsik"_s, u"OkumaOrtala"_s, u"OkumaPerspektif"_s})
        EXPECT_NE(dm.TAyar.field(step).asString(), u"False"_s) << step.toStdString();
    EXPECT_FALSE(dm.Query1.isOpen());
    EXPECT_FALSE(dm.QSube.isOpen());
}

TEST(TelmarinDataModule, secondStartKeepsRowsAndAddsNothing)
{
    QTemporaryDir programDir;
    {
        // This inner scope destroys the first module before the second opens the same folder.
        TDm dm;
        dm.DataModuleCreate(programDir.path());
        dm.TAyar.edit();
        dm.TAyar.field(u"MinOkuma"_s).setInt(25);
        dm.TAyar.post();
    }
    TDm dm;
    EXPECT_TRUE(dm.DataModuleCreate(programDir.path()).empty());
    // Still 81 provinces, not 162, and the edited MinOkuma of 25 survives instead of the default
    // 10.
    EXPECT_EQ(dm.Tilkod.recordCount(), 81);
    ASSERT_EQ(dm.TAyar.recordCount(), 1);
    EXPECT_EQ(dm.TAyar.field(u"MinOkuma"_s).asInt(), 25);
}

TEST(TelmarinDataModule, settingsRowRemovedByHandComesBackWithDefaults)
{
    QTemporaryDir programDir;
    {
        TDm dm;
        dm.DataModuleCreate(programDir.path());
        // The row is removed by plain SQL, outside the table object, and the next start must add
        // it again with the defaults.
        dm.database().execSql(u"DELETE FROM Ayar"_s);
    }
    TDm dm;
    dm.DataModuleCreate(programDir.path());
    ASSERT_EQ(dm.TAyar.recordCount(), 1);
    EXPECT_EQ(dm.TAyar.field(u"Ciftark"_s).asInt(), 3);
}

TEST(TelmarinDataModule, uncreatableDataFolderReportsItThenEveryTableInOrder)
{
    QTemporaryDir programDir;
    // A file where the folder should be: neither the folder nor the database can be made.
    QFile blocker(programDir.filePath(u"Data"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList shown;
    TDm dm;
    const auto failures = dm.DataModuleCreate(programDir.path(), [&](const QString& m) { shown << m; });
    // One message for the folder plus one for each of the eleven tables gives 12, and the returned
    // failures count the same 12.
    ASSERT_EQ(shown.size(), 12);
    // The folder's message, then what went wrong with which path; the tables' messages as they are.
    EXPECT_TRUE(shown[0].startsWith(u"Data Klasörü Bulunamadı\n"_s)) << shown[0];
    // The path is expected in native form, with backslashes on Windows.
    EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(programDir.filePath(u"Data"_s)))) << shown[0];
    EXPECT_EQ(shown.mid(1), TableMessages);
    EXPECT_EQ(failures.size(), 12u);
    EXPECT_TRUE(openTables(dm).isEmpty());
}

TEST(TelmarinDataModule, damagedDatabaseFileIsNamedAndLeftAsItWas)
{
    QTemporaryDir programDir;
    {
        TDm dm;
        dm.DataModuleCreate(programDir.path());
        dm.database().execSql(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    }
    const QString file = TDm::dataDir(programDir.path()) + u"/telmarin.sqlite"_s;
    QByteArray bytes;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        bytes = f.readAll();
        // The file must be longer than two 4096-byte pages for the rewritten range to reach table
        // pages.
        ASSERT_GT(bytes.size(), 8192);
        // The first table pages scrambled, the header left: the file still says it is a database.
        for (qsizetype i = 4096; i < qMin<qsizetype>(bytes.size(), 6 * 4096); ++i)
            bytes[i] = char((uchar(bytes[i]) * 7 + 13) & 0xff);
        f.seek(0);
        f.write(bytes);
    }
    QStringList shown;
    TDm dm;
    dm.DataModuleCreate(programDir.path(), [&](const QString& m) { shown << m; });
    ASSERT_FALSE(shown.isEmpty());
    // The first message names the damaged file's native path and contains the word "bozuk".
    EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(file))) << shown[0];
    EXPECT_TRUE(shown[0].contains(u"bozuk"_s)) << shown[0];
    EXPECT_TRUE(openTables(dm).isEmpty());
    dm.close();
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The damaged file must not be replaced, repaired or rewritten by the failed start.
    EXPECT_EQ(after.readAll(), bytes);
}

TEST(TelmarinDataModule, aDamagedTableGivesOnlyItsOwnMessage)
{
    QTemporaryDir programDir;
    {
        TDm dm;
        dm.DataModuleCreate(programDir.path());
    }
    {
        // The days-and-weeks table loses a column; the other ten stay as they were.
        db::Database d;
        // Opened with no table definitions, so the table changed below is left exactly as written.
        d.open(TDm::dataDir(programDir.path()), u"telmarin.sqlite"_s, {});
        d.execSql(u"DROP TABLE GunHafta"_s);
        // The new GunHafta has Tarih1 but no Tarih2, and the failure detail is expected to name
        // the missing column.
        d.execSql(u"CREATE TABLE GunHafta (Tarih1 DATE, ACK TEXT, KOD TEXT)"_s);
    }
    QStringList shown;
    TDm dm;
    const auto failures = dm.DataModuleCreate(programDir.path(), [&](const QString& m) { shown << m; });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].detail.contains(u"Tarih2"_s)) << failures[0].detail;
    // The table's own message, then the error's text.
    EXPECT_EQ(shown, QStringList{u"Önemli Gün ve Haftalar Tanım Dosyasında Hata\n"_s + failures[0].detail});
    QStringList expectedOpen = AllTables;
    expectedOpen.removeOne(u"TGunhafta"_s);
    EXPECT_EQ(openTables(dm), expectedOpen);
}

// Each case writes a string longer than the field and expects it cut to the field's length. For
// example, 150 characters written to the sets' ACK are stored as 100.
TEST(TelmarinDataModule, valuesAreCutToTheFieldsThatWriteThem)
{
    QTemporaryDir programDir;
    TDm dm;
    dm.DataModuleCreate(programDir.path());
    struct Case
    {
        db::Table& table;
        const char* field;
        int written, stored;
    };
    // The set name: 200 in the table, but written through a field of 100.
    const Case cases[] = {{dm.TKitapsetleri, "ACK", 150, 100},
                          {dm.TKitaplar, "Urun_Kod", 40, 30},
                          {dm.TKitaplar, "urun_Ad", 120, 100},
                          {dm.TBayi, "Tel", 20, 15},
                          {dm.TKitapSonuc, "Kontrol", 110, 100}};
    for (const Case& c : cases) {
        c.table.append();
        // ş is one QString character but two bytes in UTF-8, so the check below counts characters,
        // not bytes.
        c.table.field(QString::fromLatin1(c.field)).setString(QString(c.written, u'ş'));
        c.table.post();
        EXPECT_EQ(c.table.field(QString::fromLatin1(c.field)).asString().size(), c.stored) << c.field;
    }
}

TEST(TelmarinDataModule, sourceNamesResolveAndResultsAreInNumberOrder)
{
    QTemporaryDir programDir;
    TDm dm;
    dm.DataModuleCreate(programDir.path());
    EXPECT_EQ(dm.dataset(u"DTKitaplar"_s), &dm.TKitaplar);
    EXPECT_EQ(dm.dataset(u"DTGunhafta"_s), &dm.TGunhafta);
    // Dataset names carry a leading D; DQSUBE resolves to QSube though the letter case differs.
    // Field names are the table name followed by the field name.
    EXPECT_EQ(dm.dataset(u"DQSUBE"_s), &dm.QSube);
    EXPECT_EQ(dm.dataset(u"DQilkod"_s), &dm.Qilkod);
    EXPECT_EQ(dm.dataset(u"DTKitapSonuc"_s), &dm.TKitapSonuc);
    EXPECT_EQ(dm.persistentField(u"TAyarMinOkuma"_s), &dm.TAyar.field(u"MinOkuma"_s));
    // Rows are posted as 30, 4, 17 and read back as 4, 17, 30, so the result table is walked in
    // OgrNo order, not insertion order.
    for (int no : {30, 4, 17}) {
        dm.TKitapSonuc.append();
        dm.TKitapSonuc.field(u"OgrNo"_s).setInt(no);
        dm.TKitapSonuc.post();
    }
    dm.TKitapSonuc.first();
    QList<int> seen;
    while (!dm.TKitapSonuc.eof()) {
        seen << dm.TKitapSonuc.field(u"OgrNo"_s).asInt();
        dm.TKitapSonuc.next();
    }
    EXPECT_EQ(seen, (QList<int>{4, 17, 30}));
}
