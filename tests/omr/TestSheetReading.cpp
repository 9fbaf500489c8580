// End to end: generated photos of filled sheets go through the folder source and the reading cycle, then the
// placement scoring; the scored result must equal the scoring of what was really marked.
#include "dorvika/scoring/PlacementScoring.h"
#include "omr/FolderFrameSource.h"
#include "omr/MemoryFrameSource.h"
#include "omr/SheetReader.h"
#include "sheets/SheetGenerator.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <random>
#include <string>

using namespace omr;
using sheets::PhotoConditions;

namespace {

// Thresholds as a school would set them for this sheet: a filled bubble darkens 70 to 121 of the 121 pixels,
// so two marks closer than 40 read as "*".
const ReaderThresholds kThresholds{25, 40};

// Builds the same exam for any given seed, so both scorings in a test use one key set. Each
// subject gets A and B keys of 25 letters drawn from A to D by a seeded mt19937. Only key A has a
// cancelled question, so that case is exercised only on booklet A sheets. Coefficients, Taban and
// DY are fixed values.
dorvika::ExamDefinition makeExam(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> letter(0, 3);
    dorvika::ExamDefinition exam;
    for (int s = 0; s < dorvika::kSubjectCount; ++s) {
        QString a;
        QString b;
        for (int q = 0; q < 25; ++q) {
            a += QChar(u'A' + letter(rng));
            b += QChar(u'A' + letter(rng));
        }
        a[7] = u'*'; // one cancelled question
        exam.keyA[static_cast<size_t>(s)] = a;
        exam.keyB[static_cast<size_t>(s)] = b;
    }
    exam.coefficients = {3.5, 4.0, 3.0, 2.5, 1.5};
    exam.Taban = 100;
    exam.DY = 3;
    return exam;
}

// Compares two scoring outcomes field by field, both overall and for every subject, so that a
// difference names the field where it happened. `where` names the scene and sheet in each failure
// message.
void expectSameScore(const dorvika::ScoreOutcome& got, const dorvika::ScoreOutcome& want, const std::string& where)
{
    EXPECT_EQ(got.KT, want.KT) << where;
    for (size_t s = 0; s < dorvika::kSubjectCount; ++s) {
        const auto& g = got.subjects[s];
        const auto& w = want.subjects[s];
        EXPECT_EQ(g.Cevap, w.Cevap) << where << " subject " << s;
        EXPECT_EQ(g.Sonuc, w.Sonuc) << where << " subject " << s;
        EXPECT_EQ(g.D, w.D) << where;
        EXPECT_EQ(g.Y, w.Y) << where;
        EXPECT_EQ(g.N, w.N) << where;
    }
    EXPECT_EQ(got.TopD, want.TopD) << where;
    EXPECT_EQ(got.TopY, want.TopY) << where;
    EXPECT_EQ(got.TopN, want.TopN) << where;
    EXPECT_EQ(got.QZWPuan, want.QZWPuan) << where;
}

// One parametrised case. `name` becomes the gtest case name and also salts the seeds, so it must
// stay a valid identifier and be unique. `conditions` describe how the photo is taken.
struct Scene
{
    const char* name;
    PhotoConditions conditions;
    // Passed as the third argument of randomContent, so it sets the share of double marks. The
    // unmarked-booklet case sets it to 0.
    double doubleRate = 0.03;
    QChar booklet = QLatin1Char('?'); // '?': random A or B
};

// gtest prints parameters through this, so a failure shows the scene name instead of the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Scene& s)
{
    return os << s.name;
}

PhotoConditions base()
{
    return {};
}

// Takes a captureless lambda, which converts to this function pointer, and applies it to default
// conditions. Each scene then states only what differs from the default photo.
PhotoConditions with(void (*change)(PhotoConditions&))
{
    PhotoConditions c;
    change(c);
    return c;
}

class SheetReading : public ::testing::TestWithParam<Scene>
{
};

constexpr int kSheetsPerScene = 4;

// Writes generated photos of four sheets to a temporary folder. It reads them back through the
// folder source and compares each read with what the generator marked. It then checks that scoring
// the read gives the same result as scoring the truth.
TEST_P(SheetReading, EverySheetReadsAndScoresExactly)
{
    const Scene& scene = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir dir(tmp.path());
    const dorvika::ExamDefinition exam = makeExam(7);
    std::vector<sheets::SheetContent> contents;
    // Hashes the scene name and keeps only the low 16 bits, so each scene gets its own sheets and
    // salt * 100 stays small. The largest value is 65535 * 100 = 6,553,500, well inside uint32.
    // For example, salt 4660 gives seeds 466000 to 466003.
    const uint32_t salt = static_cast<uint32_t>(std::hash<std::string>{}(scene.name) & 0xffff);
    for (int i = 0; i < kSheetsPerScene; ++i) {
        const uint32_t seed = salt * 100 + static_cast<uint32_t>(i);
        sheets::SheetContent content = sheets::randomContent(seed, 0.12, scene.doubleRate);
        // '?' keeps the booklet that randomContent chose; any other value forces it, including ' '
        // for an unmarked booklet.
        if (scene.booklet != u'?')
            content.booklet = scene.booklet;
        const cv::Mat paper = sheets::renderSheet(FiveSubjectSheetLayout(), &content, 1400, seed);
        PhotoConditions c = scene.conditions;
        // The quality is saved before it is zeroed, because it still picks the file extension and
        // the imwrite options.
        const int quality = c.jpegQuality;
        c.jpegQuality = 0; // compression happens when the file is written, as a camera tool would save it
        const cv::Mat photo = sheets::photograph(paper, c, seed);
        // Files are named 1 to 4. The loop below pairs the n-th frame it gets with contents[n-1],
        // so it relies on the source returning the files in this order.
        const QString name = dir.filePath(QStringLiteral("%1.%2").arg(i + 1).arg(quality > 0 ? u"jpg" : u"png"));
        // An empty option list lets OpenCV write PNG with its defaults.
        std::vector<int> options;
        if (quality > 0)
            options = {cv::IMWRITE_JPEG_QUALITY, quality};
        ASSERT_TRUE(cv::imwrite(name.toStdString(), photo, options));
        contents.push_back(content);
    }

    FolderFrameSource source(tmp.path());
    ASSERT_TRUE(source.start());
    int index = 0;
    // Reads the current frame before advancing, and stops when advance() returns false. ASSERT_LT
    // keeps an extra frame from indexing past `contents`.
    do {
        ASSERT_LT(index, kSheetsPerScene);
        const std::string where = std::string(scene.name) + " sheet " + std::to_string(index + 1);
        // The empty last argument means no window offset; the offset test below passes {-10, 0}.
        const SheetRead read =
            readSheet(source.latestFrame(), DorvikaPipelineParameters(), FiveSubjectSheetLayout(), kThresholds, {});
        ASSERT_TRUE(read.accepted) << where << ": " << qPrintable(rejectionText(read.rejection)) << " ratio "
                                   << read.aspect;
        const sheets::ExpectedRead expected = sheets::expectedRead(contents[static_cast<size_t>(index)]);
        EXPECT_EQ(read.OkunanOgrNo, expected.number) << where;
        EXPECT_TRUE(read.numberReadable) << where;
        EXPECT_EQ(read.OkunanKT, expected.booklet) << where;
        ASSERT_EQ(read.answers.size(), 5u);
        for (size_t s = 0; s < 5; ++s)
            EXPECT_EQ(read.answers[s], expected.answers[s]) << where << " subject " << s;
        EXPECT_FALSE(read.annotated.isEmpty());

        // The camera side takes only what was read, and the truth side takes the generator's
        // values. Scoring both with the same exam checks that the read fields feed the scoring
        // exactly as the true marks would.
        dorvika::SheetInput fromCamera{read.OkunanOgrNo, read.OkunanKT, {}};
        dorvika::SheetInput truth{expected.number, expected.booklet, expected.answers};
        for (size_t s = 0; s < 5; ++s)
            fromCamera.answers[s] = read.answers[s];
        expectSameScore(dorvika::scoreSheet(exam, fromCamera), dorvika::scoreSheet(exam, truth), where);
        ++index;
    } while (source.advance());
    // Equal to the number written, so no photo was skipped or left unread.
    EXPECT_EQ(index, kSheetsPerScene);
}

// One scene per photo condition, then all of them at once. The last scene has an unmarked booklet
// and no double marks, and expectedRead decides which booklet must be reported for it. The name
// lambda turns each scene's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Conditions, SheetReading,
    ::testing::Values(
        Scene{"clean", base()},
        Scene{"light_gradient_40_percent", with([](PhotoConditions& c) { c.gradient = 0.40; })},
        Scene{"sheet_at_75_percent_on_a_dark_desk", with([](PhotoConditions& c) {
                  c.sheetFraction = 0.75;
                  c.desk = cv::Scalar(35, 40, 48);
              })},
        Scene{"sheet_at_95_percent", with([](PhotoConditions& c) { c.sheetFraction = 0.95; })},
        Scene{"rotated_plus_8", with([](PhotoConditions& c) { c.rotation = 8; })},
        Scene{"rotated_minus_12", with([](PhotoConditions& c) { c.rotation = -12; })},
        Scene{"slight_perspective", with([](PhotoConditions& c) { c.keystone = 0.02; })},
        Scene{"blur", with([](PhotoConditions& c) { c.blur = 1.4; })},
        Scene{"noise", with([](PhotoConditions& c) { c.noise = 8; })},
        Scene{"jpeg_quality_70", with([](PhotoConditions& c) { c.jpegQuality = 70; })},
        Scene{"warm_colour_cast", with([](PhotoConditions& c) { c.cast = cv::Scalar(0.85, 0.97, 1.06); })},
        Scene{"camera_1280x720", with([](PhotoConditions& c) {
                  c.viewWidth = 1280;
                  c.viewHeight = 720;
              })},
        Scene{"everything_at_once", with([](PhotoConditions& c) {
                  c.gradient = 0.3;
                  c.sheetFraction = 0.8;
                  c.desk = cv::Scalar(40, 45, 55);
                  c.rotation = 5;
                  c.keystone = 0.015;
                  c.blur = 1.1;
                  c.noise = 6;
                  c.jpegQuality = 70;
                  c.cast = cv::Scalar(0.92, 1.0, 1.04);
              })},
        Scene{"booklet_unmarked_is_guessed", base(), 0.0, QLatin1Char(' ')}),
    [](const ::testing::TestParamInfo<Scene>& p) { return std::string(p.param.name); });

// Takes frames from framesWithoutSheet; none of them shows a sheet.
class Rejected : public ::testing::TestWithParam<sheets::FrameWithoutSheet>
{
};

// Each such frame must be turned down with a named reason. It must also leave no answers, no
// annotated picture and the number "0".
TEST_P(Rejected, NothingIsRead)
{
    const SheetRead read = readSheet(Frame(GetParam().frame()), DorvikaPipelineParameters(), FiveSubjectSheetLayout(),
                                     kThresholds, {});
    EXPECT_FALSE(read.accepted) << "ratio " << read.aspect;
    EXPECT_NE(read.rejection, Rejection::None);
    EXPECT_TRUE(read.answers.empty());
    EXPECT_EQ(read.OkunanOgrNo, QStringLiteral("0"));
    EXPECT_TRUE(read.annotated.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Rejected, ::testing::ValuesIn(sheets::framesWithoutSheet()),
    [](const ::testing::TestParamInfo<sheets::FrameWithoutSheet>& p) { return std::string(p.param.name); });

struct WithoutPreparationCase
{
    const char* name;
    PhotoConditions conditions;
};

std::ostream& operator<<(std::ostream& os, const WithoutPreparationCase& c)
{
    return os << c.name;
}

class SheetReadingWithoutPreparation : public ::testing::TestWithParam<WithoutPreparationCase>
{
};

TEST_P(SheetReadingWithoutPreparation, TheCycleAsFirstSpecifiedMissesWhatThePreparedOneReads)
{
    // Documents why the preparation steps are on by default: with all three off the frame's centre is read as it
    // is, and these sheets are rejected or misread, while the prepared cycle reads them exactly.
    const sheets::SheetContent content = sheets::randomContent(11);
    const cv::Mat photo =
        sheets::photograph(sheets::renderSheet(FiveSubjectSheetLayout(), &content, 1400, 11), GetParam().conditions, 11);
    // Switches off only the three preparation steps. Every other setting stays at its default, so
    // any difference in the result comes from these steps alone.
    FramePipelineParameters p = DorvikaPipelineParameters();
    p.FlattenIllumination = false;
    p.PlaceWindowOverSheet = false;
    p.RectifyPerspective = false;
    const SheetRead plain = readSheet(Frame(photo), p, FiveSubjectSheetLayout(), kThresholds, {});
    const SheetRead prepared = readSheet(Frame(photo), DorvikaPipelineParameters(), FiveSubjectSheetLayout(), kThresholds, {});
    const sheets::ExpectedRead expected = sheets::expectedRead(content);
    // A read counts as exact when it is accepted, has five subjects, and matches the number and
    // every answer. The booklet is not compared here.
    auto exact = [&](const SheetRead& r) {
        if (!r.accepted || r.answers.size() != 5 || r.OkunanOgrNo != expected.number)
            return false;
        for (size_t s = 0; s < 5; ++s)
            if (r.answers[s] != expected.answers[s])
                return false;
        return true;
    };
    EXPECT_TRUE(exact(prepared));
    // The prepared read must also report that the perspective was rectified.
    EXPECT_TRUE(prepared.rectified);
    EXPECT_FALSE(exact(plain));
}

// Each case has a distortion that a plain centre read cannot handle: strong keystone, a sheet
// shifted left in a 16:9 frame, and gradient with side keystone.
INSTANTIATE_TEST_SUITE_P(
    Conditions, SheetReadingWithoutPreparation,
    ::testing::Values(WithoutPreparationCase{"keystone_6_percent", with([](PhotoConditions& c) { c.keystone = 0.06; })},
                      WithoutPreparationCase{"sheet_at_the_left_of_a_16_9_frame",
                                             with([](PhotoConditions& c) {
                                                 c.viewWidth = 1280;
                                                 c.viewHeight = 720;
                                                 c.sheetFraction = 0.8;
                                                 c.shiftX = -0.22;
                                             })},
                      WithoutPreparationCase{"light_gradient_40_percent_and_keystone",
                                             with([](PhotoConditions& c) {
                                                 c.gradient = 0.4;
                                                 c.keystoneSide = -0.05;
                                             })}),
    [](const ::testing::TestParamInfo<WithoutPreparationCase>& p) { return std::string(p.param.name); });

TEST(SheetReadingDefaults, SingleMarksReadWithTheFactoryThresholds)
{
    // MinOkuma 10 and CiftFark 3, the values a new installation starts with: sheets without double marks read
    // exactly, fed in memory as the reading window would take them from a camera.
    std::vector<Frame> frames;
    std::vector<sheets::SheetContent> contents;
    // Seeds 60 to 63. Rotation alternates by parity: 60 → -3, 61 → 4, 62 → -3, 63 → 4.
    for (uint32_t seed = 60; seed < 64; ++seed) {
        const sheets::SheetContent content = sheets::randomContent(seed, 0.15, 0.0);
        PhotoConditions c;
        c.gradient = 0.2;
        c.rotation = seed % 2 ? 4 : -3;
        c.sheetFraction = 0.82;
        frames.emplace_back(sheets::photograph(sheets::renderSheet(FiveSubjectSheetLayout(), &content, 1400, seed), c, seed));
        contents.push_back(content);
    }
    // Hands the photos over from memory in vector order, so contents[i] matches the i-th frame.
    MemoryFrameSource source(frames);
    ASSERT_TRUE(source.start());
    size_t i = 0;
    do {
        const SheetRead read = readSheet(source.latestFrame(), DorvikaPipelineParameters(), FiveSubjectSheetLayout(),
                                         ReaderThresholds{10, 3}, {});
        ASSERT_TRUE(read.accepted) << i;
        const sheets::ExpectedRead expected = sheets::expectedRead(contents[i]);
        EXPECT_EQ(read.OkunanOgrNo, expected.number) << i;
        EXPECT_EQ(read.OkunanKT, expected.booklet) << i;
        for (size_t s = 0; s < 5; ++s)
            EXPECT_EQ(read.answers[s], expected.answers[s]) << i << " subject " << s;
        ++i;
    } while (source.advance());
    EXPECT_EQ(i, frames.size());
}

TEST(SheetReadingAnnotated, AKeptReadStaysAsItWasAfterTheNextFrames)
{
    // The reading keeps its pictures between frames; a read the caller still holds must not change under it,
    // and a frame read again gives the same picture whatever was read in between. Two sheets marked
    // differently in the same place of the same photo: their pictures have the same size.
    std::vector<cv::Mat> photos;
    // The two mark sets come from seeds 70 and 71. Both are rendered and photographed with seed 7,
    // so the sheet lands in the same place and only the marks differ.
    for (uint32_t marks : {70u, 71u}) {
        const sheets::SheetContent content = sheets::randomContent(marks, 0.15, 0.02);
        photos.push_back(
            sheets::photograph(sheets::renderSheet(FiveSubjectSheetLayout(), &content, 1400, 7), base(), 7));
    }
    auto read = [&](const cv::Mat& photo) {
        return readSheet(Frame(photo), DorvikaPipelineParameters(), FiveSubjectSheetLayout(), kThresholds,
                         {});
    };
    const SheetRead first = read(photos[0]);
    ASSERT_TRUE(first.accepted);
    // A deep copy, so later checks compare against pixels that no later read can overwrite.
    const cv::Mat firstPicture = first.annotated.mat().clone();
    const SheetRead second = read(photos[1]);
    ASSERT_TRUE(second.accepted);
    ASSERT_EQ(second.annotated.mat().size(), firstPicture.size());
    // reshape(1) gives a single-channel view so countNonZero can count differing channel values.
    // At least one must differ, which shows the second read has a picture of its own.
    EXPECT_GT(cv::countNonZero(second.annotated.mat().reshape(1) != firstPicture.reshape(1)), 0);
    const cv::Mat secondPicture = second.annotated.mat().clone();
    ASSERT_EQ(first.annotated.mat().size(), firstPicture.size());
    EXPECT_EQ(cv::countNonZero(first.annotated.mat().reshape(1) != firstPicture.reshape(1)), 0);
    const SheetRead again = read(photos[0]); // both earlier reads still held
    ASSERT_EQ(again.annotated.mat().size(), firstPicture.size());
    EXPECT_EQ(cv::countNonZero(again.annotated.mat().reshape(1) != firstPicture.reshape(1)), 0);
    EXPECT_EQ(cv::countNonZero(first.annotated.mat().reshape(1) != firstPicture.reshape(1)), 0);
    EXPECT_EQ(cv::countNonZero(second.annotated.mat().reshape(1) != secondPicture.reshape(1)), 0);
}

TEST(SheetReadingOffsets, ShiftMovesTheWindowsOffTheMarks)
{
    // DKaydir moves every window; ten pixels to the left puts the windows beside the marks.
    sheets::SheetContent content = sheets::randomContent(21, 0.0, 0.0);
    const cv::Mat photo = sheets::photograph(sheets::renderSheet(FiveSubjectSheetLayout(), &content, 1400, 21), base(), 21);
    const SheetRead shifted =
        readSheet(Frame(photo), DorvikaPipelineParameters(), FiveSubjectSheetLayout(), kThresholds, {-10, 0});
    ASSERT_TRUE(shifted.accepted);
    // Only subject 1 is checked: with every window moved ten pixels left, its read answers must
    // differ from those marked.
    EXPECT_NE(shifted.answers[1], content.answers[1]);
}

} // namespace

namespace {

TEST(SheetReadingBorders, OneFrameLineOnAnAxisIsNotASheet)
{
    // Light paper with the top, bottom and right lines of a frame but no left one, as when the sheet's left part
    // is out of view. The box would run from the margin (5) to the right line: (506 − 5) / (435 − 45) = 1.285 lies
    // inside Dorvika's window, so reading it would store whatever lies under the windows.
    cv::Mat m(480, 640, CV_8UC3, cv::Scalar(240, 240, 240));
    cv::rectangle(m, cv::Rect(0, 28, 530, 12), cv::Scalar(20, 20, 20), cv::FILLED);  // top, inner edge 40
    cv::rectangle(m, cv::Rect(0, 440, 530, 12), cv::Scalar(20, 20, 20), cv::FILLED); // bottom, inner edge 440
    cv::rectangle(m, cv::Rect(511, 28, 12, 424), cv::Scalar(20, 20, 20), cv::FILLED); // right, inner edge 511
    // The frame must be turned down as OneBorderLine both with all preparation steps off and with
    // all of them on.
    for (bool preparation : {false, true}) {
        FramePipelineParameters p = DorvikaPipelineParameters();
        p.FlattenIllumination = preparation;
        p.PlaceWindowOverSheet = preparation;
        p.RectifyPerspective = preparation;
        const SheetRead read = readSheet(Frame(m), p, FiveSubjectSheetLayout(), kThresholds, {});
        EXPECT_FALSE(read.accepted) << preparation;
        EXPECT_EQ(read.rejection, Rejection::OneBorderLine) << preparation;
        EXPECT_TRUE(read.answers.empty());
    }
}

} // namespace
