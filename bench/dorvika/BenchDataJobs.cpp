// The data jobs that grow with a school: the result workbook (50k rows), the student import
// (50k rows), the ranking and the frequency rebuild (10k results each), each beside its floor
// measured in the same run: the same work done the plainest way the libraries allow.
// "peakMB" is the process's peak resident size so far: run one job per process
// (--benchmark_filter) to read it for that job.

#include "dorvika/TempDorvika.h"
#include "app/import/StudentImport.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/Table.h"
#include "dorvika/exports/ResultExport.h"
#include "dorvika/ranking/Ranking.h"
#include "dorvika/reports/FrequencyBuild.h"
#include "dorvika/reports/ReportQueries.h"
#include "office/Workbook.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// ru_maxrss is the whole process's peak, counted in kilobytes on Linux, so dividing by 1024 gives
// megabytes. Earlier jobs in the same process raise it too.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

/// Results of one exam: `rows` pupils in 10 branches, answers for Turkish and maths.
struct Results : testsupport::TempDorvika
{
    // Writes one exam row through the table, then `rows` results through one prepared insert
    // inside one transaction. The result table is refreshed after the commit because those rows
    // went in by SQL and not through it.
    explicit Results(int rows)
    {
        db::Table& exam = dm.TQzwSnv;
        exam.append();
        exam.field(u"SinavKd"_s).setString(u"DNM1"_s);
        exam.field(u"SinavAdi"_s).setString(u"Deneme Bir"_s);
        exam.field(u"TurkceA"_s).setString(u"ABCDABCDABCDABCDABCD"_s);
        exam.field(u"TurkceB"_s).setString(u"DCBADCBADCBADCBADCBA"_s);
        exam.post();
        auto tx = dm.database().transaction();
        db::PreparedStatement insert(dm.database(),
                                     u"INSERT INTO QZWSonuc (SinavKd, Sinavadi, OgrNo, OgrAd, OgrSoyad, Sube, KT,"
                                     u" TCevap, MCevap, TD, TY, TN, QZWPuan) VALUES ('DNM1', 'Deneme Bir', :no,"
                                     u" :ad, 'Soyad', :sube, :kt, :t, :m, :d, :y, :n, :p)"_s);
        for (int i = 0; i < rows; ++i) {
            QString t, m;
            for (int q = 0; q < 20; ++q) {
                // Each answer string takes 20 characters from "ABCD ", and index 4 gives a blank.
                // For i = 0, q = 0 gives A, q = 1 gives D (index 3) and q = 3 gives a blank (9 % 5
                // = 4).
                t += u"ABCD "_s.at((i * 7 + q * 3) % 5);
                m += u"ABCD "_s.at((i * 5 + q) % 5);
            }
            // The branch cycles from A to J, KT alternates between A and B, and the net is d minus
            // a third of y, so it can be negative. For i = 7: d = 7, y = 1, n ≈ 6.67, p = 200 +
            // 259 + 0 = 459.
            insert.exec({{u"no"_s, 1000 + i}, {u"ad"_s, u"Ad%1"_s.arg(i)}, {u"sube"_s, QString(QChar(u'A' + i % 10))},
                         {u"kt"_s, i % 2 ? u"B"_s : u"A"_s}, {u"t"_s, t}, {u"m"_s, m}, {u"d"_s, i % 20},
                         {u"y"_s, (i * 3) % 20}, {u"n"_s, (i % 20) - (i * 3 % 20) / 3.0},
                         {u"p"_s, 200.0 + (i * 37) % 300 + (i % 7) * 0.25}});
        }
        tx.commit();
        dm.TQZWSonuc.refresh();
    }
};

void resultWorkbook(benchmark::State& state)
{
    Results data(int(state.range(0)));
    // The filter is set before the snapshot, and the snapshot is taken once outside the loop, so
    // only the writing is timed. Every iteration overwrites the same file.
    data.dm.TQZWSonuc.setFilter(u"SinavKd = 'DNM1'"_s);
    data.dm.TQZWSonuc.setFiltered(true);
    const dorvika::exports::ResultSnapshot snapshot = dorvika::exports::snapshotResults(data.dm.TQZWSonuc);
    QTemporaryDir dir;
    for (auto _ : state)
        dorvika::exports::writeResultWorkbook(snapshot, u"8"_s, dir.filePath(u"sonuc.xlsx"_s), {});
    // The row count shows how many results the filter let through to the workbook.
    state.counters["rows"] = double(snapshot.rows.size());
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(resultWorkbook)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Floor: the same number of cells (61 a row, a third of them text) straight through
/// libxlsxwriter in its constant-memory mode.
void resultWorkbookFloor(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"duz.xlsx"_s));
    const int rows = int(state.range(0));
    for (auto _ : state) {
        lxw_workbook_options options{};
        // The options struct is zeroed first, so constant memory is the only option set.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Sayfa1");
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 61; ++c) {
                // Columns 0, 3, … 60 get text, which is 21 of the 61. Rows start at index 2,
                // leaving the first two rows empty.
                if (c % 3 == 0)
                    worksheet_write_string(ws, lxw_row_t(r + 2), lxw_col_t(c), "ABCD ABCD ABCD", nullptr);
                else
                    worksheet_write_number(ws, lxw_row_t(r + 2), lxw_col_t(c), r * 0.25 + c, nullptr);
            }
        // workbook_close writes the file and frees the workbook, so it falls inside the timed
        // iteration.
        workbook_close(wb);
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(resultWorkbookFloor)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

office::Sheet studentSheet(int rows)
{
    // The sheet has five columns: a number from 100000 up, two texts, class 8 and a branch from A
    // to J.
    office::Sheet sheet(u"Liste"_s);
    for (int r = 0; r < rows; ++r) {
        sheet.setCell(r, 0, office::Cell::fromNumber(100000 + r));
        sheet.setCell(r, 1, office::Cell::fromText(u"Ad%1"_s.arg(r)));
        sheet.setCell(r, 2, office::Cell::fromText(u"Soyad%1"_s.arg(r)));
        sheet.setCell(r, 3, office::Cell::fromText(u"8"_s));
        sheet.setCell(r, 4, office::Cell::fromText(QString(QChar(u'A' + r % 10))));
    }
    return sheet;
}

void studentImport(benchmark::State& state)
{
    const office::Sheet sheet = studentSheet(int(state.range(0)));
    app::StudentImportPlan plan;
    // The column indices in the plan match the columns studentSheet fills, and lastRow is the
    // index of the last row the sheet holds.
    plan.lastRow = int(state.range(0)) - 1;
    plan.colAd = 1;
    plan.colSoyad = 2;
    plan.colSinif = 3;
    plan.colSube = 4;
    for (auto _ : state) {
        // Creating and destroying the temporary database are both paused, so only the import into
        // its empty student table is timed.
        state.PauseTiming();
        auto data = std::make_unique<testsupport::TempDorvika>();
        state.ResumeTiming();
        app::importStudents(sheet, plan, data->dm.Togrenci, {});
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(studentImport)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Floor: the same inserts through one prepared statement in one transaction, no look-up.
void studentImportFloor(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<testsupport::TempDorvika>();
        state.ResumeTiming();
        db::Database& database = data->dm.database();
        auto tx = database.transaction();
        // The class is a literal in the SQL, so each insert binds only four values.
        db::PreparedStatement insert(
            database, u"INSERT INTO Ogrenci (OgrNo, Ad, Soyad, Sinif, Sube) VALUES (:no, :ad, :soyad, '8', :sube)"_s);
        for (int r = 0; r < rows; ++r)
            insert.exec({{u"no"_s, 100000 + r}, {u"ad"_s, u"Ad%1"_s.arg(r)}, {u"soyad"_s, u"Soyad%1"_s.arg(r)},
                         {u"sube"_s, QString(QChar(u'A' + r % 10))}});
        tx.commit();
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(studentImportFloor)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void ranking(benchmark::State& state)
{
    // The data is built once, so every iteration after the first ranks rows that already hold
    // ranks from the one before.
    Results data(int(state.range(0)));
    for (auto _ : state)
        dorvika::rankExamResults(data.dm.TQZWSonuc, u"DNM1"_s);
}
BENCHMARK(ranking)->Arg(10000)->Unit(benchmark::kMillisecond);

/// Floor: the whole ranking as one statement inside SQLite (ties compare as stored numbers).
void rankingFloor(benchmark::State& state)
{
    Results data(int(state.range(0)));
    for (auto _ : state)
        data.dm.database().execSql(
            u"UPDATE QZWSonuc SET GnlSira = r.g, SubeSira = r.s FROM (SELECT Ref,"
            u" RANK() OVER (ORDER BY QZWPuan DESC) AS g, RANK() OVER (PARTITION BY Sube ORDER BY QZWPuan DESC) AS s"
            u" FROM QZWSonuc WHERE SinavKd = 'DNM1') AS r WHERE QZWSonuc.Ref = r.Ref"_s);
}
BENCHMARK(rankingFloor)->Arg(10000)->Unit(benchmark::kMillisecond);

void frequencyRebuild(benchmark::State& state)
{
    Results data(int(state.range(0)));
    dorvika::reports::MenuSelection s;
    s.examCode = u"DNM1"_s;
    // subjectIndex 0 picks the first subject, and TCevap is the only answer column the floor
    // reads.
    s.subjectIndex = 0;
    for (auto _ : state)
        dorvika::reports::rebuildFrequency(data.dm, s);
}
BENCHMARK(frequencyRebuild)->Arg(10000)->Unit(benchmark::kMillisecond);

/// Floor: reading the two columns the counts need.
void frequencyRebuildFloor(benchmark::State& state)
{
    Results data(int(state.range(0)));
    for (auto _ : state) {
        db::Query q(data.dm.database());
        q.setSql(u"SELECT KT, TCevap FROM QZWSonuc WHERE SinavKd = 'DNM1'"_s);
        q.open();
        qint64 chars = 0;
        for (int i = 0; i < q.recordCount(); ++i)
            chars += q.valueAt(i, 1).toString().size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(frequencyRebuildFloor)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform applies only when the caller has not chosen one, so the benchmarks
    // can run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
