// The exact procedures of the reading cycle: peak search, crop box, aspect test, bubble centres, readers.
#include "omr/BubbleReaders.h"
#include "omr/SheetLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace omr;

namespace {

struct PeakCase
{
    const char* name;
    std::vector<int> histogram;
    int first;
    int second;
    int topValue;
};

std::ostream& operator<<(std::ostream& os, const PeakCase& c)
{
    return os << c.name;
}

class BorderPeaks : public ::testing::TestWithParam<PeakCase>
{
};

TEST_P(BorderPeaks, FindsThePositions)
{
    const PeakCase& c = GetParam();
    const omr::BorderPeaks p = FindBorderPeaks(c.histogram);
    EXPECT_EQ(p.first, c.first);
    EXPECT_EQ(p.second, c.second);
    EXPECT_EQ(p.topValue, c.topValue);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BorderPeaks,
    ::testing::Values(
        PeakCase{"empty", {}, 0, 0, 0},
        PeakCase{"nothing_strictly_between_6_and_255", {0, 6, 3, 255, 300, 6, 0}, 0, 0, 0},
        PeakCase{"flat", {50, 50, 50, 50}, 0, 0, 0},
        // A new top peak is recorded at the entry where its fall is seen.
        PeakCase{"single_peak", {0, 10, 30, 50, 20, 10}, 4, 0, 50},
        // Plateau: the peak ends at the plateau's first entry; the equal ones start no new rise.
        PeakCase{"plateau", {0, 10, 40, 40, 40, 10}, 3, 0, 40},
        // Second peak smaller: recorded at its highest entry (cur).
        PeakCase{"second_recorded_at_its_top", {0, 50, 20, 10, 30, 40, 8}, 2, 5, 50},
        // Higher peak later: the earlier top keeps the position it had as top.
        PeakCase{"higher_later_demotes_top", {0, 30, 10, 10, 50, 20}, 5, 2, 50},
        // Equal heights: the later one only becomes second, at its top.
        PeakCase{"equal_heights", {0, 50, 10, 50, 10}, 2, 3, 50},
        // A rise that runs to the end is no peak.
        PeakCase{"rise_to_the_end", {0, 20, 8, 30, 40, 50}, 2, 0, 20},
        // A line followed only by skipped entries is lost (known fragility of the exact search).
        PeakCase{"peak_followed_only_by_skipped_entries", {0, 10, 50, 3, 0, 0}, 0, 0, 0},
        // Skipped entries leave cur alone: the fall is seen at the next entry above 6.
        PeakCase{"skipped_255_inside", {0, 20, 255, 10, 0}, 3, 0, 20},
        // Noise on a flat thick line: two maxima on one line, the other border is then ignored.
        PeakCase{"noisy_plateau_takes_both_slots", {0, 49, 50, 49, 50, 20, 10, 49, 10}, 3, 4, 50}),
    [](const ::testing::TestParamInfo<PeakCase>& p) { return std::string(p.param.name); });

TEST(CropBox, OrdersPairsAndAppliesFallbacksAndMargins)
{
    // Unordered pairs are swapped; margins come off every side.
    EXPECT_EQ(cropBoxFromPeaks({600, 40, 50, 50}, {30, 450, 50, 50}, 5), (CropBox{45, 35, 595, 445}));
    // No peak at all: low 0 and high the control's size, 640 by 480 (not the image's).
    EXPECT_EQ(cropBoxFromPeaks({}, {}, 5), (CropBox{5, 5, 635, 475}));
    EXPECT_EQ(cropBoxFromPeaks({}, {}, 3, 640, 480), (CropBox{3, 3, 637, 477}));
    // A single peak: the box runs from the margin to it.
    EXPECT_EQ(cropBoxFromPeaks({300, 0, 50, 0}, {200, 0, 50, 0}, 5), (CropBox{5, 5, 295, 195}));
}

TEST(Aspect, OpenIntervalAndEmptyBox)
{
    double r = 0;
    // The fallback box (630 / 470 ≈ 1.34) lies inside Dorvika's window.
    EXPECT_TRUE(aspectAccepted({5, 5, 635, 475}, 1.22, 1.35, &r));
    EXPECT_NEAR(r, 630.0 / 470.0, 1e-12);
    EXPECT_FALSE(aspectAccepted({0, 0, 122, 100}, 1.22, 1.35)); // exactly 1.22
    EXPECT_FALSE(aspectAccepted({0, 0, 135, 100}, 1.22, 1.35)); // exactly 1.35
    EXPECT_TRUE(aspectAccepted({0, 0, 12201, 10000}, 1.22, 1.35));
    EXPECT_TRUE(aspectAccepted({0, 0, 13499, 10000}, 1.22, 1.35));
    EXPECT_FALSE(aspectAccepted({0, 10, 100, 10}, 1.22, 1.35, &r)); // no height
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(aspectAccepted({0, 10, 100, 5}, 1.22, 1.35));
}

TEST(BubbleCentres, HalvesToEvenAndOffsets)
{
    const std::vector<double> p{5, 50, 2.07, 97.62};
    // 630 · 5 / 100 = 31.5 → 32; 650 · 5 / 100 = 32.5 → 32.
    EXPECT_EQ(bubbleCentres(630, p, {0}, 0), std::vector<int>{32});
    EXPECT_EQ(bubbleCentres(650, p, {0}, 0), std::vector<int>{32});
    EXPECT_EQ(bubbleCentres(470, p, {1}, 0), std::vector<int>{235});
    EXPECT_EQ(bubbleCentres(471, p, {1}, 0), std::vector<int>{236}); // 235.5 → 236
    EXPECT_EQ(bubbleCentres(473, p, {1}, 0), std::vector<int>{236}); // 236.5 → 236
    // The block's entries in order, with the spinner offset.
    EXPECT_EQ(bubbleCentres(500, p, {3, 2}, -10), (std::vector<int>{478, 0}));
    EXPECT_EQ(bubbleCentres(500, p, {0, 1}, 10), (std::vector<int>{35, 260}));
}

struct ChoiceCase
{
    const char* name;
    std::vector<int> counts;
    const char* letters;
    int minOkuma;
    int ciftFark;
    char expected;
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c)
{
    return os << c.name;
}

class Choice : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(Choice, PicksTheMark)
{
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(chooseMark(c.counts, QString::fromLatin1(c.letters), c.minOkuma, c.ciftFark), QLatin1Char(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Choice,
    ::testing::Values(ChoiceCase{"later_darker_beats_star", {20, 21, 30, 0}, "ABCD", 10, 3, 'C'},
                      ChoiceCase{"lighter_replaces_star", {20, 21, 15, 0}, "ABCD", 10, 3, 'A'},
                      ChoiceCase{"one_above_threshold", {0, 11, 10, 10}, "ABCD", 10, 3, 'B'},
                      ChoiceCase{"all_at_threshold", {10, 10, 10, 10}, "ABCD", 10, 3, ' '},
                      ChoiceCase{"difference_below_ciftfark_is_double", {50, 52, 0, 0}, "ABCD", 10, 3, '*'},
                      ChoiceCase{"difference_equal_ciftfark_darker_wins", {50, 53, 0, 0}, "ABCD", 10, 3, 'B'},
                      ChoiceCase{"difference_equal_ciftfark_first_darker", {53, 50, 0, 0}, "ABCD", 10, 3, 'A'},
                      ChoiceCase{"ciftfark_0_equal_counts_later_letter", {40, 40, 0, 0}, "ABCD", 10, 0, 'B'},
                      ChoiceCase{"ciftfark_0_three_equal_counts_last_letter", {40, 40, 40, 0}, "ABCD", 10, 0, 'C'},
                      ChoiceCase{"ciftfark_0_lighter_later_keeps_first", {41, 40, 0, 0}, "ABCD", 10, 0, 'A'},
                      ChoiceCase{"booklet_first", {80, 0, 0, 0}, "A  B", 10, 3, 'A'},
                      ChoiceCase{"booklet_fourth", {0, 0, 0, 80}, "A  B", 10, 3, 'B'},
                      ChoiceCase{"booklet_middle_is_space", {0, 80, 0, 0}, "A  B", 10, 3, ' '},
                      ChoiceCase{"digits", {0, 0, 0, 0, 0, 0, 0, 90, 0, 0}, "0123456789", 10, 3, '7'}),
    [](const ::testing::TestParamInfo<ChoiceCase>& p) { return std::string(p.param.name); });

// A white picture with dark squares painted where marks are.
cv::Mat sheetWithMarks(const std::vector<cv::Point>& centres, int half = 5, cv::Vec3b ink = {60, 60, 60})
{
    cv::Mat m(60, 80, CV_8UC3, cv::Scalar(250, 250, 250));
    for (const cv::Point& c : centres)
        for (int y = c.y - half; y <= c.y + half; ++y)
            for (int x = c.x - half; x <= c.x + half; ++x)
                if (x >= 0 && y >= 0 && x < m.cols && y < m.rows)
                    m.at<cv::Vec3b>(y, x) = ink;
    return m;
}

TEST(CountDarkPixels, RedChannelDecidesAndOutsideReadsWhite)
{
    cv::Mat work = sheetWithMarks({{20, 20}});
    cv::Mat painted = work.clone();
    EXPECT_EQ(CountDarkPixels({work, &painted}, 20, 20), 121);
    EXPECT_EQ(CountDarkPixels({work, &painted}, 22, 20), 99); // two columns off the mark
    // Painting goes into the other picture only; the reading image is untouched.
    EXPECT_EQ(painted.at<cv::Vec3b>(20, 20), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(painted.at<cv::Vec3b>(20, 27), cv::Vec3b(0, 255, 255));
    EXPECT_EQ(work.at<cv::Vec3b>(20, 20), cv::Vec3b(60, 60, 60));

    // Red 127 is dark, 128 is not; blue does not matter (BGR order).
    cv::Mat red(11, 11, CV_8UC3, cv::Scalar(255, 255, 127));
    EXPECT_EQ(CountDarkPixels({red, nullptr}, 5, 5), 121);
    red.setTo(cv::Scalar(0, 0, 128));
    EXPECT_EQ(CountDarkPixels({red, nullptr}, 5, 5), 0);

    // A window partly outside counts only the pixels inside: corner window at (0, 0) sees 6 × 6.
    cv::Mat dark(30, 30, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat darkPainted = dark.clone();
    EXPECT_EQ(CountDarkPixels({dark, &darkPainted}, 0, 0), 36);
    EXPECT_EQ(CountDarkPixels({dark, nullptr}, -10, 3), 0);
}

TEST(Readers, RowsAndColumnsAreTransposed)
{
    // Marks at x = 10, 30, 50 on rows y = 10, 30, 50: row r marked at column (r) → "ABC".
    const cv::Mat work = sheetWithMarks({{10, 10}, {30, 30}, {50, 50}});
    cv::Mat painted = work.clone();
    const std::vector<int> xs{10, 30, 50};
    const std::vector<int> ys{10, 30, 50};
    EXPECT_EQ(ReadChoiceRows({work, &painted}, xs, ys, QStringLiteral("ABC"), 10, 3, 3), QStringLiteral("ABC"));
    const cv::Mat columnMarks = sheetWithMarks({{10, 50}, {30, 10}, {50, 30}});
    EXPECT_EQ(ReadDigitColumns({columnMarks, nullptr}, xs, ys, QStringLiteral("012"), 10, 3, 3), QStringLiteral("201"));
    // Always exactly Count characters, spaces when nothing is marked.
    const cv::Mat blank = sheetWithMarks({});
    EXPECT_EQ(ReadChoiceRows({blank, nullptr}, xs, ys, QStringLiteral("ABC"), 10, 3, 3), QStringLiteral("   "));
    EXPECT_EQ(ReadChoiceRows({blank, nullptr}, xs, {10}, QStringLiteral("ABC"), 10, 3, 2), QStringLiteral("  "));
}

TEST(StudentNumber, ConversionAndReadability)
{
    const std::vector<std::tuple<QString, QString, bool>> cases{
        {QStringLiteral("0012"), QStringLiteral("12"), true},   {QStringLiteral(" 12 "), QStringLiteral("12"), true},
        {QStringLiteral("0000"), QStringLiteral("0"), true},    {QStringLiteral("00 2"), QStringLiteral("0"), false},
        {QStringLiteral("1*34"), QStringLiteral("0"), false},   {QStringLiteral("    "), QStringLiteral("0"), false},
        {QString(), QStringLiteral("0"), false},                {QStringLiteral("-12"), QStringLiteral("0"), false}};
    for (const auto& [read, text, readable] : cases) {
        bool ok = !readable;
        EXPECT_EQ(studentNumberText(read, &ok), text) << qPrintable(read);
        EXPECT_EQ(ok, readable) << qPrintable(read);
    }
}

// The five-subject sheet as printed, every position written out in percent of the crop box.
struct LayoutBlockCase
{
    const char* target;
    BlockRole role;
    std::vector<double> columnPercents;
    std::vector<double> rowPercents;
    const char* letters;
    BubbleReader reader;
    int count;
};

const std::vector<double> kQuestionRows{2.07,  5.92,  10.06, 13.91, 17.75, 21.6,  25.74, 29.59, 33.43,
                                        37.57, 41.42, 45.56, 49.7,  53.25, 57.4,  61.24, 65.38, 69.23,
                                        73.37, 77.22, 81.36, 85.5,  89.05, 92.9,  97.04};

TEST(FiveSubjectSheetLayout, BlocksInReadingOrderAtThePrintedPositions)
{
    const LayoutBlockCase want[] = {
        {"OkunanOgrNo", BlockRole::StudentNumber, {5, 8.1, 11.19, 14.29},
         {2.07, 5.92, 10.06, 13.91, 17.75, 21.6, 25.74, 29.59, 33.43, 37.57}, "0123456789", BubbleReader::DigitColumns, 4},
        {"OkunanTCevap", BlockRole::Answers, {24.05, 27.14, 30.48, 33.57}, kQuestionRows, "ABCD", BubbleReader::ChoiceRows, 25},
        {"OkunanMCevap", BlockRole::Answers, {40, 43.1, 46.19, 49.52}, kQuestionRows, "ABCD", BubbleReader::ChoiceRows, 25},
        {"OkunanFCevap", BlockRole::Answers, {55.95, 59.05, 62.38, 65.48}, kQuestionRows, "ABCD", BubbleReader::ChoiceRows, 25},
        {"OkunanSCevap", BlockRole::Answers, {72.14, 75.24, 78.57, 81.67}, kQuestionRows, "ABCD", BubbleReader::ChoiceRows, 25},
        {"OkunanIngCevap", BlockRole::Answers, {88.1, 91.19, 94.52, 97.62}, kQuestionRows, "ABCD", BubbleReader::ChoiceRows, 25},
        {"OkunanKT", BlockRole::Booklet, {5, 8.1, 11.19, 14.29}, {97.04}, "A  B", BubbleReader::ChoiceRows, 1},
    };
    const SheetLayout& layout = FiveSubjectSheetLayout();
    ASSERT_EQ(layout.blocks.size(), std::size(want));
    EXPECT_EQ(layout.ColumnPercents.size(), 25u);
    EXPECT_EQ(layout.RowPercents.size(), 25u);
    EXPECT_DOUBLE_EQ(layout.ColumnPercents.at(0), 1.67); // printed, never read
    for (size_t b = 0; b < std::size(want); ++b) {
        const LayoutBlockCase& w = want[b];
        const SheetBlock& got = layout.blocks[b];
        SCOPED_TRACE(w.target);
        EXPECT_EQ(got.target, QString::fromLatin1(w.target));
        EXPECT_EQ(got.role, w.role);
        EXPECT_EQ(got.letters, QString::fromLatin1(w.letters));
        EXPECT_EQ(got.reader, w.reader);
        EXPECT_EQ(got.count, w.count);
        std::vector<double> columns;
        for (int c : got.columns)
            columns.push_back(layout.ColumnPercents.at(static_cast<size_t>(c)));
        std::vector<double> rows;
        for (int r : got.rows)
            rows.push_back(layout.RowPercents.at(static_cast<size_t>(r)));
        EXPECT_EQ(columns, w.columnPercents);
        EXPECT_EQ(rows, w.rowPercents);
    }
}

TEST(FramePipelineParameters, EachProgrammesValues)
{
    struct Want
    {
        const char* programme;
        FramePipelineParameters got;
        int resampleWidth;
        double angleRange;
        bool edgeDetect;
        int cropMargin;
        int gainPasses;
        int whitePasses;
        double contrast;
        double aspectLow;
        double aspectHigh;
    };
    const Want want[] = {
        {"Dorvika", DorvikaPipelineParameters(), 0, 30, false, 5, 2, 3, 25, 1.22, 1.35},
        {"Brevana", BrevanaPipelineParameters(), 250, 75, true, 5, 1, 2, 25, 0.92, 0.99},
        {"Telmarin", TelmarinPipelineParameters(), 250, 75, true, 3, 1, 2, 20, 0.42, 0.46},
    };
    for (const Want& w : want) {
        SCOPED_TRACE(w.programme);
        EXPECT_EQ(w.got.SkewResampleWidth, w.resampleWidth);
        EXPECT_DOUBLE_EQ(w.got.SkewAngleRange, w.angleRange);
        EXPECT_EQ(w.got.SkewEdgeDetect, w.edgeDetect);
        EXPECT_EQ(w.got.CropMargin, w.cropMargin);
        EXPECT_EQ(w.got.GainOffsetPasses, w.gainPasses);
        EXPECT_EQ(w.got.AutoWhitePasses, w.whitePasses);
        EXPECT_DOUBLE_EQ(w.got.Contrast, w.contrast);
        EXPECT_DOUBLE_EQ(w.got.SheetAspectLow, w.aspectLow);
        EXPECT_DOUBLE_EQ(w.got.SheetAspectHigh, w.aspectHigh);
    }
}

} // namespace
