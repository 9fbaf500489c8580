// Brevana's sheet scoring: the booklet decision over four keys, the key it leads to, and the marks of a whole
// sheet. Expected values are written out by hand.
#include "brevana/scoring/LessonSheetScoring.h"

#include <gtest/gtest.h>

#include <string>

using namespace brevana;

namespace {

// Builds a QString from a C string by Latin-1, so every byte of the ASCII test literals becomes
// one character of the same value.
QString s(const char* text)
{
    return QString::fromLatin1(text);
}

// One row of the booklet table: the booklet mark as read from the sheet, the keys for booklets A
// to D in that order, the student's answers, and the letter and guessed flag chooseBooklet must
// return.
struct BookletCase
{
    // Also the gtest parameter name, through the lambda that closes the instantiation, so each row
    // needs a distinct name made of letters, digits and underscores.
    const char* name;
    const char* OkunanKT;
    const char* keys[4];
    const char* answers;
    const char* letter;
    bool guessed;
};

// Lets gtest print a failing row by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const BookletCase& c)
{
    return os << c.name;
}

class Booklet : public ::testing::TestWithParam<BookletCase>
{
};

// Builds the four keys in letter order, passes mark, keys and answers to chooseBooklet, and checks
// both the chosen letter and whether it was guessed.
TEST_P(Booklet, Decision)
{
    const BookletCase& c = GetParam();
    const std::array<QString, kBookletCount> keys{s(c.keys[0]), s(c.keys[1]), s(c.keys[2]), s(c.keys[3])};
    const BookletChoice choice = chooseBooklet(s(c.OkunanKT), keys, s(c.answers));
    EXPECT_EQ(choice.letter, s(c.letter));
    EXPECT_EQ(choice.guessed, c.guessed);
}

// Marks of "", " " or "*" make chooseBooklet guess: it counts agreements case-blind, so "cdcd"
// agrees with "CDCD" on 4, with "DDDD" on 2 and with the others on 0, giving C. No agreement at
// all gives A. A mark of a to d is upper-cased and kept, unless that letter's key is empty or only
// spaces, which gives A; a mark of A stays even with an empty key. Any other mark is kept
// upper-cased ("x" gives "X", " *" stays " *") and is never guessed.
INSTANTIATE_TEST_SUITE_P(
    Table, Booklet,
    ::testing::Values(
        // Answers agree with A on 10, B on 12, C on 12, D on 3: B and C tie, the earlier letter wins.
        BookletCase{"blank_mark_guesses_tie_to_earlier",
                    "",
                    {"AAAAAAAAAABB", "AAAAAAAAAAAA", "AAAAAAAAAAAA", "AAACCCCCCCCC"},
                    "AAAAAAAAAAAA",
                    "B",
                    true},
        BookletCase{"space_mark_guesses",
                    " ",
                    {"AAAAAAAAAABB", "AAAAAAAAAAAA", "AAAAAAAAAAAA", "AAACCCCCCCCC"},
                    "AAAAAAAAAAAA",
                    "B",
                    true},
        BookletCase{"star_mark_guesses",
                    "*",
                    {"AAAAAAAAAABB", "AAAAAAAAAAAA", "AAAAAAAAAAAA", "AAACCCCCCCCC"},
                    "AAAAAAAAAAAA",
                    "B",
                    true},
        BookletCase{"nothing_agrees_gives_A", "", {"AAAA", "BBBB", "CCCC", "DDDD"}, "EEEE", "A", true},
        BookletCase{"guess_is_case_blind", "", {"AAAA", "BBBB", "CDCD", "DDDD"}, "cdcd", "C", true},
        BookletCase{"guess_D", "", {"AAAA", "BBBB", "CCCC", "DDDA"}, "DDDA", "D", true},
        BookletCase{"C_without_key_C_is_A", "C", {"ABCD", "BCDA", "", "DABC"}, "ABCD", "A", false},
        BookletCase{"B_with_spaces_only_is_A", "B", {"ABCD", "   ", "CDAB", "DABC"}, "ABCD", "A", false},
        BookletCase{"A_stays_with_empty_key", "A", {"", "BCDA", "CDAB", "DABC"}, "ABCD", "A", false},
        BookletCase{"lower_case_mark_is_upper", "a", {"ABCD", "BCDA", "CDAB", "DABC"}, "BCDA", "A", false},
        BookletCase{"lower_case_d", "d", {"ABCD", "BCDA", "CDAB", "DABC"}, "ABCD", "D", false},
        BookletCase{"other_letter_stays", "x", {"ABCD", "BCDA", "CDAB", "DABC"}, "ABCD", "X", false},
        BookletCase{"space_star_is_other", " *", {"ABCD", "BCDA", "CDAB", "DABC"}, "ABCD", " *", false}),
    [](const ::testing::TestParamInfo<BookletCase>& p) { return std::string(p.param.name); });

// A 40-question exam whose key A is all 'A', key B all 'B' and key C all 'C', while key D is
// empty. DY 4 takes one right off per four wrong, as the 30 - 7/4 sum below shows, and MaxPuan 100
// puts the score on a 0 to 100 scale.
LessonExam exam40()
{
    LessonExam e;
    e.keys = {QString(40, u'A'), QString(40, u'B'), QString(40, u'C'), QString()};
    e.DY = 4;
    e.MaxPuan = 100;
    return e;
}

TEST(SheetScore, AllRightOnBookletA)
{
    const LessonSheetScore r = scoreLessonSheet(exam40(), s("A"), QString(40, u'a'));
    EXPECT_EQ(r.booklet.letter, s("A"));
    EXPECT_TRUE(r.keyFromExam);
    EXPECT_EQ(r.score.D, 40);
    EXPECT_EQ(r.score.Y, 0);
    EXPECT_EQ(r.score.SS, 40);
    EXPECT_EQ(r.score.totals.N.text(), s("40.00"));
    EXPECT_EQ(r.score.totals.Puan.text(), s("100.00"));
    EXPECT_EQ(r.score.totals.Yuzde.text(), s("100.00"));
    EXPECT_EQ(r.score.band, core::GradeBand::Pekiyi);
    // Cevap stores the right answers upper-cased.
    EXPECT_EQ(r.score.Cevap, QString(40, u'A'));
}

// Scores booklet B and checks the per-question marks: D for right, Y for wrong, B for blank.
TEST(SheetScore, BookletBKeyAndDeduction)
{
    // 30 right, 7 wrong, 3 blank on booklet B: 30 - 7/4 = 28.25 -> 70.63 %.
    const QString answers = QString(30, u'B') + QString(7, u'C') + s("   ");
    const LessonSheetScore r = scoreLessonSheet(exam40(), s("B"), answers);
    EXPECT_EQ(r.score.DCevap, QString(40, u'B'));
    EXPECT_EQ(r.score.Kontrol, QString(30, u'D') + QString(7, u'Y') + s("BBB"));
    // Right answers are stored upper-case and wrong ones lower-case, so the 7 'C' answers come
    // back as 'c'.
    EXPECT_EQ(r.score.Cevap, QString(30, u'B') + QString(7, u'c') + s("   "));
    EXPECT_EQ(r.score.totals.N.text(), s("28.25"));
    // 28.25 / 40 × 100 = 70.625, which is shown rounded to two places as 70.63.
    EXPECT_EQ(r.score.totals.Puan.text(), s("70.63"));
    EXPECT_EQ(r.score.band, core::GradeBand::Iyi);
}

// Key D of exam40 is empty, so the mark D falls back to A, and all 40 'A' answers are right.
TEST(SheetScore, EmptyKeyDBecomesA)
{
    const LessonSheetScore r = scoreLessonSheet(exam40(), s("D"), QString(40, u'A'));
    EXPECT_EQ(r.booklet.letter, s("A"));
    EXPECT_EQ(r.score.D, 40);
}

// With an unknown letter and no stored row there is no key, so nothing is compared: no key, no
// marks, zero counts, 0.00 %, and the lowest band.
TEST(SheetScore, OtherLetterOnANewRowScoresNothing)
{
    const LessonSheetScore r = scoreLessonSheet(exam40(), s("X"), QString(40, u'A'));
    EXPECT_EQ(r.booklet.letter, s("X"));
    EXPECT_FALSE(r.keyFromExam);
    EXPECT_TRUE(r.score.DCevap.isEmpty());
    EXPECT_TRUE(r.score.Kontrol.isEmpty());
    EXPECT_EQ(r.score.SS, 0);
    EXPECT_EQ(r.score.D, 0);
    EXPECT_EQ(r.score.totals.Yuzde.text(), s("0.00"));
    EXPECT_EQ(r.score.band, core::GradeBand::Kotu);
    EXPECT_EQ(r.score.Cevap, QString(40, u'A')); // stored as typed
}

// The mark "x" is upper-cased to "X". The fourth argument is the stored key, and it is taken whole
// in place of an exam key.
TEST(SheetScore, OtherLetterOnAnExistingRowUsesTheWholeStoredKey)
{
    // The stored key cancels question 2: a rescoring still visits all four questions, so question 4 is scored
    // and the count is 3 again, not the stored count less one.
    const LessonSheetScore r = scoreLessonSheet(exam40(), s("x"), s("ABCD"), s("A*CD"));
    EXPECT_EQ(r.booklet.letter, s("X"));
    EXPECT_EQ(r.score.DCevap, s("A*CD"));
    EXPECT_EQ(r.score.Kontrol, s("D*DD"));
    EXPECT_EQ(r.score.SS, 3);
    EXPECT_EQ(r.score.D, 3);
}

// A "*" mark guesses. The answers are 38 'C' followed by "AB", so they agree with key A on 1, key
// B on 1, key C on 38 and the empty key D on 0. C is chosen, and scoring against it gives 38 right
// and 2 wrong.
TEST(SheetScore, GuessedBookletScoresWithItsKey)
{
    const LessonSheetScore r = scoreLessonSheet(exam40(), s("*"), QString(38, u'C') + s("AB"));
    EXPECT_EQ(r.booklet.letter, s("C"));
    EXPECT_TRUE(r.booklet.guessed);
    EXPECT_EQ(r.score.D, 38);
    EXPECT_EQ(r.score.Y, 2);
}

// bookletIndex maps only the single upper-case letters A to D to 0 to 3. Lower case, two letters
// or E give -1. bookletLetter is the inverse and returns empty past index 3.
TEST(Letters, IndexAndLetter)
{
    EXPECT_EQ(bookletIndex(s("A")), 0);
    EXPECT_EQ(bookletIndex(s("D")), 3);
    EXPECT_EQ(bookletIndex(s("a")), -1);
    EXPECT_EQ(bookletIndex(s("AB")), -1);
    EXPECT_EQ(bookletIndex(s("E")), -1);
    EXPECT_EQ(bookletLetter(2), s("C"));
    EXPECT_TRUE(bookletLetter(4).isEmpty());
}

} // namespace
