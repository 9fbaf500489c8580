// The reading cycle on what a user feeds it: 60 seeded webcam-like photos of filled-in sheets
// (30 at 640x480, 30 at 1280x720; the accuracy test's conditions: rotation up to 12°, keystone up to 6 %,
// light, mid and dark desks, the sheet anywhere in view, uneven light, blur, noise, JPEG quality 60-90),
// each decoded from its JPEG and read on one core. Reports per frame, for each size, the median
// and the 95th percentile of decode + cycle, and the floor measured in the same run: decoding
// alone. Goal: 5 ms median at 640x480.
// Run: bench_omr_photos --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "omr/Frame.h"
#include "omr/PictureDecoding.h"
#include "omr/ReadingThreads.h"
#include "omr/SheetReader.h"
#include "sheets/SheetGenerator.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>

namespace {

constexpr int kPhotosPerSize = 30;

const std::vector<std::vector<uchar>>& photos(int width, int height)
{
    static std::map<int, std::vector<std::vector<uchar>>> cache;
    auto it = cache.find(width);
    if (it != cache.end())
        return it->second;
    std::vector<std::vector<uchar>> files;
    for (int i = 0; i < kPhotosPerSize; ++i) {
        const uint32_t seed = uint32_t(1000 + i + width);
        std::mt19937 rng(seed);
        const sheets::SheetContent content = sheets::randomContent(seed, 0.1, 0.02);
        // The accuracy test's conditions, at this view size.
        sheets::PhotoConditions c = sheets::webcamConditions(rng, nullptr, cv::Size(width, height));
        const int quality = c.jpegQuality;
        c.jpegQuality = 0;
        const cv::Mat photo =
            sheets::photograph(sheets::renderSheet(omr::FiveSubjectSheetLayout(), &content, 1400, seed), c, seed);
        std::vector<uchar> jpeg;
        cv::imencode(".jpg", photo, jpeg, {cv::IMWRITE_JPEG_QUALITY, quality});
        files.push_back(std::move(jpeg));
    }
    return cache.emplace(width, std::move(files)).first->second;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void photoCycle(benchmark::State& state)
{
    const auto& files = photos(int(state.range(0)), int(state.range(1)));
    const omr::FramePipelineParameters params = omr::DorvikaPipelineParameters();
    std::vector<double> cycle, decode;
    cv::Mat buffer; // kept between frames, as the camera source keeps it
    int accepted = 0;
    for (auto _ : state) {
        for (const auto& jpeg : files) {
            const auto t0 = std::chrono::steady_clock::now();
            omr::decodeJpeg(jpeg.data(), jpeg.size(), buffer);
            const auto t1 = std::chrono::steady_clock::now();
            const omr::SheetRead read = omr::readSheet(omr::Frame(buffer), params, omr::FiveSubjectSheetLayout(), {25, 40});
            const auto t2 = std::chrono::steady_clock::now();
            decode.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            cycle.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            accepted += read.accepted ? 1 : 0;
        }
    }
    state.counters["median_ms"] = percentile(cycle, 0.5);
    state.counters["p95_ms"] = percentile(cycle, 0.95);
    state.counters["decode_floor_ms"] = percentile(decode, 0.5);
    state.counters["accepted"] = double(accepted) / double(cycle.size());
    state.counters["photos"] = double(files.size());
}
BENCHMARK(photoCycle)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the sheet generator paints text
    omr::readOnOneCore(); // as the programmes run it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
