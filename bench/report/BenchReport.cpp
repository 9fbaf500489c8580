// Reports at school sizes: the grouped class list (1k, 10k and 100k rows) laid out and painted
// into a PDF page by page, the same grid painted straight into the PDF writer as the floor,
// and the pupil report (a page per pupil, photo and exam table) for 1k pupils, laid out alone
// (what the preview waits for) and laid out and painted into a PDF.
// Goals: class list 1k prepare + PDF under 0.2 s, memory flat with rows (under 100 MB at
// 100k), pupil report 1k under 1 s. "peakMB" is the process's peak resident size so far:
// run one size per process (--benchmark_filter) to read it for that size. The preview of the
// class list keeps its pages in the page store: a few in memory at any time.

#include "report/Fixtures.h"
#include "report/Export.h"
#include "report/PageBuilder.h"
#include "report/PageStore.h"
#include "report/TemplateXml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace report;

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

/// Students in 25 classes: the class list template with a group per class (average and count
/// in the footer), the summary aggregates and "page / pages" in the footer.
struct ClassList
{
    explicit ClassList(int rows) : source(test::classList(rows / 25, 25)), report(test::classListReport()) {}
    MemoryDataSource source;
    Report report;
};

void classListPrepare(benchmark::State& state)
{
    ClassList data(int(state.range(0)));
    for (auto _ : state) {
        PrepareOptions options;
        int pages = 0;
        options.pageSink = [&pages](const PreparedPage&, int) { ++pages; };
        prepareReport(data.report, {{QStringLiteral("Sorgu"), &data.source}}, options);
        state.counters["pages"] = pages;
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(classListPrepare)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void classListPdf(benchmark::State& state)
{
    ClassList data(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    for (auto _ : state) {
        const PreparedReport p = exportPdf(data.report, {{QStringLiteral("Sorgu"), &data.source}}, path);
        state.counters["pages"] = p.pageCount;
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(classListPdf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// The floor: the class list's texts painted straight into the PDF writer, 40 rows a page,
/// no layout, no expressions.
void classListPdfFloor(benchmark::State& state)
{
    ClassList data(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duz.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(10);
        painter.setFont(font);
        const double mm = 1200 / 25.4;
        int row = 0;
        for (data.source.first(); !data.source.eof(); data.source.next(), ++row) {
            if (row > 0 && row % 40 == 0)
                writer.newPage();
            const double y = (20 + (row % 40) * 6) * mm;
            painter.drawText(QPointF(10 * mm, y), data.source.value(QStringLiteral("OgrNo")).toString());
            painter.drawText(QPointF(30 * mm, y), data.source.value(QStringLiteral("Ad")).toString());
            painter.drawText(QPointF(110 * mm, y), QString::number(data.source.value(QStringLiteral("Puan")).toDouble(), 'f', 2));
            painter.drawText(QPointF(140 * mm, y), QString::number(row % 40 + 1));
        }
        painter.end();
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(classListPdfFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void classListKeptPages(benchmark::State& state)
{
    ClassList data(int(state.range(0)));
    for (auto _ : state) {
        PreparedReport p = prepareReport(data.report, {{QStringLiteral("Sorgu"), &data.source}});
        benchmark::DoNotOptimize(p.pages.size());
        state.counters["pages"] = double(p.pages.size());
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(classListKeptPages)->Arg(1000)->Unit(benchmark::kMillisecond);

/// The preview of a long class list: laid out into the page store, then every page shown once
/// from the first to the last, as a teacher scrolls through it. "pagesInMemory" is what the
/// store holds at the end; peakMB stays flat with rows.
void classListPreview(benchmark::State& state)
{
    ClassList data(int(state.range(0)));
    for (auto _ : state) {
        PageCollector collector;
        PrepareOptions options;
        options.pageSink = [&collector](const PreparedPage& page, int) { collector.add(page); };
        PreparedReport p = prepareReport(data.report, {{QStringLiteral("Sorgu"), &data.source}}, options);
        collector.moveInto(p);
        qsizetype items = 0;
        for (int i = 0; i < p.countPages(); ++i)
            items += p.pageAt(i).items.size();
        benchmark::DoNotOptimize(items);
        state.counters["pages"] = p.countPages();
        state.counters["pagesInMemory"] = p.store ? p.store->pagesInMemory() : double(p.pages.size());
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(classListPreview)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void classListWithScript(benchmark::State& state)
{
    ClassList data(1000);
    data.report.variables = {Variable{QStringLiteral("Sayac"), QStringLiteral("0")}};
    data.report.script = QStringLiteral("function satir() { Sayac = Sayac + 1; }");
    data.report.findBand(QStringLiteral("MasterData1"))->onBeforePrint = QStringLiteral("satir");
    for (auto _ : state) {
        PrepareOptions options;
        options.pageSink = [](const PreparedPage&, int) {};
        prepareReport(data.report, {{QStringLiteral("Sorgu"), &data.source}}, options);
    }
}
BENCHMARK(classListWithScript)->Unit(benchmark::kMillisecond);

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

/// The pupil report: a page per pupil with his photo, the school logo and a row per exam
/// (6 exams each); the pupil's row is looked up before his photo prints, as the programme does.
struct PupilReport
{
    explicit PupilReport(int pupils)
    {
        QFile file(QStringLiteral(SUITE_SOURCE_DIR "/resources/dorvika/reports/ROgrTS.xml"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("ROgrTS.xml missing");
        report.load(file.readAll());
        QStringList examFields{QStringLiteral("OgrNo"), QStringLiteral("SinavKd"), QStringLiteral("SinavAdi"),
                               QStringLiteral("SinavTar"), QStringLiteral("QZWPuan"), QStringLiteral("GnlSira"),
                               QStringLiteral("SubeSira")};
        for (const char* lesson : {"T", "M", "F", "S", "ing"})
            for (const char* kind : {"D", "Y", "N"})
                examFields.append(QString::fromLatin1(lesson) + QString::fromLatin1(kind));
        exams.setFields(examFields);
        students.setFields({QStringLiteral("OgrNo"), QStringLiteral("Ad"), QStringLiteral("Soyad"), QStringLiteral("Sinif"),
                            QStringLiteral("Sube"), QStringLiteral("RESIMJPG")});
        for (int p = 0; p < pupils; ++p) {
            QImage photo(120, 160, QImage::Format_RGB32);
            photo.fill(QColor::fromHsv(p * 37 % 360, 80, 200));
            QPainter(&photo).drawText(10, 80, QString::number(p + 1));
            students.addRow({p + 1, QStringLiteral("Ayşe %1").arg(p), QStringLiteral("Yılmaz"), 8, QStringLiteral("A"),
                             jpegOf(photo)});
            for (int e = 0; e < 6; ++e) {
                QVariantList row{p + 1, QStringLiteral("S%1").arg(e), QStringLiteral("Deneme %1").arg(e + 1),
                                 QStringLiteral("2026-1%1-01").arg(e % 3), 300.0 + (p * 7 + e * 13) % 200 + 0.125,
                                 (p * 3 + e) % pupils + 1, (p + e) % 40 + 1};
                for (int k = 0; k < 15; ++k)
                    row.append((p + e + k) % 20);
                exams.addRow(row);
            }
        }
        QImage logo(200, 140, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        settings.setFields({QStringLiteral("Logo")});
        settings.addRow({jpegOf(logo)});
        options.beforePrintObject = [this](const ReportObject& design, ReportObject&) {
            if (design.name == QLatin1String("Picture1"))
                students.setPosition(exams.value(QStringLiteral("OgrNo")).toInt() - 1);
        };
    }
    DataBindings bindings()
    {
        return {{QStringLiteral("Sorgu"), &exams}, {QStringLiteral("Ogrenci Bilgileri"), &students},
                {QStringLiteral("ayar"), &settings}, {QStringLiteral("Sınav Tanımları"), &examDefs}};
    }
    Report report;
    MemoryDataSource exams, students, settings, examDefs;
    PrepareOptions options;
};

void pupilReportPrepare(benchmark::State& state)
{
    PupilReport data(int(state.range(0)));
    for (auto _ : state) {
        PrepareOptions options = data.options;
        options.pageSink = [](const PreparedPage&, int) {};
        const PreparedReport p = prepareReport(data.report, data.bindings(), options);
        state.counters["pages"] = p.pageCount;
    }
}
BENCHMARK(pupilReportPrepare)->Arg(1000)->Unit(benchmark::kMillisecond);

void pupilReportPdf(benchmark::State& state)
{
    PupilReport data(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ogrenci.pdf"));
    for (auto _ : state) {
        const PreparedReport p = exportPdf(data.report, data.bindings(), path, data.options);
        state.counters["pages"] = p.pageCount;
    }
    state.counters["pdfMB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(pupilReportPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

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
