/*
 * Checks how the data module starts in a fresh temporary programme folder. The tests cover which
 * tables it opens and which stay closed, the presets a new database comes with, how data-source
 * names map to datasets, and what a second start or an unreadable database file does. Each test
 * makes its own QTemporaryDir and TDM, so nothing carries over between tests. DataModuleCreate
 * returns a list of failures that is empty on success, and openTables reads back which tables came
 * up open.
 */
#include "data/Field.h"
#include "dorvika/TDM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using dorvika::TDM;

namespace {

// Lists the component names whose table is open, sorted; names for which table() gives null are
// skipped, and sorting makes the comparison independent of the order componentNames() returns.
QStringList openTables(const TDM& dm)
{
    QStringList open;
    for (const QString& name : dm.componentNames())
        if (const db::Table* t = dm.table(name); t && t->isOpen())
            open << name;
    open.sort();
    return open;
}

} // namespace

TEST(DorvikaDataModule, firstStartCreatesDataFolderAndOpensEveryTable)
{
    QTemporaryDir programDir;
    TDM dm;
    EXPECT_TRUE(dm.DataModuleCreate(programDir.path()).empty());
    EXPECT_TRUE(QDir(programDir.filePath(u"Data"_s)).exists());
    // The expected list is sorted by code unit, the way openTables sorts it: upper-case letters
    // come before lower-case ones, so TQZWSonuc precedes TQzwSnv, and Togrenci comes last.
    EXPECT_EQ(openTables(dm), (QStringList{u"TAyar"_s, u"TDers"_s, u"TFrekans"_s, u"TQZWFormul"_s, u"TQZWSonuc"_s,
                                           u"TQzwSnv"_s, u"TRapor"_s, u"Togrenci"_s}));
    // Queries stay closed until their users open them.
    EXPECT_FALSE(dm.Query1.isOpen());
    EXPECT_FALSE(dm.QSube.isOpen());
    // An empty settings table opens, and reading its logo before any row exists is harmless.
    EXPECT_TRUE(dm.TAyar.isEmpty());
    EXPECT_TRUE(dm.TAyar.field(u"logo"_s).isNull());
    // The presets of the score formula come with a new database.
    EXPECT_EQ(dm.TQZWFormul.recordCount(), 8);
    // The results table has 62 fields; the workbook export test writes the first 61 of them.
    EXPECT_EQ(dm.TQZWSonuc.fieldCount(), 62);
    // After DataModuleCreate, TDM::instance() points at this object.
    EXPECT_EQ(TDM::instance(), &dm);
}

TEST(DorvikaDataModule, dataSourceNamesResolveToTheirTables)
{
    QTemporaryDir programDir;
    TDM dm;
    dm.DataModuleCreate(programDir.path());
    // dataset() maps each data-source name to the table or query behind it; for example, DQSUBE
    // leads to the QSube query.
    EXPECT_EQ(dm.dataset(u"DTOgrenci"_s), &dm.Togrenci);
    EXPECT_EQ(dm.dataset(u"DQzwSnv"_s), &dm.TQzwSnv);
    EXPECT_EQ(dm.dataset(u"DTQZWSonuc"_s), &dm.TQZWSonuc);
    EXPECT_EQ(dm.dataset(u"DQSUBE"_s), &dm.QSube);
}

TEST(DorvikaDataModule, identityNumberKeepsElevenCharactersInResults)
{
    QTemporaryDir programDir;
    TDM dm;
    dm.DataModuleCreate(programDir.path());
    dm.TQZWSonuc.append();
    dm.TQZWSonuc.field(u"Tckimlik"_s).setString(u"123456789012"_s);
    dm.TQZWSonuc.post();
    // Twelve digits go in and eleven come back after post, so Tckimlik is held to eleven
    // characters.
    EXPECT_EQ(dm.TQZWSonuc.field(u"Tckimlik"_s).asString(), u"12345678901"_s);
}

TEST(DorvikaDataModule, secondStartReopensTheSameRows)
{
    QTemporaryDir programDir;
    {
        // The first TDM lives in its own block, so it is destroyed before the second one opens the
        // same folder.
        TDM dm;
        dm.DataModuleCreate(programDir.path());
        dm.Togrenci.append();
        dm.Togrenci.field(u"OgrNo"_s).setInt(17);
        dm.Togrenci.field(u"Ad"_s).setString(u"AYŞE"_s);
        dm.Togrenci.post();
    }
    TDM dm;
    EXPECT_TRUE(dm.DataModuleCreate(programDir.path()).empty());
    ASSERT_EQ(dm.Togrenci.recordCount(), 1);
    EXPECT_EQ(dm.Togrenci.field(u"Ad"_s).asString(), u"AYŞE"_s);
    // There are still 8 presets after the restart, so opening an existing database does not add
    // them again.
    EXPECT_EQ(dm.TQZWFormul.recordCount(), 8);
}

TEST(DorvikaDataModule, unreadableDatabaseStopsAtTheFirstTableAndReports)
{
    QTemporaryDir programDir;
    QDir(programDir.path()).mkpath(u"Data"_s);
    QFile junk(QDir(programDir.filePath(u"Data"_s)).filePath(u"dorvika.sqlite"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Writing 4096 bytes of 'x' at the database path leaves a file that cannot be opened as a
    // database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QStringList reported;
    TDM dm;
    // The callback collects each reported message; exactly one arrives because creation stops at
    // the first table that fails.
    const auto failures = dm.DataModuleCreate(programDir.path(), [&](const QString& m) { reported << m; });
    EXPECT_FALSE(failures.empty());
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(openTables(dm).isEmpty());
}
