// Frame sources: folder order, repetition, looping, the end of a folder, memory source, QImage round trip.
#include "omr/FolderFrameSource.h"
#include "omr/FrameSources.h"
#include "omr/MemoryFrameSource.h"
#include "omr/PictureDecoding.h"
#include "omr/SheetLayout.h"
#include "sheets/SheetGenerator.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

using namespace omr;

namespace {

// Pictures whose blue value tells which file they came from.
void writeNumbered(const QDir& dir, const QString& name, int value)
{
    // A 4×4 picture of one colour whose first channel holds `value`, so `blueOf` can tell which
    // file a frame came from; `imwrite` picks PNG or BMP from the name's extension.
    const cv::Mat m(4, 4, CV_8UC3, cv::Scalar(value, 0, 0));
    ASSERT_TRUE(cv::imwrite(dir.filePath(name).toStdString(), m));
}

std::vector<uchar> jpegOf(const cv::Mat& m, int quality, bool progressive = false)
{
    std::vector<uchar> bytes;
    // The progressive flag is passed as 0 or 1, so the same helper gives both baseline and
    // progressive files for the decoder tests.
    cv::imencode(".jpg", m, bytes, {cv::IMWRITE_JPEG_QUALITY, quality, cv::IMWRITE_JPEG_PROGRESSIVE, progressive ? 1 : 0});
    return bytes;
}

int blueOf(const Frame& f)
{
    // An empty frame gives −1, which no written value uses, so a missing frame shows up in `seen`
    // instead of matching a file.
    return f.isEmpty() ? -1 : f.mat().at<cv::Vec3b>(0, 0)[0];
}

TEST(FolderFrameSource, NaturalOrderRepeatAndEnd)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir dir(tmp.path());
    // Names 1, 2 and 10 make natural order (1, 2, 10) differ from plain text order (1, 10, 2), and
    // the picture types are mixed.
    writeNumbered(dir, QStringLiteral("10.png"), 30);
    writeNumbered(dir, QStringLiteral("2.png"), 20);
    writeNumbered(dir, QStringLiteral("1.bmp"), 10);
    // A non-picture file in the folder, which `files()` must leave out: three files are expected.
    QFile truth(dir.filePath(QStringLiteral("1.json")));
    ASSERT_TRUE(truth.open(QIODevice::WriteOnly));
    truth.write("{}");
    truth.close();

    FolderFrameSource source(tmp.path(), SequenceOptions{false, 2, 0});
    QSignalSpy ready(&source, &FrameSource::frameReady);
    QSignalSpy stopped(&source, &FrameSource::stopped);
    EXPECT_FALSE(source.isActive());
    EXPECT_TRUE(source.latestFrame().isEmpty());
    ASSERT_TRUE(source.start());
    EXPECT_EQ(source.files().size(), 3);
    // `start()` already has the first frame, so it is recorded before any `advance()`.
    std::vector<int> seen{blueOf(source.latestFrame())};
    while (source.advance())
        seen.push_back(blueOf(source.latestFrame()));
    // Three files, each given twice with these options and no wrap-around; `frameReady` fires once
    // per frame (6), `stopped` once at the end, and the last frame is then empty.
    EXPECT_EQ(seen, (std::vector<int>{10, 10, 20, 20, 30, 30}));
    EXPECT_FALSE(source.isActive());
    EXPECT_TRUE(source.latestFrame().isEmpty());
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(ready.count(), 6);
}

TEST(FolderFrameSource, LoopsAndRefusesAMissingOrEmptyFolder)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    writeNumbered(dir, QStringLiteral("a.png"), 1);
    writeNumbered(dir, QStringLiteral("b.png"), 2);
    FolderFrameSource looping(tmp.path(), SequenceOptions{true, 1, 0});
    ASSERT_TRUE(looping.start());
    std::vector<int> seen{blueOf(looping.latestFrame())};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(looping.advance());
        seen.push_back(blueOf(looping.latestFrame()));
    }
    // With looping and one showing per file, four advances go a, b, a, b, a.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 2, 1}));

    QString error;
    // This folder is never created, so `start` must fail and fill in the error text.
    FolderFrameSource missing(dir.filePath(QStringLiteral("yok")));
    EXPECT_FALSE(missing.start(&error));
    EXPECT_FALSE(error.isEmpty());
    QTemporaryDir empty;
    // A folder that exists but holds no pictures is refused the same way and leaves the source
    // inactive.
    FolderFrameSource none(empty.path());
    error.clear();
    EXPECT_FALSE(none.start(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(none.isActive());
}

TEST(FolderFrameSource, StepsByItselfAtTheInterval)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    writeNumbered(dir, QStringLiteral("1.png"), 1);
    writeNumbered(dir, QStringLiteral("2.png"), 2);
    FolderFrameSource source(tmp.path(), SequenceOptions{true, 1, 10});
    QSignalSpy ready(&source, &FrameSource::frameReady);
    ASSERT_TRUE(source.start());
    // Nothing calls `advance()` here: the source must step to the second picture by itself within
    // 2000 ms.
    EXPECT_TRUE(ready.wait(2000));
    EXPECT_EQ(blueOf(source.latestFrame()), 2);
    source.stop();
    EXPECT_FALSE(source.isActive());
    const int count = static_cast<int>(ready.count());
    // Waits several intervals after `stop()`; an unchanged count shows the timer no longer fires.
    QTest::qWait(50);
    EXPECT_EQ(ready.count(), count); // stopped means no more steps
}

TEST(MemoryFrameSource, PlaysFramesAndCopiesThem)
{
    MemoryFrameSource source({Frame(cv::Mat(2, 2, CV_8UC3, cv::Scalar(5, 0, 0)))});
    source.append(Frame(cv::Mat(2, 2, CV_8UC3, cv::Scalar(6, 0, 0))));
    ASSERT_TRUE(source.start());
    Frame first = source.latestFrame();
    // Writing into the returned frame must not reach the source's own copy, which still reads 5
    // below.
    first.mat().setTo(cv::Scalar(99, 0, 0)); // a deep copy: the source keeps its picture
    EXPECT_EQ(blueOf(source.latestFrame()), 5);
    EXPECT_TRUE(source.advance());
    EXPECT_EQ(blueOf(source.latestFrame()), 6);
    // Only two frames were given, so the third `advance()` reports the end.
    EXPECT_FALSE(source.advance());
}

TEST(FrameSources, ListEndsWithTheImageFolder)
{
    const QList<FrameSourceInfo> list = availableFrameSources();
    ASSERT_FALSE(list.isEmpty());
    // The image folder must be the last entry, and creating from it with a path must give a
    // `FolderFrameSource`.
    EXPECT_EQ(list.last().kind, FrameSourceInfo::Kind::ImageFolder);
    QTemporaryDir tmp;
    auto source = createFrameSource(list.last(), tmp.path());
    EXPECT_NE(dynamic_cast<FolderFrameSource*>(source.get()), nullptr);
}

TEST(Frame, QImageRoundTripKeepsChannelOrder)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50));
    const Frame f = Frame::fromQImage(image);
    ASSERT_EQ(f.width(), 3);
    // The QImage colour (200, 100, 50) in RGB is stored as BGR (50, 100, 200); `at(1, 2)` is row
    // 1, column 2, the same pixel as `pixelColor(2, 1)`.
    EXPECT_EQ(f.mat().at<cv::Vec3b>(1, 2), cv::Vec3b(50, 100, 200));
    EXPECT_EQ(f.toQImage().pixelColor(2, 1), QColor(200, 100, 50));
}

} // namespace

namespace {

// The reading cycle's results must not change with the decoder: the light decoder gives
// exactly the pixels of the general image reader on camera-like photos, colour, grey and
// progressive files, odd sizes included.
TEST(PictureDecoding, JpegPixelsAsTheGeneralReaderGivesThem)
{
    // Each photograph gets its own seed (11 to 14); the files after the first use the 1280 by 720
    // view set just below.
    const cv::Mat paper = sheets::renderSheet(FiveSubjectSheetLayout(), nullptr, 900, 7);
    sheets::PhotoConditions c;
    c.rotation = 1.3;
    c.gradient = 0.3;
    std::vector<std::pair<const char*, std::vector<uchar>>> files;
    files.emplace_back("webcam q85", jpegOf(sheets::photograph(paper, c, 11), 85));
    c.viewWidth = 1280;
    c.viewHeight = 720;
    files.emplace_back("hd q60", jpegOf(sheets::photograph(paper, c, 12), 60));
    files.emplace_back("progressive", jpegOf(sheets::photograph(paper, c, 13), 90, true));
    cv::Mat grey;
    // A one-channel JPEG: the reference reads it with `IMREAD_COLOR`, so `decodeJpeg` must also
    // give three channels for it.
    cv::cvtColor(sheets::photograph(paper, c, 14), grey, cv::COLOR_BGR2GRAY);
    files.emplace_back("grey", jpegOf(grey, 80));
    // 53 by 37 is a multiple of neither 8 nor 16, so the decoder's partial blocks at the edges are
    // exercised.
    files.emplace_back("odd size", jpegOf(cv::Mat(37, 53, CV_8UC3, cv::Scalar(10, 200, 90)), 75));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const cv::Mat expected = cv::imdecode(bytes, cv::IMREAD_COLOR);
        cv::Mat got;
        ASSERT_TRUE(decodeJpeg(bytes.data(), bytes.size(), got));
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_EQ(got.type(), CV_8UC3);
        // An infinity-norm of 0 means every byte matches, not only a close picture.
        EXPECT_EQ(cv::norm(got, expected, cv::NORM_INF), 0);
        const QByteArray file(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        // The `QByteArray` path through `decodePicture` must give the same pixels as the raw call.
        EXPECT_EQ(cv::norm(decodePicture(file).mat(), expected, cv::NORM_INF), 0);
    }
}

TEST(PictureDecoding, BufferReusedUnlessAFrameStillHoldsIt)
{
    const std::vector<uchar> a = jpegOf(cv::Mat(48, 64, CV_8UC3, cv::Scalar(200, 0, 0)), 90);
    const std::vector<uchar> b = jpegOf(cv::Mat(48, 64, CV_8UC3, cv::Scalar(0, 0, 200)), 90);
    cv::Mat buffer;
    ASSERT_TRUE(decodeJpeg(a.data(), a.size(), buffer));
    const uchar* first = buffer.data;
    // Both pictures are 64 by 48, so the second decode may reuse the buffer's pixels.
    ASSERT_TRUE(decodeJpeg(b.data(), b.size(), buffer));
    EXPECT_EQ(buffer.data, first); // same size: decoded in place
    // `kept` now shares the buffer, so the next decode must not write into it.
    const Frame kept(buffer);      // shares the pixels
    ASSERT_TRUE(decodeJpeg(a.data(), a.size(), buffer));
    EXPECT_NE(buffer.data, first);
    // JPEG is lossy, so the colours are checked against 150 instead of exactly: channel 2 is
    // picture b's red, channel 0 picture a's blue.
    EXPECT_GT(kept.mat().at<cv::Vec3b>(0, 0)[2], 150); // the kept frame still shows picture b
    EXPECT_GT(buffer.at<cv::Vec3b>(0, 0)[0], 150);
}

TEST(PictureDecoding, BrokenDataGivesNoFrame)
{
    std::vector<uchar> good = jpegOf(cv::Mat(16, 16, CV_8UC3, cv::Scalar(1, 2, 3)), 90);
    cv::Mat out(4, 4, CV_8UC3);
    // Only the first 20 bytes of a valid file, a picture that breaks off early.
    const std::vector<uchar> header(good.begin(), good.begin() + 20);
    EXPECT_FALSE(decodeJpeg(header.data(), header.size(), out));
    // `out` held a 4 by 4 picture before; a failed decode must leave it empty.
    EXPECT_TRUE(out.empty());
    const uchar garbage[] = {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34, 0x56};
    EXPECT_FALSE(decodeJpeg(garbage, sizeof garbage, out));
    // A null pointer with length 0 must fail without reading anything.
    EXPECT_FALSE(decodeJpeg(nullptr, 0, out));
    EXPECT_TRUE(decodePicture(QByteArray("\xFF\xD8\xFF not a picture")).isEmpty());
    // An empty byte array gives an empty frame.
    EXPECT_TRUE(decodePicture(QByteArray()).isEmpty());
}

} // namespace
