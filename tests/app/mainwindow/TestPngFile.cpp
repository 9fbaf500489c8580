// Pictures the programmes read at start come through Qt's own PNG reader alone: the reader neither asks the
// image-format plugins (which would load them and their libraries) nor takes a file that is no PNG.

#include "app/common/PngFile.h"
#include "support/MappedLibraries.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPngFile final : public QObject
{
    Q_OBJECT
private slots:
    void readsOnlyPngWithoutThePlugins_data();
    void readsOnlyPngWithoutThePlugins();

private:
    QTemporaryDir m_dir;
};

namespace {

/// A 3 x 2 RGB picture written byte by byte (signature, IHDR, one zlib-packed IDAT, IEND): red, green, blue
/// over black, white and (18, 72, 140).
const QByteArray HandMadePng("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02"
                             "\x08\x02\x00\x00\x00\x12\x16\xf1\x4d\x00\x00\x00\x16\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xc0"
                             "\x00\xc3\x0c\xff\xff\xff\x17\xf2\xe8\x01\x00\x3d\x2a\x06\xe1\xeb\xf1\x03\xbd\x00\x00\x00\x00\x49"
                             "\x45\x4e\x44\xae\x42\x60\x82",
                             79);
const QRgb HandMadePixels[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                   {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(18, 72, 140)}};

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

void TestPngFile::readsOnlyPngWithoutThePlugins_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isPicture");

    const QByteArray png = HandMadePng;
    // The first bytes of a GIF and of a JPEG file: pictures for the plugins, not for this reader.
    const QByteArray gif = QByteArray("GIF89a\x03\x00\x02\x00\x80\x00\x00", 13) + QByteArray(32, '\0');
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(32, '\0');
    QTest::newRow("png") << u"picture.png"_s << png << true;
    QTest::newRow("png under another name") << u"picture.dat"_s << png << true;
    QTest::newRow("gif named png") << u"gif.png"_s << gif << false;
    QTest::newRow("jpeg named png") << u"jpeg.png"_s << jpeg << false;
    QTest::newRow("cut png") << u"cut.png"_s << png.left(png.size() / 2) << false;
    QTest::newRow("missing") << u"missing.png"_s << QByteArray() << false;
}

void TestPngFile::readsOnlyPngWithoutThePlugins()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isPicture);
    const QString path = m_dir.filePath(name);
    if (!bytes.isEmpty())
        QVERIFY(write(path, bytes));

    const QImage read = app::readPng(path);

    QCOMPARE(!read.isNull(), isPicture);
    if (isPicture) {
        QCOMPARE(read.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(read.pixel(x, y), HandMadePixels[y][x]);
    }
    QVERIFY2(!testsupport::mapped("/imageformats/"), "an image-format plugin was loaded");
}

QTEST_GUILESS_MAIN(TestPngFile)
#include "TestPngFile.moc"
