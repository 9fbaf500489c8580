// Pins what the reading cycle reads on the suite's generated frames, so that work on its speed
// changes no read: a digest of every frame's outcome (accepted or why not, number, booklet and
// the five answer texts) over seeded webcam-like photos of both camera sizes and a few frames
// without a sheet. A change meant to alter reads must update kDigest knowingly; the failure
// message gives the new digest and the outcomes behind it.
#include "omr/Frame.h"
#include "omr/PictureDecoding.h"
#include "omr/SheetReader.h"
#include "sheets/SheetGenerator.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QStringList>

using namespace omr;

namespace {

constexpr char kDigest[] = "802b6b7da9822e838fda76191fe8a7523d4becdd1f4d555a8166cedeaab71fef";

QString outcome(const SheetRead& read)
{
    QStringList parts{read.accepted ? QStringLiteral("ok") : QStringLiteral("rejected %1").arg(int(read.rejection))};
    if (read.accepted) {
        parts << read.OkunanOgrNo << (read.numberReadable ? QStringLiteral("n") : QStringLiteral("-")) << read.OkunanKT;
        for (const QString& a : read.answers)
            parts << a;
    }
    return parts.join(u'|');
}

TEST(ReadDigest, GeneratedFramesReadAsPinned)
{
    QStringList outcomes;
    int accepted = 0;
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 720}}) {
        for (int i = 0; i < 12; ++i) {
            const uint32_t seed = uint32_t(500 + i * 7 + width);
            cv::RNG rng(seed);
            const sheets::SheetContent content = sheets::randomContent(seed, 0.1, 0.03);
            sheets::PhotoConditions c;
            c.viewWidth = width;
            c.viewHeight = height;
            c.sheetFraction = rng.uniform(0.82, 0.92);
            c.rotation = rng.uniform(-3.0, 3.0);
            c.gradient = rng.uniform(0.0, 0.3);
            c.noise = rng.uniform(2.0, 4.0);
            const cv::Mat photo =
                sheets::photograph(sheets::renderSheet(FiveSubjectSheetLayout(), &content, 1400, seed), c, seed);
            std::vector<uchar> jpeg;
            cv::imencode(".jpg", photo, jpeg, {cv::IMWRITE_JPEG_QUALITY, 85});
            cv::Mat decoded;
            ASSERT_TRUE(decodeJpeg(jpeg.data(), jpeg.size(), decoded));
            const SheetRead read = readSheet(Frame(decoded), DorvikaPipelineParameters(), FiveSubjectSheetLayout(), {25, 40});
            accepted += read.accepted ? 1 : 0;
            outcomes << outcome(read);
        }
    }
    for (const sheets::FrameWithoutSheet& f : sheets::framesWithoutSheet())
        outcomes << outcome(readSheet(Frame(f.frame()), DorvikaPipelineParameters(), FiveSubjectSheetLayout(), {25, 40}));
    EXPECT_GE(accepted, 20); // the pin is worth something only when most frames are read
    const QByteArray digest =
        QCryptographicHash::hash(outcomes.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(digest.toStdString(), std::string(kDigest)) << qPrintable(outcomes.join(u'\n'));
}

} // namespace
