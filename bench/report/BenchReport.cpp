// Prepare and PDF export of a 1,000-row class list with groups and aggregates.
// Goal: under one second for both together.

#include "report/Fixtures.h"
#include "report/Export.h"
#include "report/PageBuilder.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace report;

namespace {

/// 1,000 students in 25 classes of 40: the class list template with a group per class
/// (average and count in the footer) and the summary aggregates.
struct ClassList
{
    ClassList() : source(test::classList(40, 25)), report(test::classListReport()) {}
    MemoryDataSource source;
    Report report;
};

void prepareOnly(benchmark::State& state)
{
    ClassList data;
    for (auto _ : state) {
        PreparedReport p = prepareReport(data.report, {{QStringLiteral("Sorgu"), &data.source}});
        benchmark::DoNotOptimize(p.pages.size());
        state.counters["pages"] = double(p.pages.size());
    }
}
BENCHMARK(prepareOnly)->Unit(benchmark::kMillisecond);

void prepareAndPdf(benchmark::State& state)
{
    ClassList data;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    for (auto _ : state) {
        PreparedReport p = prepareReport(data.report, {{QStringLiteral("Sorgu"), &data.source}});
        exportPdf(p, path);
        state.counters["pages"] = double(p.pages.size());
    }
}
BENCHMARK(prepareAndPdf)->Unit(benchmark::kMillisecond);

void prepareWithScript(benchmark::State& state)
{
    ClassList data;
    data.report.variables = {Variable{QStringLiteral("Sayac"), QStringLiteral("0")}};
    data.report.script = QStringLiteral("function satir() { Sayac = Sayac + 1; }");
    data.report.findBand(QStringLiteral("MasterData1"))->onBeforePrint = QStringLiteral("satir");
    for (auto _ : state) {
        PreparedReport p = prepareReport(data.report, {{QStringLiteral("Sorgu"), &data.source}});
        benchmark::DoNotOptimize(p.pages.size());
    }
}
BENCHMARK(prepareWithScript)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
