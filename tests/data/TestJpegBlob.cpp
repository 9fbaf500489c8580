/*
 * Checks that a picture stored in the Resim blob field comes back as a 3-component baseline JPEG,
 * whatever the source image format, while an unchanged JPEG file is stored byte for byte. Each
 * test opens People through the fixture, stores with StoreJpegImageToBlobField and reads back with
 * GetJpegImageFromBlobField. The local jpegInfo reads the stored bytes' frame header, so the tests
 * check the encoding itself rather than trusting encoder settings. An empty picture maps to a null
 * field; a corrupt blob, or a store while the table is not editing, throws core::Error.
 */
#include "DataTestSupport.h"

#include "core/Error.h"
#include "data/JpegBlob.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

using namespace Qt::StringLiterals;
using namespace datatest;

namespace {

// Reads the SOF marker: its kind (0xC0 baseline, 0xC2 progressive) and the number of components.
struct JpegInfo
{
    int sof = -1;
    int components = 0;
};

// Starts at offset 2, past the start-of-image marker, and hops between segments using each
// big-endian length, which counts its own two bytes but not the marker. In a frame header the
// component count is at offset 9: FF, marker, two length bytes, precision, two height bytes, two
// width bytes. A non-0xFF byte where a marker should be, or running out of data, leaves sof at -1.
JpegInfo jpegInfo(const QByteArray& b)
{
    JpegInfo info;
    int i = 2;
    while (i + 4 < b.size()) {
        if (uchar(b[i]) != 0xFF)
            return info;
        const int marker = uchar(b[i + 1]);
        const int len = (uchar(b[i + 2]) << 8) | uchar(b[i + 3]);
        // 0xC4, 0xC8 and 0xCC lie in the frame range but are other segment kinds in the JPEG
        // standard, so they are skipped like any other segment.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            info.sof = marker;
            info.components = uchar(b[i + 9]);
            return info;
        }
        i += 2 + len;
    }
    return info;
}

// Draws once in ARGB32 and converts at the end, so every format gets the same picture: the left
// half (x < 16) is opaque and the right half fully transparent.
QImage testImage(QImage::Format format)
{
    QImage img(32, 24, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba(x * 8, y * 10, 128, x < 16 ? 255 : 0));
    }
    return img.convertToFormat(format);
}

} // namespace

class JpegBlobTest : public DbFixture
{
protected:
    // Leaves People in insert state on a new row, so its fields accept writes.
    std::unique_ptr<db::Table> editingRow()
    {
        auto t = openPeople();
        t->append();
        return t;
    }
};

struct EncodeCase
{
    const char* name;
    QImage::Format format;
};

class JpegEncode : public JpegBlobTest, public ::testing::WithParamInterface<EncodeCase>
{
};

TEST_P(JpegEncode, AnyPictureBecomesA24BitColourBaselineJpeg)
{
    auto t = editingRow();
    db::Field& f = t->field(u"Resim"_s);
    db::StoreJpegImageToBlobField(db::Picture{testImage(GetParam().format), {}}, f);
    const QByteArray bytes = f.asBlob();
    ASSERT_TRUE(db::looksLikeJpeg(bytes));
    const JpegInfo info = jpegInfo(bytes);
    EXPECT_EQ(info.sof, 0xC0);
    EXPECT_EQ(info.components, 3);
    t->post();
    const db::Picture back = db::GetJpegImageFromBlobField(t->field(u"Resim"_s));
    ASSERT_FALSE(back.image.isNull());
    EXPECT_TRUE(back.jpegBytes.isEmpty()); // decoded from a blob: a plain image
    EXPECT_EQ(back.image.size(), QSize(32, 24));
    // The unconverted colour at (28, 12) is red 224, green 120, blue 128, so the green and blue
    // checks pass only if the transparent pixel was laid over white.
    if (testImage(GetParam().format).hasAlphaChannel()) {
        // Transparent right half lands on white.
        const QColor c = back.image.pixelColor(28, 12);
        EXPECT_GT(c.red(), 200);
        EXPECT_GT(c.green(), 200);
        EXPECT_GT(c.blue(), 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Jpeg, JpegEncode,
                         ::testing::Values(EncodeCase{"rgb32", QImage::Format_RGB32},
                                           EncodeCase{"argb_alpha", QImage::Format_ARGB32},
                                           EncodeCase{"premultiplied_alpha",
                                                      QImage::Format_ARGB32_Premultiplied},
                                           EncodeCase{"grayscale", QImage::Format_Grayscale8},
                                           EncodeCase{"indexed", QImage::Format_Indexed8},
                                           EncodeCase{"mono", QImage::Format_Mono}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(JpegBlobTest, AJpegFileIsStoredByteForByte)
{
    // A progressive, low-quality file: what our own encoder would never write.
    const QString path = m_dir.filePath(u"photo.jpg"_s);
    {
        QImageWriter w(path, "jpeg");
        w.setQuality(35);
        w.setProgressiveScanWrite(true);
        ASSERT_TRUE(w.write(testImage(QImage::Format_RGB32)));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();

    // pictureFromFile keeps a JPEG file's own bytes in jpegBytes, and storing such a picture
    // writes them unchanged.
    const db::Picture p = db::pictureFromFile(path);
    EXPECT_EQ(p.jpegBytes, original);
    auto t = editingRow();
    db::StoreJpegImageToBlobField(p, t->field(u"Resim"_s));
    t->post();
    EXPECT_EQ(t->field(u"Resim"_s).asBlob(), original);

    // Read back and stored again without a change: encoded afresh from the image.
    const db::Picture again = db::GetJpegImageFromBlobField(t->field(u"Resim"_s));
    t->edit();
    db::StoreJpegImageToBlobField(again, t->field(u"Resim"_s));
    t->post();
    const QByteArray reencoded = t->field(u"Resim"_s).asBlob();
    EXPECT_NE(reencoded, original);
    // The fresh encoding is baseline, unlike the progressive original.
    EXPECT_EQ(jpegInfo(reencoded).sof, 0xC0);
}

TEST_F(JpegBlobTest, APngFileIsEncoded)
{
    const QString path = m_dir.filePath(u"logo.png"_s);
    ASSERT_TRUE(testImage(QImage::Format_ARGB32).save(path, "PNG"));
    const db::Picture p = db::pictureFromFile(path);
    // A non-JPEG file yields only a decoded image, so storing it must encode.
    EXPECT_TRUE(p.jpegBytes.isEmpty());
    auto t = editingRow();
    db::StoreJpegImageToBlobField(p, t->field(u"Resim"_s));
    EXPECT_EQ(jpegInfo(t->field(u"Resim"_s).asBlob()).components, 3);
    // A path that was never written throws rather than giving an empty picture.
    EXPECT_THROW(db::pictureFromFile(m_dir.filePath(u"yok.jpg"_s)), core::Error);
}

TEST_F(JpegBlobTest, NullBlobGivesNoPictureAndNoPictureStoresNull)
{
    auto t = editingRow();
    // A newly appended row has a null Resim, which reads as an empty picture.
    EXPECT_TRUE(db::GetJpegImageFromBlobField(t->field(u"Resim"_s)).isEmpty());
    db::StoreJpegImageToBlobField(db::Picture{testImage(QImage::Format_RGB32), {}}, t->field(u"Resim"_s));
    EXPECT_FALSE(t->field(u"Resim"_s).isNull());
    // A default Picture has neither image nor bytes; storing it sets the field back to null.
    db::StoreJpegImageToBlobField(db::Picture{}, t->field(u"Resim"_s));
    EXPECT_TRUE(t->field(u"Resim"_s).isNull());
}

TEST_F(JpegBlobTest, CorruptBlobThrowsATurkishErrorAndGivesNoPicture)
{
    auto t = editingRow();
    for (const QByteArray& bad : {QByteArray("not a picture"), QByteArray("\xFF\xD8\xFF\xE0garbage", 11)}) {
        t->field(u"Resim"_s).setBlob(bad);
        // p starts non-empty; reaching FAIL means a bad blob decoded without error.
        db::Picture p{testImage(QImage::Format_RGB32), {}};
        try {
            p = db::GetJpegImageFromBlobField(t->field(u"Resim"_s));
            FAIL() << "decoded";
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.message().contains(u"resim okunamadı"_s)) << e.message();
        }
    }
}

TEST_F(JpegBlobTest, StoringInBrowseStateThrowsAndWritesNothing)
{
    addPerson(u"a"_s, u"8"_s, u"A"_s, 1);
    auto t = openPeople();
    EXPECT_THROW(
        db::StoreJpegImageToBlobField(db::Picture{testImage(QImage::Format_RGB32), {}}, t->field(u"Resim"_s)),
        core::Error);
    // The Resim field is still null, so nothing was written before the throw.
    EXPECT_TRUE(t->field(u"Resim"_s).isNull());
}
