// The frequency builds count answers with one locate and one post per answer: about 60,000
// pairs for a large exam. Goal: well under a second for the whole build.

#include "data/CommonTables.h"
#include "data/Database.h"
#include "data/Table.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// Each iteration only edits rows that already exist. The seed below creates them once, before
// timing starts, and the loop finds each row by its two key fields before changing it.
static void BM_LocatePostPairs(benchmark::State& state)
{
    QTemporaryDir dir;
    const db::TableDef def = db::tables::frekans(u"QZWFrekans"_s, true);
    db::Database database;
    database.open(dir.path(), u"bench.sqlite"_s, {def});
    db::Table t(database, def, u"TFrekans"_s);
    t.setIndexName(u"IDXFr"_s);
    t.open();
    // Seeds 240 rows, KT A and B for each question from 1 to 120, each posted on its own.
    for (const char* kt : {"A", "B"}) {
        for (int q = 1; q <= 120; ++q) {
            t.append();
            t.field(u"KT"_s).setString(QLatin1String(kt));
            t.field(u"SoruNo"_s).setInt(q);
            t.post();
        }
    }
    const int pairs = int(state.range(0));
    for (auto _ : state) {
        auto tx = database.transaction();
        for (int i = 0; i < pairs; ++i) {
            // Because 120 is even, the key pairs A with odd question numbers and B with even ones:
            // i = 0 gives A 1, and i = 121 gives B 2. So 120 of the 240 rows take all the counts,
            // 500 each for 60,000 pairs.
            t.locate(u"KT;SoruNo"_s, {i % 2 ? u"B"_s : u"A"_s, 1 + i % 120});
            t.edit();
            // Toplam is never reset, so it keeps growing across iterations.
            t.field(u"Toplam"_s).setInt(t.field(u"Toplam"_s).asInt() + 1);
            t.post();
        }
        tx.commit();
    }
    // The items are the locate and post pairs, so the reported rate is pairs a second.
    state.SetItemsProcessed(state.iterations() * pairs);
}
BENCHMARK(BM_LocatePostPairs)->Arg(60000)->Unit(benchmark::kMillisecond);

static void BM_FilterAndWalk(benchmark::State& state)
{
    QTemporaryDir dir;
    const db::TableDef def = db::tables::ogrenci();
    db::Database database;
    database.open(dir.path(), u"bench.sqlite"_s, {def});
    {
        auto tx = database.transaction();
        for (int i = 0; i < 5000; ++i) {
            db::Params p;
            p.insert(u"n"_s, i);
            p.insert(u"a"_s, QString(u"Ad"_s + QString::number(i)));
            // Sinif cycles from 5 to 8 as text and Sube from A to E, so the filter below keeps
            // only the rows with i % 20 == 15 (i = 15 gives Sinif 8, Sube A): 250 of the 5,000.
            p.insert(u"s"_s, QString::number(5 + i % 4));
            p.insert(u"b"_s, QString(QLatin1Char(char('A' + i % 5))));
            database.execSql(u"INSERT INTO Ogrenci (OgrNo, Ad, Sinif, Sube) VALUES (:n, :a, :s, :b)"_s, p);
        }
        tx.commit();
    }
    db::Table t(database, def, u"Togrenci"_s);
    t.open();
    for (auto _ : state) {
        // Turning the filter off, setting the text and turning it on again puts the filter's
        // setting inside every timed iteration, as well as the walk over its rows.
        t.setFiltered(false);
        t.setFilter(u"Sinif ='8' And Sube ='A'"_s);
        t.setFiltered(true);
        qint64 sum = 0;
        for (t.first(); !t.eof(); t.next())
            sum += t.field(u"OgrNo"_s).asInt();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FilterAndWalk)->Unit(benchmark::kMillisecond);
