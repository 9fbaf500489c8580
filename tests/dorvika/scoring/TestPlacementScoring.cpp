// Placement-exam scoring: rule order per question, nets, percentages, totals, score, booklet decision.
#include "dorvika/scoring/PlacementScoring.h"

#include "core/DecimalFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace dorvika;

namespace {

// Reads the literal as Latin-1, so the ASCII answer and key tables become QStrings byte for byte.
QString s(const char* text)
{
    return QString::fromLatin1(text);
}

// Builds a run of n copies of one character, used below for 25-question subject blocks and blank
// tails.
QString repeat(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

// One row of the subject table: the key and the answers as read, the deduction divisor DY, then
// the expected marks string (Sonuc), right count D, wrong count Y, net N and stored answer text
// (Cevap).
struct SubjectCase
{
    const char* name;
    const char* key;
    const char* answers;
    int DY;
    const char* marks;
    int D;
    int Y;
    double N;
    const char* stored;
};

// Prints only the case name, so a failing parameter shows as its row name rather than raw field
// bytes.
std::ostream& operator<<(std::ostream& os, const SubjectCase& c)
{
    return os << c.name;
}

class SubjectScoring : public ::testing::TestWithParam<SubjectCase>
{
};

// Besides the counts, this checks that DCevap echoes the key unchanged, whatever the case of the
// answers.
TEST_P(SubjectScoring, MarksCountsNetAndCase)
{
    const SubjectCase& c = GetParam();
    const SubjectScore r = scoreSubject(s(c.answers), s(c.key), c.DY);
    EXPECT_EQ(r.Sonuc, s(c.marks));
    EXPECT_EQ(r.D, c.D);
    EXPECT_EQ(r.Y, c.Y);
    EXPECT_DOUBLE_EQ(r.N, c.N);
    EXPECT_EQ(r.Cevap, s(c.stored));
    EXPECT_EQ(r.DCevap, s(c.key));
}

// Rows read left to right as in SubjectCase. Worked row mixed_example: key ABCD* against abdB
// gives a=A right, b=B right, d≠C wrong, B≠D wrong, and the starred key position stays *. So D 2,
// Y 2, N = 2 − 2/4 = 1.5. Right answers are stored upper-case and wrong ones lower-case (ABdb). In
// net_never_negative, 3 − 20/4 would be −2, but the expected N is 0. The lambda names each
// instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, SubjectScoring,
    ::testing::Values(
        SubjectCase{"mixed_example", "ABCD*", "abdB ", 4, "DDYY*", 2, 2, 1.5, "ABdb "},
        SubjectCase{"star_on_star_key_is_right", "A*", "a*", 0, "DD", 2, 0, 2, "A*"},
        SubjectCase{"double_mark_on_letter_is_wrong", "AB", "*B", 0, "YD", 1, 1, 1, "*B"},
        SubjectCase{"cancelled_keeps_what_was_read", "**", "b ", 4, "**", 0, 0, 0, "b "},
        SubjectCase{"blank_in_key_matches_blank", "A C", "a c", 0, "DDD", 3, 0, 3, "A C"},
        SubjectCase{"letter_on_blank_key_is_wrong", "A C", "abc", 0, "DYD", 2, 1, 2, "AbC"},
        SubjectCase{"answers_shorter_than_key", "ABC*", "A", 0, "DBB*", 1, 0, 1, "A"},
        SubjectCase{"answers_longer_than_key", "AB", "ABcd", 0, "DD", 2, 0, 2, "ABcd"},
        SubjectCase{"letter_outside_the_set_is_wrong", "AB", "EB", 0, "YD", 1, 1, 1, "eB"},
        SubjectCase{"lower_case_key", "ab", "AB", 0, "DD", 2, 0, 2, "AB"},
        SubjectCase{"net_never_negative", "AAAAAAAAAAAAAAAAAAAAAAA", "AAABBBBBBBBBBBBBBBBBBBB", 4,
                    "DDDYYYYYYYYYYYYYYYYYYYY", 3, 20, 0, "AAAbbbbbbbbbbbbbbbbbbbb"},
        SubjectCase{"no_deduction_with_DY_0", "AAAA", "ABBB", 0, "DYYY", 1, 3, 1, "Abbb"},
        SubjectCase{"no_deduction_with_negative_DY", "AAAA", "ABBB", -2, "DYYY", 1, 3, 1, "Abbb"},
        SubjectCase{"real_division", "AAAAAAAAAAA", "AAAAAAAAAAB", 3, "DDDDDDDDDDY", 10, 1, 10 - 1.0 / 3, "AAAAAAAAAAb"},
        SubjectCase{"empty_key_nothing_scored", "", "ABCD", 4, "", 0, 0, 0, "ABCD"}),
    [](const ::testing::TestParamInfo<SubjectCase>& p) { return std::string(p.param.name); });

// Five 25-question subjects, where each booklet-B key differs from key A at every position, with
// coefficients 3 to 7 by subject, base 100 and DY 4.
ExamDefinition fullExam()
{
    ExamDefinition e;
    e.keyA = {repeat('A', 25), repeat('B', 25), repeat('C', 25), repeat('D', 25), repeat('A', 25)};
    e.keyB = {repeat('B', 25), repeat('C', 25), repeat('D', 25), repeat('A', 25), repeat('B', 25)};
    e.coefficients = {3, 4, 5, 6, 7};
    e.Taban = 100;
    e.DY = 4;
    return e;
}

// Traced: Turkish N = 10 − 4/4 = 9; maths 25; science 7; social 0; English 0 − 25/4 clamped to 0.
// Subject percentages come from right answers (10/25 = 40). The total percentage comes from TopN
// (41/125). Score = 100 + 3·9 + 4·25 + 5·7 = 262.
TEST(ScoreSheet, FullSheetTotalsPercentagesAndScore)
{
    ExamDefinition exam = fullExam();
    SheetInput sheet{s("12"), s("A"), {}};
    // Turkish 10 right, 4 wrong; maths 25 right; science 7 right; social nothing; English 0 right 25 wrong.
    sheet.answers[0] = repeat('A', 10) + repeat('C', 4) + repeat(' ', 11);
    sheet.answers[1] = repeat('B', 25);
    sheet.answers[2] = repeat('C', 7) + repeat(' ', 18);
    sheet.answers[3] = repeat(' ', 25);
    sheet.answers[4] = repeat('D', 25);
    const ScoreOutcome r = scoreSheet(exam, sheet);
    EXPECT_EQ(r.KT, s("A"));
    EXPECT_FALSE(r.bookletGuessed);
    EXPECT_EQ(r.subjects[0].D, 10);
    EXPECT_EQ(r.subjects[0].Y, 4);
    EXPECT_DOUBLE_EQ(r.subjects[0].N, 9);
    EXPECT_DOUBLE_EQ(*r.subjects[0].Yuzde, 40);
    EXPECT_NEAR(*r.subjects[2].Yuzde, 28.0, 1e-9); // 7 / 25 · 100, as computed
    EXPECT_DOUBLE_EQ(r.subjects[4].N, 0);          // 0 − 25 / 4 clamped
    EXPECT_EQ(r.TopSS, 125);
    EXPECT_EQ(r.TopD, 42);
    EXPECT_EQ(r.TopY, 29);
    EXPECT_DOUBLE_EQ(r.TopN, 9 + 25 + 7 + 0 + 0);
    EXPECT_DOUBLE_EQ(*r.TopYuzde, 41.0 / 125 * 100); // net based, not right answers
    EXPECT_DOUBLE_EQ(r.QZWPuan, 100 + 3 * 9.0 + 4 * 25.0 + 5 * 7.0);
    // The same score is formatted with three decimals and a comma separator.
    EXPECT_EQ(core::formatFixed(r.QZWPuan, 3, QLatin1Char(',')), s("262,000"));
    EXPECT_EQ(r.subjects[0].Cevap, repeat('A', 10) + repeat('c', 4) + repeat(' ', 11));
    // answersAsRead keeps the raw sheet text, while Cevap carries the case-marked copy.
    EXPECT_EQ(r.subjects[0].answersAsRead, sheet.answers[0]);
}

// Social is fully right (25 D against key D) but weighted 0, and science is fully right and
// weighted 1. Only 25 may result, proving that coefficient slot i weights subject i.
TEST(ScoreSheet, CoefficientsAreMappedByName)
{
    ExamDefinition exam = fullExam();
    exam.coefficients = {0, 0, 1, 0, 0}; // FK = 1 (science), SK = 0 (social)
    exam.Taban = 0;
    SheetInput sheet{s("1"), s("A"), {}};
    sheet.answers[2] = repeat('C', 25);
    sheet.answers[3] = repeat('D', 25);
    EXPECT_DOUBLE_EQ(scoreSheet(exam, sheet).QZWPuan, 25);
}

// A default ExamDefinition leaves four keys empty. Score = 100 + 3·10 = 130, and the total
// percentage is 10/10, since empty subjects add no questions.
TEST(ScoreSheet, BaseAndOneSubject)
{
    ExamDefinition exam;
    exam.keyA[0] = repeat('A', 10);
    exam.coefficients = {3, 0, 0, 0, 0};
    exam.Taban = 100;
    SheetInput sheet{s("5"), s("A"), {repeat('A', 10), {}, {}, {}, {}}};
    const ScoreOutcome r = scoreSheet(exam, sheet);
    EXPECT_DOUBLE_EQ(r.QZWPuan, 130);
    EXPECT_EQ(core::formatFixed(r.QZWPuan, 3), s("130.000"));
    // Empty keys: question count 0, percentage not written, empty answers add nothing.
    EXPECT_EQ(r.subjects[1].SS, 0);
    EXPECT_FALSE(r.subjects[1].Yuzde.has_value());
    EXPECT_TRUE(r.subjects[1].Sonuc.isEmpty());
    EXPECT_DOUBLE_EQ(*r.TopYuzde, 100);
}

// One booklet row: the letter as read from the sheet, the letter expected in KT, and whether it
// was guessed.
struct BookletCase
{
    const char* name;
    const char* read;
    const char* expected;
    bool guessed;
};

std::ostream& operator<<(std::ostream& os, const BookletCase& c)
{
    return os << c.name;
}

class Booklet : public ::testing::TestWithParam<BookletCase>
{
};

// Sheets here are scored against fullExam, whose keys make the comparison lopsided: Turkish all B
// matches keyB[0] 25 times, and maths B×24 matches keyA[1] 24 times.
TEST_P(Booklet, DecidedLetter)
{
    // Answers agree with booklet B in 25 places and with A in 24: a guess gives B.
    ExamDefinition exam = fullExam();
    SheetInput sheet{s("3"), s(GetParam().read), {}};
    sheet.answers[0] = repeat('B', 25);
    sheet.answers[1] = repeat('B', 24) + s(" ");
    const ScoreOutcome r = scoreSheet(exam, sheet);
    EXPECT_EQ(r.KT, s(GetParam().expected));
    EXPECT_EQ(r.bookletGuessed, GetParam().guessed);
}

// A, B and lower-case b are taken as read (b upper-cased). Empty, blank, starred or Z readings
// fall back to the guess and set bookletGuessed.
INSTANTIATE_TEST_SUITE_P(Table, Booklet,
                         ::testing::Values(BookletCase{"read_A", "A", "A", false}, BookletCase{"read_B", "B", "B", false},
                                           BookletCase{"typed_lower_b", "b", "B", false},
                                           BookletCase{"empty", "", "B", true}, BookletCase{"blanks", "  ", "B", true},
                                           BookletCase{"double_mark", "*", "B", true}, BookletCase{"Z", "Z", "B", true}),
                         [](const ::testing::TestParamInfo<BookletCase>& p) { return std::string(p.param.name); });

// Fills only the first subject, so GuessBookletType compares one subject's texts.
std::array<QString, kSubjectCount> firstSubjectOnly(const QString& text)
{
    return {text, QString(), QString(), QString(), QString()};
}

// The first call shows the order (keyA, keyB, answers): AA matches BA once and AA once, a tie won
// by A. In the second, CD matches cd twice and ab never, so case is ignored.
TEST(GuessBooklet, TieGivesAAndCaseIsIgnored)
{
    EXPECT_EQ(GuessBookletType(firstSubjectOnly(s("AB")), firstSubjectOnly(s("BA")), firstSubjectOnly(s("AA"))), s("A"));
    EXPECT_EQ(GuessBookletType(firstSubjectOnly(s("ab")), firstSubjectOnly(s("cd")), firstSubjectOnly(s("CD"))), s("B"));
    // Answers shorter than the keys: only the positions both have count (A 2, B 2: a tie).
    EXPECT_EQ(GuessBookletType(firstSubjectOnly(s("ABC")), firstSubjectOnly(s("ABD")), firstSubjectOnly(s("AB"))), s("A"));
    // A key shorter than the answers: the answers past the key's end count for neither booklet (A 1, B 2).
    EXPECT_EQ(GuessBookletType(firstSubjectOnly(s("AB")), firstSubjectOnly(s("ABCC")), firstSubjectOnly(s("ACCC"))), s("B"));
}

TEST(GuessBooklet, EachSubjectIsComparedWithItsOwnKey)
{
    // 20-question keys, 25 answers read per subject, Turkish left blank, every other subject answered from
    // booklet B: per subject B agrees 20 times and A never (the keys differ at every position), so B it is,
    // 80 to 0. Joining the subjects first would line the social-studies answers up five places late, where
    // they agree with key A at every second position and never with key B.
    const QString keyA = s("ABCDABCDABCDABCDABCD");
    const QString keyB = s("BADCBADCBADCBADCBADC");
    ExamDefinition exam;
    exam.keyA = {keyA, keyA, keyA, keyA, keyA};
    exam.keyB = {keyB, keyB, keyB, keyB, keyB};
    const QString answered = keyB + repeat(' ', 5);
    // The booklet letter is empty, so the guess decides. Each answered subject carries five blanks
    // past its 20-question key.
    SheetInput sheet{s("4"), QString(), {repeat(' ', 25), answered, answered, answered, answered}};
    const ScoreOutcome r = scoreSheet(exam, sheet);
    EXPECT_EQ(r.KT, s("B"));
    EXPECT_TRUE(r.bookletGuessed);
    // 80 is four answered subjects times 20. Y stays 0 because neither the blank Turkish nor the
    // positions past the keys count as wrong.
    EXPECT_EQ(r.TopD, 80);
    EXPECT_EQ(r.TopY, 0);
}

// A B key made only of blanks or empty strings counts as no B key, so the sheet is scored as A.
TEST(ScoreSheet, BWithoutAnyBKeyFallsBackToA)
{
    ExamDefinition exam = fullExam();
    exam.keyB = {s("   "), QString(), QString(), s(" "), QString()};
    SheetInput sheet{s("9"), s("B"), {repeat('A', 25), {}, {}, {}, {}}};
    const ScoreOutcome r = scoreSheet(exam, sheet);
    EXPECT_EQ(r.KT, s("A"));
    EXPECT_EQ(r.subjects[0].D, 25);
    EXPECT_EQ(r.subjects[0].DCevap, exam.keyA[0]);
}

// Subjects whose B key is empty are not scored at all. Their answers are still copied into Cevap,
// and they add no questions to TopSS.
TEST(ScoreSheet, BWithOnlyTurkishBKey)
{
    ExamDefinition exam = fullExam();
    exam.keyB = {repeat('B', 25), QString(), QString(), QString(), QString()};
    SheetInput sheet{s("9"), s("B"), {repeat('B', 25), repeat('B', 25), repeat('C', 25), repeat('D', 25), repeat('A', 25)}};
    const ScoreOutcome r = scoreSheet(exam, sheet);
    EXPECT_EQ(r.KT, s("B"));
    EXPECT_EQ(r.subjects[0].D, 25);
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(r.subjects[i].SS, 0);
        EXPECT_TRUE(r.subjects[i].Sonuc.isEmpty());
        EXPECT_DOUBLE_EQ(r.subjects[i].N, 0);
        EXPECT_FALSE(r.subjects[i].Yuzde.has_value());
        EXPECT_EQ(r.subjects[i].Cevap, sheet.answers[i]); // stored, not scored
    }
    EXPECT_EQ(r.TopSS, 25);
}

// Letter C has no key in the exam. keysWritten stays false, and KT keeps C.
TEST(ScoreSheet, OtherBookletLetterScoresTheStoredRow)
{
    ExamDefinition exam = fullExam();
    SheetInput sheet{s("9"), s("C"), {repeat('A', 25), {}, {}, {}, {}}};
    // A new row holds nothing: nothing is scored, the score is the base.
    const ScoreOutcome fresh = scoreSheet(exam, sheet);
    EXPECT_FALSE(fresh.keysWritten);
    EXPECT_EQ(fresh.KT, s("C"));
    EXPECT_EQ(fresh.TopSS, 0);
    EXPECT_DOUBLE_EQ(fresh.QZWPuan, 100);
    // A stored row is scored again as it stands.
    std::array<StoredSubject, kSubjectCount> stored{};
    stored[0] = {3, s("aBc"), s("ABD")};
    // The stored triple is rescored: aBc against ABD gives right, right, wrong. So N = 2 − 1/4,
    // and the score = 100 + 3·1.75.
    const ScoreOutcome again = scoreSheet(exam, sheet, stored);
    EXPECT_EQ(again.subjects[0].SS, 3);
    EXPECT_EQ(again.subjects[0].Sonuc, s("DDY"));
    EXPECT_EQ(again.subjects[0].Cevap, s("ABc"));
    EXPECT_DOUBLE_EQ(again.QZWPuan, 100 + 3 * (2 - 1.0 / 4));
}

// SS keeps the key's 45 questions, but Cevap is cut to kStoredTextLength, and D comes out as 40,
// not 45.
TEST(ScoreSheet, StoredTextsAreCutToTheFieldLength)
{
    ExamDefinition exam;
    exam.keyA[0] = repeat('A', 45);
    SheetInput sheet{s("1"), s("A"), {repeat('A', 50), {}, {}, {}, {}}};
    const ScoreOutcome r = scoreSheet(exam, sheet);
    EXPECT_EQ(r.subjects[0].SS, 45); // the count is the key's length as stored in the exam
    EXPECT_EQ(r.subjects[0].Cevap.size(), kStoredTextLength);
    EXPECT_EQ(r.subjects[0].D, 40);
}

} // namespace
