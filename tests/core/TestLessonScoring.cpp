// Lesson-test scoring: marks per question, the exact two-decimal rounding of net, points and percentage, and the
// grade bands. Expected values are hand computations written beside each row.
#include "core/LessonScoring.h"

#include <gtest/gtest.h>

#include <string>

using namespace core;

namespace {

// The test literals are ASCII, so converting them from Latin-1 gives the exact expected QString.
QString s(const char* text)
{
    return QString::fromLatin1(text);
}

// One row of the totals table: the inputs for lessonTotals and LessonRules, then the expected
// texts of N, Puan and Yuzde, the whole percentage g, and the band.
struct TotalsCase
{
    const char* name;
    int D;
    int Y;
    int DY;
    int SS;
    double MaxPuan;
    const char* N;
    const char* Puan;
    const char* Yuzde;
    int g;
    GradeBand band;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const TotalsCase& c)
{
    return os << c.name;
}

class Totals : public ::testing::TestWithParam<TotalsCase>
{
};

TEST_P(Totals, RoundExactlyAndBand)
{
    const TotalsCase& c = GetParam();
    // LessonRules is built in field order, with DY first and MaxPuan second.
    const LessonTotals t = lessonTotals(c.D, c.Y, c.SS, LessonRules{c.DY, c.MaxPuan});
    EXPECT_EQ(t.N.text(), s(c.N));
    EXPECT_EQ(t.Puan.text(), s(c.Puan));
    EXPECT_EQ(t.Yuzde.text(), s(c.Yuzde));
    // gradePercent and gradeBand both use the rounded Yuzde, never Puan.
    EXPECT_EQ(gradePercent(t.Yuzde), c.g);
    EXPECT_EQ(gradeBand(t.Yuzde), c.band);
    // The stored double is the nearest one to the decimal value.
    EXPECT_EQ(t.Puan.value(), s(c.Puan).toDouble());
    EXPECT_EQ(t.N.value(), s(c.N).toDouble());
}

using B = GradeBand;

// From the rows: N is D - Y/DY rounded to hundredths when DY is at least 1, and D otherwise. Puan
// is the rounded N times MaxPuan over SS, and Yuzde is the rounded N times 100 over SS. Both
// halves go away from zero, so -0.325 gives -0.33, and SS 0 makes both 0.00. g rounds Yuzde half
// to even. The last argument names each instance after its row, so row names must stay unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Totals,
    ::testing::Values(
        // 40 right of 40: full marks.
        TotalsCase{"all_right", 40, 0, 4, 40, 100, "40.00", "100.00", "100.00", 100, B::Pekiyi},
        // 30 - 7/4 = 28.25; 28.25 x 100 / 40 = 70.625 -> 70.63 (binary printf gives 70.62).
        TotalsCase{"deduction_tie_goes_up", 30, 7, 4, 40, 100, "28.25", "70.63", "70.63", 71, B::Iyi},
        // 28.25 x 80 / 40 = 56.5; the band follows the percentage, not the points.
        TotalsCase{"band_from_percentage_not_points", 30, 7, 4, 40, 80, "28.25", "56.50", "70.63", 71, B::Iyi},
        // 10 - 1/3 = 9.666.. -> 9.67; 9.67 x 100 / 20 = 48.35 (from 9.666.. it would be 48.33).
        TotalsCase{"points_from_rounded_net", 10, 1, 3, 20, 100, "9.67", "48.35", "48.35", 48, B::Orta},
        // 9.67 x 100 / 40 = 24.175 exactly: away from zero.
        TotalsCase{"exact_tie_after_rounded_net", 10, 1, 3, 40, 100, "9.67", "24.18", "24.18", 24, B::Kotu},
        // 12.67 x 100 / 40 = 31.675.
        TotalsCase{"exact_tie_31_675", 13, 1, 3, 40, 100, "12.67", "31.68", "31.68", 32, B::Orta},
        // 19.67 x 100 / 40 = 49.175.
        TotalsCase{"exact_tie_49_175", 20, 1, 3, 40, 100, "19.67", "49.18", "49.18", 49, B::Orta},
        // 10 - 2/3 = 9.333.. -> 9.33; 9.33 x 100 / 40 = 23.325.
        TotalsCase{"exact_tie_23_325", 10, 2, 3, 40, 100, "9.33", "23.33", "23.33", 23, B::Kotu},
        // 31 - 1/3 -> 30.67; 30.67 x 100 / 40 = 76.675.
        TotalsCase{"exact_tie_76_675", 31, 1, 3, 40, 100, "30.67", "76.68", "76.68", 77, B::Pekiyi},
        // 10 - 3/8 = 9.625 -> 9.63; 9.63 x 100 / 40 = 24.075.
        TotalsCase{"net_tie_goes_up", 10, 3, 8, 40, 100, "9.63", "24.08", "24.08", 24, B::Kotu},
        // -1/8 = -0.125 -> -0.13; -0.13 x 100 / 40 = -0.325 -> -0.33; rounds to 0: lowest band.
        TotalsCase{"small_negative_is_lowest_band", 0, 1, 8, 40, 100, "-0.13", "-0.33", "-0.33", 0, B::Kotu},
        // -0.20 x 100 / 40 = -0.5: half to even gives 0.
        TotalsCase{"minus_half_to_even_zero", 0, 1, 5, 40, 100, "-0.20", "-0.50", "-0.50", 0, B::Kotu},
        // -0.25 x 100 / 40 = -0.625 -> -0.63, rounds to -1: no band.
        TotalsCase{"below_zero_no_band", 0, 1, 4, 40, 100, "-0.25", "-0.63", "-0.63", -1, B::None},
        // 2 - 12/4 = -1; -1 x 100 / 40 = -2.5.
        TotalsCase{"negative_net", 2, 12, 4, 40, 100, "-1.00", "-2.50", "-2.50", -2, B::None},
        // 11 - 4/5 = 10.2; 10.2 x 100 / 40 = 25.5 -> 26.
        TotalsCase{"half_to_even_up_26", 11, 4, 5, 40, 100, "10.20", "25.50", "25.50", 26, B::Orta},
        // 20.2 x 100 / 40 = 50.5 -> 50.
        TotalsCase{"half_to_even_down_50", 21, 4, 5, 40, 100, "20.20", "50.50", "50.50", 50, B::Orta},
        // 30.2 x 100 / 40 = 75.5 -> 76.
        TotalsCase{"half_to_even_up_76", 31, 4, 5, 40, 100, "30.20", "75.50", "75.50", 76, B::Pekiyi},
        // DY 0: no deduction: 17 x 100 / 40 = 42.5.
        TotalsCase{"no_deduction_DY_0", 17, 0, 0, 40, 100, "17.00", "42.50", "42.50", 42, B::Orta},
        // DY -1 is below 1 as well: 3 x 100 / 7 = 42.857..
        TotalsCase{"no_deduction_negative_DY", 3, 5, -1, 7, 100, "3.00", "42.86", "42.86", 43, B::Orta},
        TotalsCase{"eighth", 1, 0, 0, 8, 100, "1.00", "12.50", "12.50", 12, B::Kotu},
        // 20 x 100 / 39 = 51.282..
        TotalsCase{"one_question_cancelled", 20, 0, 0, 39, 100, "20.00", "51.28", "51.28", 51, B::Iyi},
        TotalsCase{"no_questions", 0, 0, 4, 0, 100, "0.00", "0.00", "0.00", 0, B::Kotu},
        TotalsCase{"no_questions_keeps_net", 3, 0, 0, 0, 100, "3.00", "0.00", "0.00", 0, B::Kotu},
        // 9.67 x 0.1 / 40 = 0.024175 -> 0.02 (a decimal maximum enters at its typed value).
        TotalsCase{"decimal_maximum", 10, 1, 3, 40, 0.1, "9.67", "0.02", "24.18", 24, B::Kotu},
        // 28.25 x 2.5 / 40 = 1.765625 -> 1.77.
        TotalsCase{"fractional_maximum", 30, 7, 4, 40, 2.5, "28.25", "1.77", "70.63", 71, B::Iyi},
        TotalsCase{"zero_maximum", 30, 0, 0, 40, 0, "30.00", "0.00", "75.00", 75, B::Iyi}),
    [](const ::testing::TestParamInfo<TotalsCase>& p) { return std::string(p.param.name); });

// NaN, huge and tiny maxima are all treated as zero, so Puan is zero hundredths. Yuzde does not
// use the maximum, so 10 right of 10 still gives 100.00.
TEST(Totals, UnreasonableMaximumCountsAsZero)
{
    EXPECT_EQ(lessonTotals(10, 0, 10, LessonRules{0, std::numeric_limits<double>::quiet_NaN()}).Puan.count, 0);
    EXPECT_EQ(lessonTotals(10, 0, 10, LessonRules{0, 1e300}).Puan.count, 0);
    EXPECT_EQ(lessonTotals(10, 0, 10, LessonRules{0, 1e-300}).Puan.count, 0);
    EXPECT_EQ(lessonTotals(10, 0, 10, LessonRules{0, 1e300}).Yuzde.text(), s("100.00"));
}

TEST(Hundredths, TextAndSign)
{
    // Hundredths holds an integer count of hundredths. text() always prints two decimals with the
    // sign before the whole value, so -5 prints as -0.05.
    EXPECT_EQ(Hundredths{0}.text(), s("0.00"));
    EXPECT_EQ(Hundredths{-5}.text(), s("-0.05"));
    // The optional argument replaces the decimal point.
    EXPECT_EQ(Hundredths{7063}.text(QLatin1Char(',')), s("70,63"));
    EXPECT_EQ(Hundredths{-100}.text(), s("-1.00"));
}

TEST(Bands, EdgesPicturesAndSounds)
{
    struct Edge
    {
        std::int64_t hundredths;
        GradeBand band;
    };
    // 25.49 -> 25, 25.50 -> 26 (even), 26.49 -> 26, 50.50 -> 50, 50.51 -> 51, 75.50 -> 76, 100.49 -> 100,
    // 100.50 -> 100 (even), 100.51 -> 101.
    const Edge edges[] = {{2549, B::Kotu},   {2550, B::Orta},   {5050, B::Orta},    {5051, B::Iyi},
                          {7549, B::Iyi},    {7550, B::Pekiyi}, {10049, B::Pekiyi}, {10050, B::Pekiyi},
                          {10051, B::None},  {-50, B::Kotu},    {-51, B::None},     {-150, B::None}};
    for (const Edge& e : edges)
        EXPECT_EQ(gradeBand(Hundredths{e.hundredths}), e.band) << e.hundredths;

    EXPECT_EQ(gradeBandPictureField(B::Kotu), s("kotu"));
    EXPECT_EQ(gradeBandPictureField(B::Orta), s("orta"));
    EXPECT_EQ(gradeBandPictureField(B::Iyi), s("iyi"));
    EXPECT_EQ(gradeBandPictureField(B::Pekiyi), s("pekiyi"));
    // None has no picture field.
    EXPECT_TRUE(gradeBandPictureField(B::None).isEmpty());
    // Kotu and Orta share one sound file, and Iyi and Pekiyi share another. None has no sound.
    EXPECT_EQ(gradeBandSoundFile(B::Kotu), s("ses/kotu.wav"));
    EXPECT_EQ(gradeBandSoundFile(B::Orta), s("ses/kotu.wav"));
    EXPECT_EQ(gradeBandSoundFile(B::Iyi), s("ses/iyi.wav"));
    EXPECT_EQ(gradeBandSoundFile(B::Pekiyi), s("ses/iyi.wav"));
    EXPECT_TRUE(gradeBandSoundFile(B::None).isEmpty());
}

// One marking row: the key and answers going in, then the expected Kontrol and Cevap texts and the
// counts D, Y and SS.
struct MarkCase
{
    const char* name;
    const char* key;
    const char* answers;
    const char* Kontrol;
    const char* Cevap;
    int D;
    int Y;
    int SS;
};

std::ostream& operator<<(std::ostream& os, const MarkCase& c)
{
    return os << c.name;
}

class Marking : public ::testing::TestWithParam<MarkCase>
{
};

TEST_P(Marking, MarksCountsAndCase)
{
    const MarkCase& c = GetParam();
    // Default LessonRules are used, since these rows check only the marks and counts.
    const LessonScore r = scoreAgainstKey(s(c.answers), s(c.key), LessonRules{});
    EXPECT_EQ(r.Kontrol, s(c.Kontrol));
    EXPECT_EQ(r.Cevap, s(c.Cevap));
    // DCevap is the key exactly as given, even when it is empty.
    EXPECT_EQ(r.DCevap, s(c.key));
    EXPECT_EQ(r.D, c.D);
    EXPECT_EQ(r.Y, c.Y);
    EXPECT_EQ(r.SS, c.SS);
}

// Per position, the rows show these rules. An equal letter, compared without case, marks D and is
// upper-cased in Cevap. A differing answer, '*' included, marks Y and is lower-cased. A blank or
// missing answer marks B. A '*' in the key marks '*', keeps the answer's case, and drops the
// question from SS unless the answer is also '*', which marks D. A space in the key is a question
// that only a space answers. Answers past the key stay in Cevap but are not scored.
INSTANTIATE_TEST_SUITE_P(
    Table, Marking,
    ::testing::Values(MarkCase{"right_wrong_blank", "ABCD", "abd ", "DDYB", "ABd ", 2, 1, 4},
                      MarkCase{"cancelled_lowers_SS", "AB*D", "ABCD", "DD*D", "ABCD", 3, 0, 3},
                      MarkCase{"star_on_cancelled_is_right", "AB*D", "AB*D", "DDDD", "AB*D", 4, 0, 4},
                      MarkCase{"cancelled_answer_not_recased", "A*CD", "Ab D", "D*BD", "Ab D", 2, 0, 3},
                      MarkCase{"short_answers_not_padded", "ABCD", "AB", "DDBB", "AB", 2, 0, 4},
                      MarkCase{"space_key_counts_as_question", "AB  ", "AB  ", "DDDD", "AB  ", 4, 0, 4},
                      MarkCase{"missing_is_not_space", "AB  ", "AB", "DDBB", "AB", 2, 0, 4},
                      MarkCase{"star_against_letter_is_wrong", "ABC", "A*X", "DYY", "A*x", 1, 2, 3},
                      MarkCase{"extra_answers_kept_not_scored", "ABC", "ABCDE", "DDD", "ABCDE", 3, 0, 3},
                      MarkCase{"short_answers_under_cancel", "AB**", "A", "DB**", "A", 1, 0, 2},
                      MarkCase{"empty_key", "", "ABCD", "", "ABCD", 0, 0, 0}),
    [](const ::testing::TestParamInfo<MarkCase>& p) { return std::string(p.param.name); });

TEST(Marking, FieldsCutToOneHundred)
{
    // The key has 120 characters and the answers 110, yet scoring and every stored field stop at
    // 100.
    const QString key = QString(120, QLatin1Char('A'));
    const QString answers = QString(110, QLatin1Char('a'));
    const LessonScore r = scoreAgainstKey(answers, key, LessonRules{});
    EXPECT_EQ(r.DCevap.size(), 100);
    EXPECT_EQ(r.Cevap, QString(100, QLatin1Char('A')));
    EXPECT_EQ(r.Kontrol, QString(100, QLatin1Char('D')));
    EXPECT_EQ(r.SS, 100);
    // All 100 scored answers are right, so Yuzde is 100.00.
    EXPECT_EQ(r.totals.Yuzde.text(), s("100.00"));
}

TEST(Marking, SheetTotalsFollowTheMarks)
{
    // 40 questions, 30 right, 7 wrong, 3 blank, DY 4: the example of the lesson test.
    const QString key = QString(40, QLatin1Char('A'));
    const QString answers = QString(30, QLatin1Char('A')) + QString(7, QLatin1Char('B')) + s("   ");
    // DY is 4 and MaxPuan is 100, the same inputs as the deduction_tie_goes_up row.
    const LessonScore r = scoreAgainstKey(answers, key, LessonRules{4, 100});
    EXPECT_EQ(r.D, 30);
    EXPECT_EQ(r.Y, 7);
    EXPECT_EQ(r.totals.N.text(), s("28.25"));
    EXPECT_EQ(r.totals.Puan.text(), s("70.63"));
    // The band comes from Yuzde 70.63, which rounds to 71.
    EXPECT_EQ(r.band, GradeBand::Iyi);
}

TEST(BestMatchingKey, TiesGoToTheEarliest)
{
    // bestMatchingKey returns the index of the key that agrees with the answers in the most
    // positions, comparing letters without case.
    const QString keys[] = {s("AAAA"), s("ABBB"), s("ABBC"), s("DDDD")};
    EXPECT_EQ(bestMatchingKey(keys, s("ABBC")), 2);
    EXPECT_EQ(bestMatchingKey(keys, s("ABBB")), 1);
    EXPECT_EQ(bestMatchingKey(keys, s("abbd")), 1); // B and C agree on 3: the earlier one
    // With every score at 0, the first key wins the tie, so a result of 0 can also mean no
    // agreement at all.
    EXPECT_EQ(bestMatchingKey(keys, s("EEEE")), 0); // nothing agrees
    EXPECT_EQ(bestMatchingKey(keys, s("")), 0);
    // Only DDDD agrees, at position 0; the other keys agree nowhere.
    EXPECT_EQ(bestMatchingKey(keys, s("D")), 3);    // positions beyond the answers never agree
    // An empty list of keys is the only case here that gives -1.
    EXPECT_EQ(bestMatchingKey({}, s("A")), -1);
}

} // namespace
