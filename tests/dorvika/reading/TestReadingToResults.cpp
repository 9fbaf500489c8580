// From photo to result row: generated sheets go through the folder source, the reading cycle and Hesapla into
// QZWSonuc, and the stored row must equal the scoring of what was really marked.
#include "core/Error.h"
#include "dorvika/reading/ReadingFixture.h"
#include "omr/FolderFrameSource.h"
#include "omr/SheetReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace readingtest;
using sheets::PhotoConditions;

namespace {

// The first value is the minimum reading and the second is the double-mark gap. They match the
// MinOkuma 25 and CiftFark 40 that the window test finds in the fixture's settings;
// AtTheDefaultThresholds uses {10, 3} instead.
const omr::ReaderThresholds kThresholds{25, 40};
// The subject column prefixes are in answer order: Turkish, mathematics, science, social studies,
// English. The percentage names are listed by hand because they do not all follow the
// prefix-plus-"Yuzde" pattern ("Fyuzde").
const std::array<QString, 5> kPrefixes{u"T"_s, u"M"_s, u"F"_s, u"S"_s, u"ing"_s};
const std::array<QString, 5> kPercent{u"TYuzde"_s, u"MYuzde"_s, u"Fyuzde"_s, u"SYuzde"_s, u"ingYuzde"_s};

// What the reading window does with one frame: read, find the student in the class, score.
// Returns false when nothing was stored.
bool readAndScore(Fixture& f, const omr::Frame& frame, const QString& exam, omr::SheetRead* readOut = nullptr,
                  const omr::ReaderThresholds& thresholds = kThresholds)
{
    // readSheet is called with the same pipeline parameters and five-subject layout for every
    // frame; only the thresholds vary, between the two parameterised tests.
    const omr::SheetRead read = omr::readSheet(frame, omr::DorvikaPipelineParameters(),
                                               omr::FiveSubjectSheetLayout(), thresholds, {});
    if (readOut)
        *readOut = read;
    // Three cases store nothing: a rejected frame, an unreadable number, and a number read as "0".
    // The last is never looked up, even when a student numbered 0 exists.
    if (!read.accepted || !read.numberReadable || read.OkunanOgrNo == u"0"_s)
        return false;
    // The lookup respects whatever filter the caller put on Togrenci, so under checkScene's class
    // filter a student of another class is not found.
    if (!f.dm.Togrenci.locate(u"OgrNo"_s, {QVariant(read.OkunanOgrNo.toLongLong())}))
        return false;
    // Hesapla scores against the current rows of Togrenci and TQzwSnv, so both cursors are placed
    // first. The exam table is unfiltered before the locate so that any earlier filter cannot hide
    // the exam.
    f.dm.TQzwSnv.setFiltered(false);
    f.dm.TQzwSnv.locate(u"SinavKd"_s, {QVariant(exam)});
    dorvika::ReaderVariables sheet{read.OkunanOgrNo, read.OkunanKT, {}};
    // read.answers.at throws if the reader returned fewer than five subjects, so a short read
    // surfaces as an exception rather than empty answers.
    for (size_t s = 0; s < 5; ++s)
        sheet.answers[s] = read.answers.at(s);
    dorvika::Hesapla(f.dm, sheet);
    return true;
}

void expectRowEquals(const QVariantMap& row, const dorvika::ScoreOutcome& want, const std::string& where)
{
    // ASSERT_FALSE returns from this helper only; when no row exists for the student, the caller
    // goes on to its next sheet.
    ASSERT_FALSE(row.isEmpty()) << where;
    EXPECT_EQ(row.value(u"KT"_s).toString(), want.KT) << where;
    for (size_t s = 0; s < 5; ++s) {
        const auto& w = want.subjects[s];
        const QString& p = kPrefixes[s];
        EXPECT_EQ(row.value(p + u"Cevap"_s).toString(), w.Cevap) << where << " " << qPrintable(p);
        EXPECT_EQ(row.value(p + u"DCevap"_s).toString(), w.DCevap) << where;
        EXPECT_EQ(row.value(p + u"Sonuc"_s).toString(), w.Sonuc) << where;
        EXPECT_EQ(row.value(p + u"SS"_s).toInt(), w.SS) << where;
        EXPECT_EQ(row.value(p + u"D"_s).toInt(), w.D) << where;
        EXPECT_EQ(row.value(p + u"Y"_s).toInt(), w.Y) << where;
        EXPECT_DOUBLE_EQ(row.value(p + u"N"_s).toDouble(), w.N) << where;
        // A subject without questions has no percentage, as APercentageWithoutQuestionsIsCleared
        // shows. Every subject of D1 has questions, so a missing value here stops the comparison.
        ASSERT_TRUE(w.Yuzde.has_value());
        EXPECT_DOUBLE_EQ(row.value(kPercent[s]).toDouble(), *w.Yuzde) << where;
    }
    EXPECT_EQ(row.value(u"TopSS"_s).toInt(), want.TopSS) << where;
    EXPECT_EQ(row.value(u"TopD"_s).toInt(), want.TopD) << where;
    EXPECT_EQ(row.value(u"TopY"_s).toInt(), want.TopY) << where;
    EXPECT_DOUBLE_EQ(row.value(u"TopN"_s).toDouble(), want.TopN) << where;
    EXPECT_DOUBLE_EQ(row.value(u"QZWPuan"_s).toDouble(), want.QZWPuan) << where;
}

// The scene name serves both as the gtest parameter name and, hashed, as the seed salt for its
// three sheets.
struct Scene
{
    const char* name;
    PhotoConditions conditions;
};

std::ostream& operator<<(std::ostream& os, const Scene& s)
{
    return os << s.name;
}

// The lambdas in the instantiation capture nothing, so they convert to this function pointer. Each
// one starts from the default conditions and changes only the fields it names.
PhotoConditions with(void (*change)(PhotoConditions&))
{
    PhotoConditions c;
    change(c);
    return c;
}

// The letters drawn in one question row of a subject, from the marks the generator put on the sheet.
QString drawnLetters(const sheets::SheetContent& content, uint32_t seed, size_t subject, qsizetype question)
{
    const omr::SheetLayout& layout = omr::FiveSubjectSheetLayout();
    // Block 0 of the layout is the number block, so subject s sits in block 1 + s.
    const omr::SheetBlock& block = layout.blocks.at(1 + subject); // the number block comes first
    QString letters;
    // The marks are regenerated from the same content and seed the photo was drawn with. A mark
    // counts when it lies in the question's row and in one of the block's columns. A double-marked
    // row therefore returns two letters, for example "AC".
    for (const sheets::Mark& m : content.marks(layout, seed)) {
        if (m.row != block.rows.at(static_cast<size_t>(question)))
            continue;
        const auto it = std::find(block.columns.begin(), block.columns.end(), m.column);
        if (it != block.columns.end())
            letters += block.letters.at(it - block.columns.begin());
    }
    return letters;
}

// Reads three generated sheets of the scene and checks every stored value against the scoring of what was
// marked. With a small CiftFark the two marks of a double-marked row may differ enough in darkness for the
// darker one to count: such a row may read "*" or one of its two letters, nothing else.
void checkScene(const Scene& scene, const omr::ReaderThresholds& thresholds, bool doubleMayReadAsALetter)
{
    Fixture f;
    QTemporaryDir photos;
    ASSERT_TRUE(photos.isValid());
    // The three numbers are class 8 students in the fixture (305 is in branch B). Results are
    // looked up by these numbers in the same order as the photos.
    const int numbers[] = {1234, 4711, 305};
    std::vector<sheets::SheetContent> contents;
    const uint32_t salt = static_cast<uint32_t>(std::hash<std::string>{}(scene.name) & 0xffff);
    for (int i = 0; i < 3; ++i) {
        const uint32_t seed = salt * 10 + static_cast<uint32_t>(i);
        contents.push_back(contentFor(numbers[i], seed));
        writePhoto(photos.path(), i + 1, contents.back(), scene.conditions, seed);
    }
    // The window finds students within the class only.
    f.dm.Togrenci.setFilter(u"Sinif ='8'"_s);
    // This mirrors the window, which finds students within the chosen class only.
    f.dm.Togrenci.setFiltered(true);
    const dorvika::ExamDefinition exam = f.exam(u"D1"_s);

    omr::FolderFrameSource source(photos.path());
    ASSERT_TRUE(source.start());
    int index = 0;
    // The do-while reads the current frame before advancing, so the first photo is scored. advance
    // returns false after the third, which ends the loop.
    do {
        const std::string where = std::string(scene.name) + " sheet " + std::to_string(index + 1);
        omr::SheetRead read;
        // A failed read stops this scene and reports the rejection reason and the number that was
        // read.
        ASSERT_TRUE(readAndScore(f, source.latestFrame(), u"D1"_s, &read, thresholds))
            << where << ": " << qPrintable(omr::rejectionText(read.rejection)) << " number "
            << qPrintable(read.OkunanOgrNo);
        const sheets::SheetContent& content = contents[static_cast<size_t>(index)];
        // expectedRead turns the drawn marks into what a correct read should give; a double-marked
        // row is '*' there.
        const sheets::ExpectedRead truth = sheets::expectedRead(content);
        dorvika::SheetInput marked{truth.number, truth.booklet, truth.answers};
        // This only runs at the default thresholds. A '*' in the truth is replaced by the letter
        // actually read when that letter is one of the drawn pair, and any other letter leaves '*'
        // so the comparison fails. For example, drawn "AC" and read "C" makes the truth 'C'; read
        // "B" keeps '*'.
        for (size_t s = 0; doubleMayReadAsALetter && s < 5 && s < read.answers.size(); ++s)
            for (qsizetype q = 0; q < marked.answers[s].size() && q < read.answers[s].size(); ++q)
                if (marked.answers[s].at(q) == u'*' &&
                    drawnLetters(content, salt * 10 + static_cast<uint32_t>(index), s, q).contains(read.answers[s].at(q)))
                    marked.answers[s][q] = read.answers[s].at(q);
        // scoreSheet is the scoring of the marked sheet on its own, and the stored row must equal
        // it in every column.
        expectRowEquals(f.resultRow(u"D1"_s, numbers[index]), dorvika::scoreSheet(exam, marked), where);
        ++index;
    } while (source.advance());
    // Both counts must be 3: three photos read, and three distinct students stored.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(f.resultCount(), 3);
}

class PhotoToResultRow : public ::testing::TestWithParam<Scene>
{
};

TEST_P(PhotoToResultRow, EveryStoredValueMatchesTheMarkedSheet)
{
    // At these stricter thresholds no double mark may read as a letter, so the truth is compared
    // unchanged.
    checkScene(GetParam(), kThresholds, false);
}

// The thresholds a new settings row starts with: more than 10 dark pixels make a mark, counts 3 or more apart
// are no double mark.
TEST_P(PhotoToResultRow, AtTheDefaultThresholds)
{
    checkScene(GetParam(), {10, 3}, true);
}

// The parameter names become test names, so each must consist of letters, digits and underscores
// only.
INSTANTIATE_TEST_SUITE_P(
    Conditions, PhotoToResultRow,
    ::testing::Values(Scene{"clean", {}},
                      Scene{"light_gradient_40_percent", with([](PhotoConditions& c) { c.gradient = 0.40; })},
                      Scene{"sheet_at_75_percent_on_a_dark_desk", with([](PhotoConditions& c) {
                                c.sheetFraction = 0.75;
                                c.desk = cv::Scalar(35, 40, 48);
                            })},
                      Scene{"rotated_plus_8", with([](PhotoConditions& c) { c.rotation = 8; })},
                      Scene{"rotated_minus_12", with([](PhotoConditions& c) { c.rotation = -12; })},
                      Scene{"slight_perspective", with([](PhotoConditions& c) { c.keystone = 0.02; })},
                      Scene{"blur", with([](PhotoConditions& c) { c.blur = 1.4; })},
                      Scene{"noise", with([](PhotoConditions& c) { c.noise = 8; })},
                      Scene{"jpeg_quality_70", with([](PhotoConditions& c) { c.jpegQuality = 70; })},
                      Scene{"everything_at_once", with([](PhotoConditions& c) {
                                c.gradient = 0.3;
                                c.sheetFraction = 0.8;
                                c.desk = cv::Scalar(40, 45, 55);
                                c.rotation = 5;
                                c.keystone = 0.015;
                                c.blur = 1.1;
                                c.noise = 6;
                                c.jpegQuality = 70;
                            })}),
    [](const ::testing::TestParamInfo<Scene>& p) { return std::string(p.param.name); });

class FrameWithoutSheet : public ::testing::TestWithParam<sheets::FrameWithoutSheet>
{
};

TEST_P(FrameWithoutSheet, StoresNothing)
{
    Fixture f;
    QTemporaryDir frames;
    writeFrame(frames.path(), 1, GetParam().frame());
    omr::FolderFrameSource source(frames.path());
    ASSERT_TRUE(source.start());
    omr::SheetRead read;
    // readAndScore returns false both for a rejected frame and for a student who is not found; the
    // next line pins the rejection as the reason.
    EXPECT_FALSE(readAndScore(f, source.latestFrame(), u"D1"_s, &read));
    EXPECT_FALSE(read.accepted);
    EXPECT_EQ(f.resultCount(), 0);
}

// The half-visible sheet belongs to a student of the class, so only the frame test keeps it out.
cv::Mat halfVisibleSheetOfAStudent()
{
    // Number 1234 is in class 8, so only the frame rejection keeps this sheet out of the results.
    return sheets::halfVisibleSheet(contentFor(1234, 3));
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameWithoutSheet,
                         ::testing::Values(sheets::FrameWithoutSheet{"covered_camera",
                                                  [] { return sheets::coveredCamera(640, 480, 1); }},
                                           sheets::FrameWithoutSheet{"empty_desk", [] { return sheets::emptyDesk({}, 2); }},
                                           sheets::FrameWithoutSheet{"half_visible_sheet", halfVisibleSheetOfAStudent}),
                         [](const ::testing::TestParamInfo<sheets::FrameWithoutSheet>& p) { return std::string(p.param.name); });

// --- Hesapla and the table
// -------------------------------------------------------------------------------------

dorvika::ReaderVariables sheetOf(int number, const QString& kt, const QString& turkish)
{
    // Only the Turkish answers are set; the other four subjects stay empty strings.
    dorvika::ReaderVariables v;
    v.OkunanOgrNo = QString::number(number);
    v.OkunanKT = kt;
    v.answers[0] = turkish;
    return v;
}

TEST(Hesapla, ReReadingReplacesTheRowEvenWhenTheFilterHidesIt)
{
    Fixture f;
    QTemporaryDir photos;
    const sheets::SheetContent content = contentFor(1234, 42);
    writePhoto(photos.path(), 1, content, {}, 42);
    omr::FolderFrameSource source(photos.path());
    ASSERT_TRUE(source.start());
    ASSERT_TRUE(readAndScore(f, source.latestFrame(), u"D1"_s));
    // Ranks of an earlier ranking stay.
    f.dm.database().execSql(u"UPDATE QZWSonuc SET GnlSira = 3, SubeSira = 2"_s);

    // The grid shows branch B only: student 1234 (branch A) is not among its rows.
    f.dm.TQZWSonuc.setFilter(u"SinavKd ='D1' And Sube ='B'"_s);
    // With the grid showing branch B only, student 1234's row is hidden. Hesapla must still find
    // and replace that row instead of appending a second one, and this is done twice.
    f.dm.TQZWSonuc.setFiltered(true);
    ASSERT_EQ(f.dm.TQZWSonuc.recordCount(), 0);
    ASSERT_TRUE(readAndScore(f, source.latestFrame(), u"D1"_s));
    ASSERT_TRUE(readAndScore(f, source.latestFrame(), u"D1"_s));

    EXPECT_EQ(f.resultCount(), 1);
    const QVariantMap row = f.resultRow(u"D1"_s, 1234);
    // The ranks survive, so the row was updated in place rather than deleted and inserted again.
    EXPECT_EQ(row.value(u"GnlSira"_s).toInt(), 3);
    EXPECT_EQ(row.value(u"SubeSira"_s).toInt(), 2);
    // The grid's filter stays as set, and the row stays hidden.
    EXPECT_EQ(f.dm.TQZWSonuc.recordCount(), 0);

    // The same student in another exam is another row.
    f.addExam(u"D3"_s, u"8"_s, 9);
    // Exam D3 is also set for class 8, so the same student gets a second row.
    ASSERT_TRUE(readAndScore(f, source.latestFrame(), u"D3"_s));
    EXPECT_EQ(f.resultCount(), 2);
}

TEST(Hesapla, CopiesExamAndStudentAndMovesTheGridToTheRow)
{
    Fixture f;
    f.dm.TQZWSonuc.setFilter(u"SinavKd ='D1'"_s);
    f.dm.TQZWSonuc.setFiltered(true);
    // position places the result grid's filter-free cursors on exam D1 and student 4711 before
    // Hesapla runs.
    f.position(u"D1"_s, 4711);
    dorvika::ReaderVariables v = sheetOf(4711, u"a"_s, u"ABCD"_s);
    const dorvika::HesaplaResult r = dorvika::Hesapla(f.dm, v);
    EXPECT_TRUE(r.appended);
    // Hesapla writes the booklet back into v in upper case, so "a" and "A" score the same key.
    EXPECT_EQ(v.OkunanKT, u"A"_s); // a lower-case letter is the same booklet
    const QVariantMap row = f.resultRow(u"D1"_s, 4711);
    EXPECT_EQ(row.value(u"Sinavadi"_s).toString(), u"DENEME D1"_s);
    EXPECT_EQ(row.value(u"SinavTar"_s).toString(), u"2026-12-01"_s);
    EXPECT_EQ(row.value(u"Sinif"_s).toString(), u"8"_s);
    EXPECT_EQ(row.value(u"Sube"_s).toString(), u"A"_s);
    EXPECT_EQ(row.value(u"OgrAd"_s).toString(), u"MEHMET"_s);
    EXPECT_EQ(row.value(u"OgrSoyad"_s).toString(), u"KAYA"_s);
    EXPECT_EQ(row.value(u"Tckimlik"_s).toString(), u"12345678901"_s); // all eleven digits
    EXPECT_EQ(r.studentText, u"No: 4711\nAd Soyad: MEHMET KAYA"_s);
    // After appending, the grid's cursor is on the new row, whose id the result reports.
    EXPECT_EQ(f.dm.TQZWSonuc.rowId(), r.rowId);
    EXPECT_TRUE(r.photo.isNull());
}

TEST(Hesapla, RefusesAWrongOrMissingNumberAndWritesNothing)
{
    Fixture f;
    f.position(u"D1"_s, 1234);
    // An empty number, a non-numeric one, and one that differs from the positioned student (4711
    // while 1234 is positioned) each throw core::Error. None of them writes a row.
    for (const QString& number : {u""_s, u"12a"_s, u"4711"_s}) {
        dorvika::ReaderVariables v = sheetOf(0, u"A"_s, u"ABCD"_s);
        v.OkunanOgrNo = number;
        EXPECT_THROW(dorvika::Hesapla(f.dm, v), core::Error) << qPrintable(number);
    }
    EXPECT_EQ(f.resultCount(), 0);
}

TEST(Hesapla, OtherBookletTextScoresTheStoredRow)
{
    Fixture f;
    f.position(u"D1"_s, 1234);
    const QString key = f.dm.TQzwSnv.field(u"TurkceA").asString();
    // The first sheet answers the first ten Turkish questions with booklet A's key, which sets the
    // stored values the second sheet is compared against.
    dorvika::ReaderVariables first = sheetOf(1234, u"A"_s, key.left(10));
    dorvika::Hesapla(f.dm, first);
    const QVariantMap before = f.resultRow(u"D1"_s, 1234);

    // A second sheet in booklet C with all "D" answers leaves the Turkish answers, key and right
    // count as stored. The question count stays 25, and the row count stays one.
    dorvika::ReaderVariables other = sheetOf(1234, u"C"_s, u"DDDDDDDDDD"_s);
    dorvika::Hesapla(f.dm, other);
    const QVariantMap after = f.resultRow(u"D1"_s, 1234);
    EXPECT_EQ(after.value(u"TCevap"_s), before.value(u"TCevap"_s));
    EXPECT_EQ(after.value(u"TDCevap"_s), before.value(u"TDCevap"_s));
    EXPECT_EQ(after.value(u"TD"_s), before.value(u"TD"_s));
    EXPECT_EQ(after.value(u"TSS"_s).toInt(), 25);
    EXPECT_EQ(f.resultCount(), 1);
}

TEST(Hesapla, APercentageWithoutQuestionsIsCleared)
{
    Fixture f;
    f.position(u"D1"_s, 1234);
    dorvika::ReaderVariables v = sheetOf(1234, u"A"_s, u"ABCD"_s);
    dorvika::Hesapla(f.dm, v);
    EXPECT_FALSE(f.resultRow(u"D1"_s, 1234).value(u"MYuzde"_s).isNull());

    db::Table& exams = f.dm.TQzwSnv;
    exams.edit();
    // Clearing MatA leaves mathematics with no questions. Repositioning then reloads the cursors,
    // so the next Hesapla sees the edited exam.
    exams.field(u"MatA").setString(QString());
    exams.post();
    f.position(u"D1"_s, 1234);
    v = sheetOf(1234, u"A"_s, u"ABCD"_s);
    dorvika::Hesapla(f.dm, v);
    const QVariantMap row = f.resultRow(u"D1"_s, 1234);
    // Mathematics then has zero questions and a null percentage rather than a division by zero.
    EXPECT_EQ(row.value(u"MSS"_s).toInt(), 0);
    EXPECT_TRUE(row.value(u"MYuzde"_s).isNull());
}

TEST(Hesapla, ABrokenPhotoDoesNotStopTheScoring)
{
    Fixture f;
    // Student 5555's photo bytes are not an image. Scoring still stores the row, returns a null
    // photo and gives an error text; the tiny JPEG of 5556 loads without one.
    f.addStudent({5555, "8", "A", "EDA", "SU"}, QByteArray("not a picture"));
    f.addStudent({5556, "8", "A", "ECE", "SU"}, tinyJpeg());
    f.position(u"D1"_s, 5555);
    dorvika::ReaderVariables v = sheetOf(5555, u"A"_s, u"ABCD"_s);
    const dorvika::HesaplaResult broken = dorvika::Hesapla(f.dm, v);
    EXPECT_TRUE(broken.photo.isNull());
    EXPECT_FALSE(broken.photoError.isEmpty());
    EXPECT_EQ(f.resultCount(u"OgrNo = 5555"_s), 1);

    f.position(u"D1"_s, 5556);
    v = sheetOf(5556, u"A"_s, u"ABCD"_s);
    const dorvika::HesaplaResult good = dorvika::Hesapla(f.dm, v);
    EXPECT_FALSE(good.photo.isNull());
    EXPECT_TRUE(good.photoError.isEmpty());
}

TEST(ResultLabels, NetsWithTwoDecimalsAndTheScoreWithThree)
{
    dorvika::ScoreOutcome o;
    o.KT = u"B"_s;
    o.subjects[0].N = 8.625;
    o.subjects[0].SS = 25;
    o.subjects[0].D = 9;
    o.subjects[0].Y = 3;
    o.TopN = 9.666666666666666;
    o.QZWPuan = 130;
    // The decimal separator is passed in. Nets get two decimals (8.625 gives "8,63", 9.666… gives
    // "9,67"), and the score gets three (130 gives "130,000"). An untouched subject shows "0,00".
    const dorvika::ResultLabels l = dorvika::resultLabels(o, QLatin1Char(','));
    EXPECT_EQ(l.N[0], u"8,63"_s);
    EXPECT_EQ(l.N[1], u"0,00"_s);
    EXPECT_EQ(l.SS[0], u"25"_s);
    EXPECT_EQ(l.D[0], u"9"_s);
    EXPECT_EQ(l.Y[0], u"3"_s);
    EXPECT_EQ(l.TopN, u"9,67"_s);
    EXPECT_EQ(l.QZWPuan, u"130,000"_s);
    EXPECT_EQ(l.LKT, u"KT:B"_s);
}

} // namespace

TEST(Hesapla, EverySubjectWithItsOwnCoefficientComputedByHand)
{
    // Four questions "ABCD" per subject, booklet A only, DY 4, and a different coefficient for every subject.
    Fixture f;
    db::Table& t = f.dm.TQzwSnv;
    t.append();
    t.field(u"SinavKd").setString(u"H1"_s);
    t.field(u"SinavAdi").setString(u"ELLE"_s);
    for (const char* key : {"TurkceA", "MatA", "FenA", "SosA", "ingA"})
        t.field(QString::fromLatin1(key)).setString(u"ABCD"_s);
    // The base score is 10, and each subject's coefficient is distinct (1, 2, 3, 5, 7), so a
    // mix-up between subjects shows in QZWPuan.
    const std::pair<const char*, double> values[] = {{"Taban", 10}, {"TK", 1}, {"MK", 2},
                                                     {"FK", 3},     {"SK", 5}, {"ingK", 7}};
    for (const auto& [name, value] : values)
        t.field(QString::fromLatin1(name)).setFloat(value);
    // DY 4 means four wrong answers cancel one right, which gives net = D − Y/4.
    t.field(u"DY").setInt(4);
    t.post();
    f.position(u"H1"_s, 1234);
    // A space is a blank answer, so Turkish has one right out of four.
    dorvika::ReaderVariables v = sheetOf(1234, u"A"_s, u"A   "_s);
    v.answers[1] = u"ABC "_s; // mathematics: 3 right
    v.answers[2] = u"AB  "_s; // science: 2 right
    v.answers[3] = u"ABCA"_s; // social studies: 3 right, 1 wrong: 3 - 1/4 = 2.75
    v.answers[4] = u"BA  "_s; // English: 2 wrong: -0.5, stored as 0
    dorvika::Hesapla(f.dm, v);
    const QVariantMap row = f.resultRow(u"H1"_s, 1234);
    struct Want
    {
        const char* prefix;
        const char* percentField;
        int D;
        int Y;
        double N;
        double percent;
        const char* marks;
    };
    // In the Sonuc strings, D marks a right answer, Y a wrong one and B a blank, in question
    // order.
    const Want want[] = {{"T", "TYuzde", 1, 0, 1, 25, "DBBB"},    {"M", "MYuzde", 3, 0, 3, 75, "DDDB"},
                         {"F", "Fyuzde", 2, 0, 2, 50, "DDBB"},    {"S", "SYuzde", 3, 1, 2.75, 75, "DDDY"},
                         {"ing", "ingYuzde", 0, 2, 0, 0, "YYBB"}};
    for (const Want& w : want) {
        const QString p = QString::fromLatin1(w.prefix);
        SCOPED_TRACE(w.prefix);
        // Each key has four letters, so every subject has 4 questions and 20 in total.
        EXPECT_EQ(row.value(p + u"SS"_s).toInt(), 4);
        EXPECT_EQ(row.value(p + u"D"_s).toInt(), w.D);
        EXPECT_EQ(row.value(p + u"Y"_s).toInt(), w.Y);
        EXPECT_DOUBLE_EQ(row.value(p + u"N"_s).toDouble(), w.N);
        EXPECT_DOUBLE_EQ(row.value(QString::fromLatin1(w.percentField)).toDouble(), w.percent);
        EXPECT_EQ(row.value(p + u"Sonuc"_s).toString(), QString::fromLatin1(w.marks));
    }
    // The totals are sums over subjects: D 1+3+2+3+0 = 9, Y 0+0+0+1+2 = 3, N 1+3+2+2.75+0 = 8.75.
    EXPECT_EQ(row.value(u"TopSS"_s).toInt(), 20);
    EXPECT_EQ(row.value(u"TopD"_s).toInt(), 9);
    EXPECT_EQ(row.value(u"TopY"_s).toInt(), 3);
    EXPECT_DOUBLE_EQ(row.value(u"TopN"_s).toDouble(), 8.75);
    EXPECT_DOUBLE_EQ(row.value(u"TopYuzde"_s).toDouble(), 43.75); // 8.75 / 20 · 100, from the nets
    // 10 + 1·1 + 2·3 + 3·2 + 5·2.75 + 7·0
    EXPECT_DOUBLE_EQ(row.value(u"QZWPuan"_s).toDouble(), 36.75);
}
