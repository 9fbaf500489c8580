// Accuracy of the reading cycle on a fixed, seeded set of webcam-like photos of the printed blank sheet filled in
// with pencil: keystone both ways up to 6 %, rotation up to 12°, 4:3 and 16:9 frames with the sheet anywhere in
// view, light, mid and dark desks, uneven light, blur, noise and JPEG; and frames without a sheet. The figures are
// printed for the cycle with every preparation step on and with all of them off (the cycle as first specified).
// Both runs are also pinned by a digest of every frame's outcome, geometry and annotated reading picture, so that
// work on the cycle's speed changes no pixel of what is read; a change meant to alter reads updates them knowingly.
#include "omr/SheetReader.h"
#include "sheets/SheetGenerator.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <cstdio>
#include <random>
#include <string>

using namespace omr;
using sheets::PhotoConditions;

namespace {

// The thresholds a school sets for this sheet (as in the other reading tests).
const ReaderThresholds kThresholds{25, 40};
constexpr int kSheetPhotos = 300;

// What the cycle gave on the whole set, with every step on and with all of them off.
constexpr char kDigestEveryStepOn[] = "97eda9bdca149fb10083f44b9a6ed3436b533f5569796a30c047b361dc1147c9";
constexpr char kDigestAllStepsOff[] = "23e0da4e4e4a5b3f41b51759f69c0d3696d9ac5051c2a2f72923ef6533a908e2";

// Everything the cycle hands on for one frame, with the annotated reading picture's bytes.
void addToPin(QCryptographicHash& pin, const SheetRead& read)
{
    QString line = QString::asprintf("%d %d | %d %d %d %d | %d | %.9f | %d %d %d %d | %.9f |", read.accepted ? 1 : 0,
                                     int(read.rejection), read.window.x, read.window.y, read.window.width,
                                     read.window.height, read.rectified ? 1 : 0, read.skewAngle, read.box.x1,
                                     read.box.y1, read.box.x2, read.box.y2, read.aspect);
    line += read.OkunanOgrNo + u'|' + (read.numberReadable ? u'n' : u'-') + u'|' + read.OkunanKT;
    for (const BlockText& b : read.blocks)
        line += u'|' + b.text;
    pin.addData(QByteArray(line.toUtf8() + '\n'));
    const cv::Mat& m = read.annotated.mat();
    if (!m.empty()) {
        pin.addData(QByteArray(QByteArray::number(m.cols) + 'x' + QByteArray::number(m.rows)));
        for (int y = 0; y < m.rows; ++y)
            pin.addData(QByteArrayView(m.ptr<char>(y), qsizetype(m.cols) * qsizetype(m.elemSize())));
    }
}

struct Photo
{
    cv::Mat frame;
    bool hasSheet = true;
    sheets::SheetContent content;
    std::string conditions;
};

cv::Mat compressed(const cv::Mat& m, int quality)
{
    std::vector<uchar> bytes;
    cv::imencode(".jpg", m, bytes, {cv::IMWRITE_JPEG_QUALITY, quality});
    return cv::imdecode(bytes, cv::IMREAD_COLOR);
}

std::vector<Photo> makeSet()
{
    std::vector<Photo> set;
    for (int i = 0; i < kSheetPhotos; ++i) {
        const uint32_t seed = 5000 + static_cast<uint32_t>(i);
        std::mt19937 rng(seed);
        Photo p;
        p.content = sheets::randomContent(seed, 0.12, 0.03);
        PhotoConditions c = sheets::webcamConditions(rng, &p.conditions);
        const int quality = c.jpegQuality;
        c.jpegQuality = 0;
        const cv::Mat paper = sheets::renderSheet(FiveSubjectSheetLayout(), &p.content, 1400, seed);
        p.frame = compressed(sheets::photograph(paper, c, seed), quality);
        set.push_back(std::move(p));
    }
    // Frames without a sheet: covered camera, empty desks, a hand held up, a sheet partly out of view.
    for (int i = 0; i < 40; ++i) {
        const uint32_t seed = 9000 + static_cast<uint32_t>(i);
        std::mt19937 rng(seed);
        Photo p;
        p.hasSheet = false;
        PhotoConditions c = sheets::webcamConditions(rng, &p.conditions);
        switch (i % 4) {
        case 0:
            p.frame = sheets::coveredCamera(c.viewWidth, c.viewHeight, seed);
            p.conditions = "covered camera";
            break;
        case 1:
            p.frame = sheets::emptyDesk(c, seed);
            p.conditions = "empty desk " + p.conditions;
            break;
        case 2:
            p.frame = sheets::emptyDesk(c, seed);
            sheets::drawHand(p.frame, {c.viewWidth * 0.5, c.viewHeight * 0.55}, c.viewHeight * 0.6, c.rotation, seed);
            p.conditions = "hand " + p.conditions;
            break;
        default: {
            c.visibleFraction = 0.45 + 0.03 * (i % 8);
            c.rotation = 0;
            c.shiftY = 0;
            const sheets::SheetContent content = sheets::randomContent(seed);
            p.frame = sheets::photograph(sheets::renderSheet(FiveSubjectSheetLayout(), &content, 1400, seed), c, seed);
            p.conditions = "sheet partly out of view " + p.conditions;
            break;
        }
        }
        set.push_back(std::move(p));
    }
    return set;
}

const std::vector<Photo>& photoSet()
{
    static const std::vector<Photo> set = makeSet();
    return set;
}

struct Figures
{
    int sheets = 0;
    int accepted = 0;
    int exact = 0;          ///< number, booklet and every row not marked twice as marked
    int wrongNumber = 0;    ///< accepted with a student number other than the one marked
    int wrongRows = 0;      ///< rows (not marked twice) read other than marked, over accepted sheets
    int emptyFrames = 0;
    int emptyAccepted = 0;  ///< frames without a sheet that were read
};

Figures measure(const FramePipelineParameters& params, bool listFailures, QCryptographicHash& pin)
{
    Figures f;
    for (const Photo& p : photoSet()) {
        const SheetRead read = readSheet(Frame(p.frame), params, FiveSubjectSheetLayout(), kThresholds, {});
        addToPin(pin, read);
        if (!p.hasSheet) {
            ++f.emptyFrames;
            if (read.accepted) {
                ++f.emptyAccepted;
                if (listFailures)
                    std::printf("  read a frame without a sheet: %s\n", p.conditions.c_str());
            }
            continue;
        }
        ++f.sheets;
        if (!read.accepted) {
            if (listFailures)
                std::printf("  rejected (%s): %s\n", qPrintable(rejectionText(read.rejection)), p.conditions.c_str());
            continue;
        }
        ++f.accepted;
        const sheets::ExpectedRead expected = sheets::expectedRead(p.content);
        const bool numberRight = read.OkunanOgrNo == expected.number;
        if (!numberRight)
            ++f.wrongNumber;
        int wrong = 0;
        for (size_t s = 0; s < 5 && s < read.answers.size(); ++s)
            for (qsizetype r = 0; r < expected.answers[s].size(); ++r)
                if (expected.answers[s].at(r) != u'*' && read.answers[s].at(r) != expected.answers[s].at(r))
                    ++wrong;
        f.wrongRows += wrong;
        const bool exact = numberRight && read.OkunanKT == expected.booklet && wrong == 0;
        if (exact)
            ++f.exact;
        else if (listFailures)
            std::printf("  misread (number %s for %s, booklet %s for %s, %d rows): %s\n", qPrintable(read.OkunanOgrNo),
                        qPrintable(expected.number), qPrintable(read.OkunanKT), qPrintable(expected.booklet), wrong,
                        p.conditions.c_str());
    }
    return f;
}

void print(const char* title, const Figures& f)
{
    std::printf("%s: %d sheets, %d accepted, %d read exactly (%.1f %%), %d accepted with a wrong number, %d rows "
                "misread; %d of %d frames without a sheet read\n",
                title, f.sheets, f.accepted, f.exact, 100.0 * f.exact / f.sheets, f.wrongNumber, f.wrongRows,
                f.emptyAccepted, f.emptyFrames);
}

TEST(ReadingAccuracy, EveryPreparationStepOn)
{
    QCryptographicHash pin(QCryptographicHash::Sha256);
    const Figures f = measure(DorvikaPipelineParameters(), true, pin);
    print("every step on", f);
    ASSERT_EQ(f.sheets, kSheetPhotos);
    EXPECT_GE(f.exact, kSheetPhotos * 97 / 100);
    EXPECT_EQ(f.wrongNumber, 0);
    EXPECT_EQ(f.emptyAccepted, 0);
    EXPECT_EQ(pin.result().toHex().toStdString(), std::string(kDigestEveryStepOn));
}

TEST(ReadingAccuracy, AllStepsOffForComparison)
{
    FramePipelineParameters p = DorvikaPipelineParameters();
    p.FlattenIllumination = false;
    p.PlaceWindowOverSheet = false;
    p.RectifyPerspective = false;
    QCryptographicHash pin(QCryptographicHash::Sha256);
    const Figures f = measure(p, false, pin);
    print("all steps off", f);
    EXPECT_EQ(f.sheets, kSheetPhotos);
    EXPECT_EQ(pin.result().toHex().toStdString(), std::string(kDigestAllStepsOff));
}

} // namespace

