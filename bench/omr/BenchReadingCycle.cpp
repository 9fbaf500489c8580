// Frames per second of the whole reading cycle, single-threaded: decode the camera's JPEG (with the programmes'
// decoder, into a buffer kept between frames), place the reading window over the sheet and bring it to 640 by 480,
// flatten the light, rectify the frame, run the cycle and score the sheet (no database); and the same with every
// preparation step off (the cycle as first specified).
// Run: bench_omr --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "core/LessonScoring.h"
#include "brevana/scoring/LessonSheetScoring.h"
#include "dorvika/scoring/PlacementScoring.h"
#include "omr/FrameConditioning.h"
#include "omr/ImageOps.h"
#include "omr/PictureDecoding.h"
#include "omr/Resampling.h"
#include "omr/SheetFinder.h"
#include "omr/SheetReader.h"
#include "sheets/SheetGenerator.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QGuiApplication>

#include <map>

namespace {

struct Input
{
    std::vector<uchar> jpeg;
    cv::Mat decoded;
};

// A realistic photo (gradient, rotation, noise) at the given camera size, compressed as a camera would send it.
const Input& photoOfSize(int width, int height)
{
    static std::map<int, Input> cache;
    auto it = cache.find(width);
    if (it != cache.end())
        return it->second;
    sheets::SheetContent content = sheets::randomContent(42, 0.1, 0.02);
    sheets::PhotoConditions c;
    c.viewWidth = width;
    c.viewHeight = height;
    c.gradient = 0.25;
    c.rotation = 4;
    c.keystone = 0.02;
    c.noise = 4;
    const cv::Mat photo =
        sheets::photograph(sheets::renderSheet(omr::FiveSubjectSheetLayout(), &content, 1400, 42), c, 42);
    Input in;
    cv::imencode(".jpg", photo, in.jpeg, {cv::IMWRITE_JPEG_QUALITY, 85});
    in.decoded = cv::imdecode(in.jpeg, cv::IMREAD_COLOR);
    return cache.emplace(width, std::move(in)).first->second;
}

dorvika::ExamDefinition exam()
{
    dorvika::ExamDefinition e;
    for (size_t s = 0; s < 5; ++s) {
        e.keyA[s] = QStringLiteral("ABCDABCDABCDABCDABCDABCDA");
        e.keyB[s] = QStringLiteral("DCBADCBADCBADCBADCBADCBAD");
    }
    e.coefficients = {3, 3, 3, 3, 3};
    e.Taban = 100;
    e.DY = 3;
    return e;
}

omr::FramePipelineParameters withoutPreparation()
{
    omr::FramePipelineParameters p = omr::DorvikaPipelineParameters();
    p.FlattenIllumination = false;
    p.PlaceWindowOverSheet = false;
    p.RectifyPerspective = false;
    return p;
}

void cycle(benchmark::State& state, const omr::FramePipelineParameters& params)
{
    const Input& in = photoOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const dorvika::ExamDefinition definition = exam();
    int accepted = 0;
    cv::Mat frame; // kept between frames, as the camera source keeps it
    for (auto _ : state) {
        omr::decodeJpeg(in.jpeg.data(), in.jpeg.size(), frame);
        const omr::SheetRead read = omr::readSheet(omr::Frame(frame), params, omr::FiveSubjectSheetLayout(), {25, 40});
        if (read.accepted) {
            ++accepted;
            dorvika::SheetInput sheet{read.OkunanOgrNo, read.OkunanKT, {}};
            for (size_t s = 0; s < 5; ++s)
                sheet.answers[s] = read.answers[s];
            benchmark::DoNotOptimize(dorvika::scoreSheet(definition, sheet));
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["accepted"] = accepted == static_cast<int>(state.iterations()) ? 1 : 0;
}
void wholeCycle(benchmark::State& state)
{
    cycle(state, omr::DorvikaPipelineParameters());
}
BENCHMARK(wholeCycle)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

// The same for Telmarin's narrow book-test sheet at 640 by 480, scored against one key.
void bookCycle(benchmark::State& state)
{
    static const std::vector<uchar> jpeg = [] {
        sheets::SheetContent content;
        content.number = QStringLiteral("1234");
        content.answers[0] = QStringLiteral("ABCDEABCDEABCDEABCDEABC  ");
        sheets::PhotoConditions c;
        c.gradient = 0.25;
        c.rotation = 3;
        c.noise = 4;
        const sheets::SheetGeometry g = sheets::bookSheetGeometry();
        const cv::Mat photo = sheets::photograph(sheets::renderSheet(omr::BookSheetLayout(), &content, 700, 42, g), c, 42, g);
        std::vector<uchar> out;
        cv::imencode(".jpg", photo, out, {cv::IMWRITE_JPEG_QUALITY, 85});
        return out;
    }();
    const omr::FramePipelineParameters params = omr::TelmarinPipelineParameters();
    const QString key = QStringLiteral("ABCDEABCDEABCDEABCDEABCDE");
    int accepted = 0;
    cv::Mat frame;
    for (auto _ : state) {
        omr::decodeJpeg(jpeg.data(), jpeg.size(), frame);
        const omr::SheetRead read = omr::readSheet(omr::Frame(frame), params, omr::BookSheetLayout());
        if (read.accepted) {
            ++accepted;
            benchmark::DoNotOptimize(core::scoreAgainstKey(read.answers.front(), key, {0, 100}));
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["accepted"] = accepted == static_cast<int>(state.iterations()) ? 1 : 0;
}

// The same cycle on Brevana's lesson sheet at 640 by 480, scored against four keys.
void lessonCycle(benchmark::State& state)
{
    static const std::vector<uchar> jpeg = [] {
        const omr::SheetLayout& layout = omr::LessonSheetLayout();
        const sheets::SheetGeometry g = sheets::geometryFor(layout);
        const sheets::SheetContent content = sheets::randomContent(layout, 42, 0.1, 0.02);
        sheets::PhotoConditions c;
        c.gradient = 0.25;
        c.rotation = 4;
        c.noise = 4;
        const cv::Mat photo = sheets::photograph(sheets::renderSheet(layout, &content, 1200, 42, g), c, 42, g);
        std::vector<uchar> bytes;
        cv::imencode(".jpg", photo, bytes, {cv::IMWRITE_JPEG_QUALITY, 85});
        return bytes;
    }();
    brevana::LessonExam exam;
    exam.keys = {QStringLiteral("ABCDEABCDEABCDEABCDEABCDEABCDEABCDEABCDE"),
                 QStringLiteral("EDCBAEDCBAEDCBAEDCBAEDCBAEDCBAEDCBAEDCBA"), QString(), QString()};
    exam.DY = 4;
    const omr::FramePipelineParameters params = omr::BrevanaPipelineParameters();
    int accepted = 0;
    cv::Mat frame;
    for (auto _ : state) {
        omr::decodeJpeg(jpeg.data(), jpeg.size(), frame);
        const omr::SheetRead read = omr::readSheet(omr::Frame(frame), params, omr::LessonSheetLayout(), {25, 40});
        if (read.accepted) {
            ++accepted;
            benchmark::DoNotOptimize(
                brevana::scoreLessonSheet(exam, read.OkunanKT, read.answers.at(0) + read.answers.at(1)));
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["accepted"] = accepted == static_cast<int>(state.iterations()) ? 1 : 0;
}
BENCHMARK(bookCycle)->Unit(benchmark::kMillisecond);
BENCHMARK(lessonCycle)->Unit(benchmark::kMillisecond);

void wholeCycleWithoutPreparation(benchmark::State& state)
{
    cycle(state, withoutPreparation());
}
BENCHMARK(wholeCycleWithoutPreparation)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

// The stages on a 640 by 480 frame, to see where the time goes.
void stageDecode(benchmark::State& state)
{
    const Input& in = photoOfSize(640, 480);
    cv::Mat frame;
    for (auto _ : state)
        benchmark::DoNotOptimize(omr::decodeJpeg(in.jpeg.data(), in.jpeg.size(), frame));
}
BENCHMARK(stageDecode)->Unit(benchmark::kMillisecond);

void stageFlatten(benchmark::State& state)
{
    const Input& in = photoOfSize(640, 480);
    for (auto _ : state) {
        cv::Mat m = omr::normaliseFrame(in.decoded);
        omr::flattenIllumination(m);
        benchmark::DoNotOptimize(m.data);
    }
}
BENCHMARK(stageFlatten)->Unit(benchmark::kMillisecond);

void stageWindowPlacement(benchmark::State& state)
{
    const Input& in = photoOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const omr::FramePipelineParameters params = omr::DorvikaPipelineParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(omr::readingWindow(in.decoded, params));
}
BENCHMARK(stageWindowPlacement)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

void stageRectification(benchmark::State& state)
{
    cv::Mat m = omr::normaliseFrame(photoOfSize(640, 480).decoded);
    omr::flattenIllumination(m);
    const omr::FramePipelineParameters params = omr::DorvikaPipelineParameters();
    for (auto _ : state) {
        const std::optional<omr::FrameQuad> quad = omr::findFrameQuad(m, omr::sheetQuadLimits(params), true);
        if (quad)
            benchmark::DoNotOptimize(omr::rectifiedPicture(m, *quad, 1.285, params.CropMargin).data);
    }
}
BENCHMARK(stageRectification)->Unit(benchmark::kMillisecond);

// The corner finder alone: on the flattened 640 by 480 picture the rectification searches (argument 640) and on
// the 320-pixel copy the window placement searches, which is not flattened (argument 320).
void stageQuadFinder(benchmark::State& state)
{
    const omr::FramePipelineParameters params = omr::DorvikaPipelineParameters();
    omr::QuadLimits limits = omr::sheetQuadLimits(params);
    cv::Mat m = omr::normaliseFrame(photoOfSize(640, 480).decoded);
    const bool full = state.range(0) == 640;
    if (full) {
        omr::flattenIllumination(m);
    } else {
        cv::Mat shrunk;
        omr::shrinkArea(m, cv::Size(320, 240), 0.5, 0.5, shrunk);
        m = shrunk;
        limits.minAreaFraction *= 0.5;
    }
    int found = 0;
    for (auto _ : state) {
        const std::optional<omr::FrameQuad> quad = omr::findFrameQuad(m, limits, full);
        found += quad ? 1 : 0;
        benchmark::DoNotOptimize(quad);
    }
    state.counters["found"] = found == static_cast<int>(state.iterations()) ? 1 : 0;
}
BENCHMARK(stageQuadFinder)->Arg(640)->Arg(320)->Unit(benchmark::kMillisecond);

// The warp of the rectification alone, and OpenCV's warp of the same picture beside it (the same bytes).
void stageWarp(benchmark::State& state)
{
    cv::Mat m = omr::normaliseFrame(photoOfSize(640, 480).decoded);
    omr::flattenIllumination(m);
    const omr::FramePipelineParameters params = omr::DorvikaPipelineParameters();
    const std::optional<omr::FrameQuad> quad = omr::findFrameQuad(m, omr::sheetQuadLimits(params), true);
    cv::Mat out;
    for (auto _ : state) {
        if (quad)
            omr::rectifiedPicture(m, *quad, 1.285, params.CropMargin, out);
        benchmark::DoNotOptimize(out.data);
    }
    state.counters["rectified"] = quad ? 1 : 0;
}
BENCHMARK(stageWarp)->Unit(benchmark::kMillisecond);

void stageWarpOpenCV(benchmark::State& state)
{
    cv::Mat m = omr::normaliseFrame(photoOfSize(640, 480).decoded);
    omr::flattenIllumination(m);
    const omr::FramePipelineParameters params = omr::DorvikaPipelineParameters();
    const std::optional<omr::FrameQuad> quad = omr::findFrameQuad(m, omr::sheetQuadLimits(params), true);
    const cv::Rect2f r = omr::rectifiedFrameRect(1.285, params.CropMargin);
    const std::array<cv::Point2f, 4> target{r.tl(), cv::Point2f(r.x + r.width, r.y), r.br(), cv::Point2f(r.x, r.y + r.height)};
    cv::Mat out;
    for (auto _ : state) {
        if (quad) {
            const cv::Mat h = cv::getPerspectiveTransform(quad->corners.data(), target.data());
            cv::warpPerspective(m, out, h, m.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, omr::ops::kRotateBackground);
        }
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(stageWarpOpenCV)->Unit(benchmark::kMillisecond);

void stageGeometry(benchmark::State& state)
{
    cv::Mat m = omr::normaliseFrame(photoOfSize(640, 480).decoded);
    omr::flattenIllumination(m);
    for (auto _ : state)
        benchmark::DoNotOptimize(omr::analyseGeometry(m, omr::DorvikaPipelineParameters(), nullptr));
}
BENCHMARK(stageGeometry)->Unit(benchmark::kMillisecond);

void stageSkew(benchmark::State& state)
{
    cv::Mat m = omr::normaliseFrame(photoOfSize(640, 480).decoded);
    omr::flattenIllumination(m);
    omr::ops::adjustBrightnessContrastSaturation(m);
    omr::ops::intensity(m);
    for (auto _ : state)
        benchmark::DoNotOptimize(omr::ops::detectSkew(m, 0, 30, 0.1, false));
}
BENCHMARK(stageSkew)->Unit(benchmark::kMillisecond);

// The cycle's own passes one by one on the pictures the whole 640 by 480 cycle gives them, each with the wide
// vector passes on (argument 1) and off (0), so that both are timed in one run on the same core.
struct CyclePictures
{
    cv::Mat prepared;     // the picture prepareFrame() gives the geometry step
    cv::Mat kept;         // the prepared picture, auto-cropped
    cv::Mat analysis;     // after brightness and intensity
    cv::Mat negativeGrey; // the density grey of its negative
    omr::FrameGeometry geometry;
    omr::ops::ChannelTables balance{};
    omr::ops::ChannelPlanes planes; // the kept picture's planes, which the balance tables split
    cv::Mat box; // the balanced, turned reading box
    cv::Scalar means;
};

const CyclePictures& cyclePictures()
{
    static const CyclePictures pictures = [] {
        CyclePictures c;
        const omr::FramePipelineParameters params = omr::DorvikaPipelineParameters();
        omr::PreparationBuffers buffers;
        const omr::PreparedFrame prepared = omr::prepareFrame(photoOfSize(640, 480).decoded, params, &buffers);
        c.prepared = prepared.picture.clone();
        c.geometry = omr::analyseGeometry(c.prepared, params, &c.kept);
        c.kept = c.kept.clone();
        omr::ops::brightnessThenIntensity(c.kept, c.analysis, 50, 10, 10, 80, 255, 100, &c.negativeGrey);
        c.balance = omr::ops::gainOffsetThenWhiteBalanceTables(c.kept, params.GainOffsetPasses,
                                                               params.AutoWhitePasses, &c.planes);
        const omr::CropBox& b = c.geometry.box;
        c.box = omr::ops::rotatedBox(c.kept, c.balance, c.geometry.skewAngle, b.x1, b.y1, b.x2, b.y2, c.means);
        return c;
    }();
    return pictures;
}

// Turns the wide passes on or off for one benchmark and back on after it.
struct WideSwitch
{
    explicit WideSwitch(bool on) { omr::ops::useWideVectors(on); }
    explicit WideSwitch(const benchmark::State& state) : WideSwitch(state.range(0) != 0) {}
    ~WideSwitch() { omr::ops::useWideVectors(true); }
    WideSwitch(const WideSwitch&) = delete;
    WideSwitch& operator=(const WideSwitch&) = delete;
};

// The whole geometry step (auto crop, brightness, skew search, turned densities, peaks and box) on the prepared
// picture, which stageGeometry's unrectified one is not: the passes below are its parts.
void passGeometry(benchmark::State& state)
{
    const CyclePictures& c = cyclePictures();
    const omr::FramePipelineParameters params = omr::DorvikaPipelineParameters();
    const WideSwitch wide(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(omr::analyseGeometry(c.prepared, params, nullptr));
}

void passAutoCrop(benchmark::State& state)
{
    const CyclePictures& c = cyclePictures();
    const WideSwitch wide(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(omr::ops::autoCropRect(c.prepared, 6.0));
}

void passBrightness(benchmark::State& state)
{
    const CyclePictures& c = cyclePictures();
    const WideSwitch wide(state);
    cv::Mat analysis, grey;
    for (auto _ : state) {
        omr::ops::brightnessThenIntensity(c.kept, analysis, 50, 10, 10, 80, 255, 100, &grey);
        benchmark::DoNotOptimize(grey.data);
    }
}

void passEdges(benchmark::State& state)
{
    const CyclePictures& c = cyclePictures();
    const WideSwitch wide(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(omr::ops::edgeMap(c.analysis).data);
}

void passSkew(benchmark::State& state)
{
    const CyclePictures& c = cyclePictures();
    const omr::FramePipelineParameters params = omr::DorvikaPipelineParameters();
    const WideSwitch wide(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(omr::ops::detectSkew(c.analysis, params.SkewResampleWidth, params.SkewAngleRange, 0.1,
                                                      params.SkewEdgeDetect));
}

void passTurnedDensity(benchmark::State& state)
{
    const CyclePictures& c = cyclePictures();
    const WideSwitch wide(state);
    std::vector<int> vertical, horizontal;
    for (auto _ : state) {
        omr::ops::rotatedDensityOfGrey(c.negativeGrey, c.geometry.skewAngle, vertical, horizontal, 50, 50);
        benchmark::DoNotOptimize(vertical.data());
    }
}

void passBalanceTables(benchmark::State& state)
{
    const CyclePictures& c = cyclePictures();
    const omr::FramePipelineParameters params = omr::DorvikaPipelineParameters();
    const WideSwitch wide(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            omr::ops::gainOffsetThenWhiteBalanceTables(c.kept, params.GainOffsetPasses, params.AutoWhitePasses));
}

void passTurnedBox(benchmark::State& state)
{
    const CyclePictures& c = cyclePictures();
    const omr::CropBox& b = c.geometry.box;
    const WideSwitch wide(state);
    cv::Scalar means;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            omr::ops::rotatedBox(c.kept, c.balance, c.geometry.skewAngle, b.x1, b.y1, b.x2, b.y2, means).data);
}

// The contrast tables mapped over the reading box (the pass costs the same whatever the bytes it maps).
void passContrast(benchmark::State& state)
{
    const CyclePictures& c = cyclePictures();
    const WideSwitch wide(state);
    cv::Mat box = c.box.clone();
    for (auto _ : state) {
        omr::ops::contrastAbout(box, 25, c.means);
        benchmark::DoNotOptimize(box.data);
    }
}

// The turned box with its contrast and the readers' copy, as the cycle makes them (passTurnedBox and
// passContrast in one, and the copy).
void passContrastedBox(benchmark::State& state)
{
    const CyclePictures& c = cyclePictures();
    const omr::CropBox& b = c.geometry.box;
    const WideSwitch wide(state);
    cv::Mat box, copy;
    for (auto _ : state) {
        omr::ops::contrastedBox(c.kept, c.balance, c.geometry.skewAngle, b.x1, b.y1, b.x2, b.y2, 25, box,
                                &copy, &c.planes);
        benchmark::DoNotOptimize(copy.data);
    }
}

#define OMR_PASS(name) BENCHMARK(name)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)
OMR_PASS(passGeometry);
OMR_PASS(passAutoCrop);
OMR_PASS(passBrightness);
OMR_PASS(passEdges);
OMR_PASS(passSkew);
OMR_PASS(passTurnedDensity);
OMR_PASS(passBalanceTables);
OMR_PASS(passTurnedBox);
OMR_PASS(passContrast);
OMR_PASS(passContrastedBox);
#undef OMR_PASS

// The whole 640 by 480 cycle with the wide passes off, beside wholeCycle in the same run.
void wholeCyclePlain(benchmark::State& state)
{
    const WideSwitch wide(false);
    cycle(state, omr::DorvikaPipelineParameters());
}
BENCHMARK(wholeCyclePlain)->Args({640, 480})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the sheet generator paints text
    cv::setNumThreads(0);            // single-threaded, as the reading window runs it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
