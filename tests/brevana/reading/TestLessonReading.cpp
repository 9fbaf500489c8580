// From photo to result row: generated lesson sheets of known content go through the folder source, the
// reading cycle and Hesapla into SnvSonuc, for booklets A to D under the light and pose conditions of the
// generator; frames without a sheet store nothing. Expected counts come from the marked content and a hand
// computation, not from the scoring.
#include "brevana/TempBrevana.h"
#include "brevana/results/ResultScoring.h"
#include "data/Field.h"
#include "omr/FolderFrameSource.h"
#include "omr/SheetLayout.h"
#include "omr/SheetReader.h"
#include "sheets/SheetGenerator.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <QDir>

#include <random>
#include <string>

using namespace Qt::StringLiterals;
using testsupport::TempBrevana;

namespace {

// These are the same two numbers the Fixture writes into Ayar's MinOkuma and Ciftark.
const omr::ReaderThresholds kThresholds{25, 40};

// Keys of 40 questions for booklets A to C, question 13 of key C cancelled; no key D.
std::array<QString, 4> examKeys()
{
    // A fixed seed gives the same keys on every run. Letters are drawn from 0 to 4, that is "A" to
    // "E".
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> letter(0, 4);
    std::array<QString, 4> keys;
    for (QString& k : keys)
        for (int q = 0; q < 40; ++q)
            k += QChar(u'A' + letter(rng));
    // Index 12 is question 13.
    keys[2][12] = u'*';
    // Key D becomes an empty string, so booklet D has no key of its own.
    keys[3].clear();
    return keys;
}

struct Expected
{
    int SS = 0, D = 0, Y = 0;
    QString Kontrol, Cevap;
    // For example, a net of 9 is stored as 900 here.
    qint64 N = 0, Yuzde = 0; // hundredths
};

// The lesson test by hand: DY 4 makes the net D - Y/4 = (100 D - 25 Y) hundredths exactly; the percentage is
// that times 100 / SS, rounded half away from zero.
Expected byHand(const QString& answers, const QString& key)
{
    Expected e;
    e.Cevap = answers;
    int cancelled = 0;
    for (int i = 0; i < key.size(); ++i) {
        // Answers shorter than the key leave the rest of the questions null, and those count as
        // blank.
        const QChar a = i < answers.size() ? answers[i] : QChar();
        const QChar k = key[i];
        // The match is tested before the cancel test, so only an answer of "*" could score on a
        // cancelled question.
        if (a == k) {
            ++e.D;
            e.Kontrol += u'D';
        } else if (k == u'*') {
            ++cancelled;
            e.Kontrol += u'*';
        } else if (!a.isNull() && a != u' ') {
            ++e.Y;
            e.Cevap[i] = a.toLower();
            e.Kontrol += u'Y';
        } else {
            e.Kontrol += u'B';
        }
    }
    // Cancelled questions leave the total: key C gives SS 39.
    e.SS = int(key.size()) - cancelled;
    e.N = 100 * e.D - 25 * e.Y;
    const qint64 num = e.N * 100;
    // The rounding is done in integers. With D 10, Y 4 and SS 39: N = 1000 - 100 = 900, num =
    // 90000, mag = (180000 + 39) / 78 = 2308, which is 23.08%.
    const qint64 mag = (2 * std::abs(num) + e.SS) / (2 * e.SS);
    e.Yuzde = num < 0 ? -mag : mag;
    return e;
}

struct Fixture
{
    TempBrevana t;
    std::array<QString, 4> keys = examKeys();

    Fixture()
    {
        // The exam goes to Matematik with DY 4 and MaxPuan 100, using the generated keys and an
        // empty key D.
        t.addExam(u"Matematik"_s, u"OKU"_s, keys[0], keys[1], keys[2], keys[3], 4, 100);
        t.exec(u"UPDATE Ayar SET MinOkuma = 25, Ciftark = 40"_s);
        // Refreshing TAyar makes the data module see the new reading settings.
        t.dm.TAyar.refresh();
    }

    /// What the reading window does with one accepted frame of a known student.
    bool readAndScore(const omr::Frame& frame, omr::SheetRead* out)
    {
        *out = omr::readSheet(frame, omr::BrevanaPipelineParameters(), omr::LessonSheetLayout(), kThresholds, {});
        // A frame is dropped if it was not accepted, if its number could not be read, or if the
        // number reads "0".
        if (!out->accepted || !out->numberReadable || out->OkunanOgrNo == u"0"_s)
            return false;
        // The number is compared as an integer, so a padded "0077" finds student 77. An unknown
        // student stores nothing.
        if (!t.dm.Togrenci.locate(u"OgrNo"_s, {QVariant(out->OkunanOgrNo.toLongLong())}))
            return false;
        brevana::ReaderVariables sheet;
        sheet.OkunanOgrNo = out->OkunanOgrNo;
        sheet.OkunanKT = out->OkunanKT;
        // The answer blocks are joined in order into one string, as the expected answers are
        // joined in the test.
        for (const QString& block : out->answers)
            sheet.OkunanCevap += block;
        brevana::Hesapla(t.dm, sheet, brevana::ExamChoice{u"Matematik"_s, u"OKU"_s});
        return true;
    }

    QVariantMap row(int number)
    {
        db::Query q(t.dm.database());
        q.setSql(u"SELECT * FROM SnvSonuc WHERE Ders = 'Matematik' AND SinavKd = 'OKU' AND OgrNo = :n"_s);
        q.setParam(u"n"_s, number);
        q.open();
        QVariantMap r;
        if (q.recordCount() == 1)
            for (int f = 0; f < q.fieldCount(); ++f)
                r.insert(q.field(f).name(), q.valueAt(0, f));
        // The map is empty unless exactly one row matches, which the test asserts against.
        return r;
    }
};

sheets::SheetContent contentFor(int number, QChar booklet, uint32_t seed)
{
    sheets::SheetContent c = sheets::randomContent(omr::LessonSheetLayout(), seed, 0.12, 0.03);
    // The number is padded to four digits, so 77 is printed as "0077".
    c.number = QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
    c.booklet = booklet;
    return c;
}

void writePhoto(const QString& folder, int index, const sheets::SheetContent& content,
                sheets::PhotoConditions conditions, uint32_t seed)
{
    const omr::SheetLayout& layout = omr::LessonSheetLayout();
    const sheets::SheetGeometry g = sheets::geometryFor(layout);
    const cv::Mat paper = sheets::renderSheet(layout, &content, 1200, seed, g);
    const int quality = conditions.jpegQuality;
    // The quality is taken out of the conditions and used only when saving here. A positive value
    // writes a .jpg at that quality, and 0 writes a .png.
    conditions.jpegQuality = 0;
    const cv::Mat photo = sheets::photograph(paper, conditions, seed, g);
    const QString name = QDir(folder).filePath(QStringLiteral("%1.%2").arg(index).arg(quality > 0 ? u"jpg"_s : u"png"_s));
    std::vector<int> options;
    if (quality > 0)
        options = {cv::IMWRITE_JPEG_QUALITY, quality};
    ASSERT_TRUE(cv::imwrite(name.toStdString(), photo, options));
}

class LessonPhotoToResultRow : public ::testing::TestWithParam<sheets::PhotoScene>
{
};

TEST_P(LessonPhotoToResultRow, EveryStoredValueMatchesTheMarkedSheet)
{
    const sheets::PhotoScene& scene = GetParam();
    Fixture f;
    QTemporaryDir photos;
    ASSERT_TRUE(photos.isValid());
    // One sheet per booklet, of three students of different branches (no branch picked: all are found).
    const int numbers[] = {1234, 1300, 77, 1234};
    const QChar booklets[] = {u'A', u'B', u'C', u'D'};
    std::vector<sheets::SheetContent> contents;
    // The seeds differ per scene name and per sheet, so each scene marks different answers.
    const uint32_t salt = static_cast<uint32_t>(std::hash<std::string>{}(scene.name) & 0xffff);
    for (int i = 0; i < 4; ++i) {
        const uint32_t seed = salt * 10 + static_cast<uint32_t>(i);
        contents.push_back(contentFor(numbers[i], booklets[i], seed));
        writePhoto(photos.path(), i + 1, contents.back(), scene.conditions, seed);
    }

    // After start a frame is ready, hence the do-while loop. advance reports whether another photo
    // follows.
    omr::FolderFrameSource source(photos.path());
    ASSERT_TRUE(source.start());
    int index = 0;
    do {
        const std::string where = std::string(scene.name) + " sheet " + std::to_string(index + 1);
        omr::SheetRead read;
        ASSERT_TRUE(f.readAndScore(source.latestFrame(), &read))
            << where << ": " << qPrintable(omr::rejectionText(read.rejection)) << " number "
            << qPrintable(read.OkunanOgrNo);
        const sheets::SheetContent& c = contents[size_t(index)];
        const QString answers = c.answers[0] + c.answers[1];
        // Booklet D has no key: the sheet is scored with key A.
        const int keyIndex = booklets[index] == u'D' ? 0 : index;
        const Expected want = byHand(answers, f.keys[size_t(keyIndex)]);
        // For the fourth sheet this row holds the booklet D result that replaced student 1234's
        // booklet A row.
        const QVariantMap r = f.row(numbers[index]);
        ASSERT_FALSE(r.isEmpty()) << where;
        // A sheet of booklet D is stored with KT "A", the key that scored it.
        EXPECT_EQ(r.value(u"KT"_s).toString(), keyIndex == 0 ? u"A"_s : QString(booklets[index])) << where;
        EXPECT_EQ(r.value(u"Cevap"_s).toString(), want.Cevap) << where;
        EXPECT_EQ(r.value(u"DCevap"_s).toString(), f.keys[size_t(keyIndex)]) << where;
        EXPECT_EQ(r.value(u"Kontrol"_s).toString(), want.Kontrol) << where;
        EXPECT_EQ(r.value(u"SS"_s).toInt(), want.SS) << where;
        EXPECT_EQ(r.value(u"D"_s).toInt(), want.D) << where;
        EXPECT_EQ(r.value(u"Y"_s).toInt(), want.Y) << where;
        EXPECT_DOUBLE_EQ(r.value(u"N"_s).toDouble(), double(want.N) / 100.0) << where;
        // With MaxPuan 100 the score equals the percentage.
        EXPECT_DOUBLE_EQ(r.value(u"Puan"_s).toDouble(), double(want.Yuzde) / 100.0) << where; // MaxPuan 100
        EXPECT_DOUBLE_EQ(r.value(u"Yuzde"_s).toDouble(), double(want.Yuzde) / 100.0) << where;
        ++index;
    } while (source.advance());
    // All four photos must have been read.
    EXPECT_EQ(index, 4);
    // Student 1234 was read twice (booklets A and D): one row, replaced.
    EXPECT_EQ(f.t.scalar(u"SELECT COUNT(*) FROM SnvSonuc"_s).toInt(), 3);
}

// Each instance is named after its scene, so failures show the condition.
INSTANTIATE_TEST_SUITE_P(Conditions, LessonPhotoToResultRow, ::testing::ValuesIn(sheets::photoScenes()),
                         [](const ::testing::TestParamInfo<sheets::PhotoScene>& p) { return std::string(p.param.name); });

class LessonFrameWithoutSheet : public ::testing::TestWithParam<sheets::FrameWithoutSheet>
{
};

TEST_P(LessonFrameWithoutSheet, StoresNothing)
{
    Fixture f;
    const cv::Mat frame = GetParam().frame();
    omr::SheetRead read;
    // readAndScore must refuse the frame, and no result row may exist afterwards.
    EXPECT_FALSE(f.readAndScore(omr::Frame(frame), &read));
    EXPECT_EQ(f.t.scalar(u"SELECT COUNT(*) FROM SnvSonuc"_s).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, LessonFrameWithoutSheet,
                         ::testing::ValuesIn(sheets::framesWithoutSheet(omr::LessonSheetLayout())),
                         [](const ::testing::TestParamInfo<sheets::FrameWithoutSheet>& p) {
                             return std::string(p.param.name);
                         });

TEST(LessonSheet, AspectOfThePrintedFrameIsInsideTheWindow)
{
    const sheets::SheetGeometry g = sheets::geometryFor(omr::LessonSheetLayout());
    // The width-to-height ratio of the printed frame inside its insets must stay between 0.92 and
    // 0.99.
    const double aspect =
        (g.frameWidth - g.insetLeft - g.insetRight) / (g.frameHeight - g.insetTop - g.insetBottom);
    EXPECT_GT(aspect, 0.92);
    EXPECT_LT(aspect, 0.99);
}

} // namespace
