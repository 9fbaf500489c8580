// Frame sources: folder order, repetition, looping, the end of a folder, memory source, QImage round trip.
#include "omr/FolderFrameSource.h"
#include "omr/FrameSources.h"
#include "omr/MemoryFrameSource.h"

#include <opencv2/imgcodecs.hpp>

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
    const cv::Mat m(4, 4, CV_8UC3, cv::Scalar(value, 0, 0));
    ASSERT_TRUE(cv::imwrite(dir.filePath(name).toStdString(), m));
}

int blueOf(const Frame& f)
{
    return f.isEmpty() ? -1 : f.mat().at<cv::Vec3b>(0, 0)[0];
}

TEST(FolderFrameSource, NaturalOrderRepeatAndEnd)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir dir(tmp.path());
    writeNumbered(dir, QStringLiteral("10.png"), 30);
    writeNumbered(dir, QStringLiteral("2.png"), 20);
    writeNumbered(dir, QStringLiteral("1.bmp"), 10);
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
    std::vector<int> seen{blueOf(source.latestFrame())};
    while (source.advance())
        seen.push_back(blueOf(source.latestFrame()));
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
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 2, 1}));

    QString error;
    FolderFrameSource missing(dir.filePath(QStringLiteral("yok")));
    EXPECT_FALSE(missing.start(&error));
    EXPECT_FALSE(error.isEmpty());
    QTemporaryDir empty;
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
    EXPECT_TRUE(ready.wait(2000));
    EXPECT_EQ(blueOf(source.latestFrame()), 2);
    source.stop();
    EXPECT_FALSE(source.isActive());
    const int count = static_cast<int>(ready.count());
    QTest::qWait(50);
    EXPECT_EQ(ready.count(), count); // stopped means no more steps
}

TEST(MemoryFrameSource, PlaysFramesAndCopiesThem)
{
    MemoryFrameSource source({Frame(cv::Mat(2, 2, CV_8UC3, cv::Scalar(5, 0, 0)))});
    source.append(Frame(cv::Mat(2, 2, CV_8UC3, cv::Scalar(6, 0, 0))));
    ASSERT_TRUE(source.start());
    Frame first = source.latestFrame();
    first.mat().setTo(cv::Scalar(99, 0, 0)); // a deep copy: the source keeps its picture
    EXPECT_EQ(blueOf(source.latestFrame()), 5);
    EXPECT_TRUE(source.advance());
    EXPECT_EQ(blueOf(source.latestFrame()), 6);
    EXPECT_FALSE(source.advance());
}

TEST(FrameSources, ListEndsWithTheImageFolder)
{
    const QList<FrameSourceInfo> list = availableFrameSources();
    ASSERT_FALSE(list.isEmpty());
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
    EXPECT_EQ(f.mat().at<cv::Vec3b>(1, 2), cv::Vec3b(50, 100, 200));
    EXPECT_EQ(f.toQImage().pixelColor(2, 1), QColor(200, 100, 50));
}

} // namespace
