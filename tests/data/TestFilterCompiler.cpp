/*
 * Tests the compiler that turns the filter texts windows write into parameterised SQL. It checks
 * which fixture rows a Table shows under each accepted text, which texts are refused with a
 * Turkish error, and the SQL and bound values produced. Field names are checked against the
 * definition and quoted, values are bound as parameters, and LIKE patterns become case-sensitive
 * GLOB patterns with glob wildcards escaped. A bad filter leaves the previous one in force, and
 * deep nesting is refused with a short message.
 */
#include "DataTestSupport.h"

#include "core/Error.h"
#include "data/FilterCompiler.h"

using namespace Qt::StringLiterals;
using namespace datatest;

// ---- rows visible under the filter texts the windows write --------------------------------------

struct FilterCase
{
    const char* name;
    QString filter;
    QStringList expectedNames; // Ad of visible rows in default order
};

class FilterRows : public DbFixture, public ::testing::WithParamInterface<FilterCase>
{
protected:
    void SetUp() override
    {
        // Seven rows cover case variants, a quote inside a value, LIKE and GLOB wildcards in
        // names, an empty Sube and a NULL Sube.
        DbFixture::SetUp();
        addPerson(u"ali"_s, u"8"_s, u"A"_s, 1);
        addPerson(u"ALİ"_s, u"8"_s, u"B"_s, 2);
        addPerson(u"O'Brien"_s, u"7"_s, u"A"_s, 3);
        addPerson(u"x-v-y"_s, u"8"_s, u"A"_s, 4);
        addPerson(u"a%b"_s, u"7"_s, u""_s, 5);
        addPerson(u"a*b"_s, u"7"_s, u"C"_s, 6);
        // addPerson is bypassed here because this row needs Sube left NULL.
        m_db.execSql(u"INSERT INTO People (Ad, Sinif, No) VALUES ('nul', '9', 7)"_s); // Sube NULL
    }
};

TEST_P(FilterRows, ShowsExactlyTheRowsThatPass)
{
    auto t = openPeople();
    t->setFilter(GetParam().filter);
    t->setFiltered(true);
    QStringList names;
    for (t->first(); !t->eof(); t->next())
        names << t->field(u"Ad"_s).asString();
    EXPECT_EQ(names, GetParam().expectedNames) << GetParam().filter;
    // The record count under the filter must equal the number of rows walked, so counting uses the
    // same condition.
    EXPECT_EQ(t->recordCount(), GetParam().expectedNames.size());
}

INSTANTIATE_TEST_SUITE_P(
    Filter, FilterRows,
    ::testing::Values(
        FilterCase{"and_chain", u"Sinif ='8' And Sube ='A'"_s, {u"ali"_s, u"x-v-y"_s}},
        FilterCase{"keywords_any_case", u"sinif='8' AND sube='A'"_s, {u"ali"_s, u"x-v-y"_s}},
        FilterCase{"glued_without_blanks", u"Sinif='8'And  Ad like'%-v-%'"_s, {u"x-v-y"_s}},
        FilterCase{"like_contains", u"Ad like '%-v-%'"_s, {u"x-v-y"_s}},
        FilterCase{"equals_is_case_sensitive", u"Ad ='ali'"_s, {u"ali"_s}},
        FilterCase{"like_is_case_sensitive", u"Ad like 'AL%'"_s, {u"ALİ"_s}},
        FilterCase{"embedded_quote", u"Ad ='O''Brien'"_s, {u"O'Brien"_s}},
        FilterCase{"not_empty_excludes_null_and_empty",
                   u"Sube <>''"_s,
                   {u"ali"_s, u"ALİ"_s, u"O'Brien"_s, u"x-v-y"_s, u"a*b"_s}},
        FilterCase{"empty_admits_null_and_empty", u"Sube =''"_s, {u"a%b"_s, u"nul"_s}},
        FilterCase{"percent_value_is_literal", u"Ad ='a%b'"_s, {u"a%b"_s}},
        FilterCase{"like_escapes_glob_star", u"Ad like 'a*%'"_s, {u"a*b"_s}},
        FilterCase{"like_underscore_one_char", u"Ad like 'a_b'"_s, {u"a%b"_s, u"a*b"_s}},
        FilterCase{
            "parentheses_and_or", u"(Sube ='B' or Sube ='C') and Sinif <> '9'"_s, {u"ALİ"_s, u"a*b"_s}},
        FilterCase{"number_on_integer_field", u"No >= 6"_s, {u"a*b"_s, u"nul"_s}},
        FilterCase{"quoted_number_on_integer_field", u"No = '3'"_s, {u"O'Brien"_s}},
        FilterCase{"injection_stays_a_value", u"Ad ='x'' OR ''1''=''1'"_s, {}},
        FilterCase{"comment_and_semicolon_stay_values", u"Ad ='a--b; DROP TABLE People'"_s, {}},
        FilterCase{"blank_filter_shows_all",
                   u"  "_s,
                   {u"ali"_s, u"ALİ"_s, u"O'Brien"_s, u"x-v-y"_s, u"a%b"_s, u"a*b"_s, u"nul"_s}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DbFixture, InjectionAttemptDoesNotTouchTheTable)
{
    addPerson(u"a"_s, u"8"_s, u"A"_s, 1);
    auto t = openPeople();
    // The value is the single string '; DELETE FROM People; -- so nothing matches, and turning the
    // filter off shows that the row is still there.
    t->setFilter(u"Ad ='''; DELETE FROM People; --'"_s);
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), 0);
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 1);
}

// ---- texts that are refused ----------------------------------------------------------------------

class FilterRefused : public ::testing::TestWithParam<QString>
{
};

TEST_P(FilterRefused, ThrowsATurkishError)
{
    try {
        // The refused texts cover an unknown field, a bare comparison, a trailing statement, an
        // unclosed quote, unbalanced parentheses, a missing operator or value, a field as the
        // right-hand side, a comment, IN, a dangling And and a double-quoted name.
        db::compileFilter(GetParam(), people().fields);
        FAIL() << "accepted: " << GetParam();
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.message().startsWith(u"Geçersiz süzgeç"_s)) << e.message();
    }
}

INSTANTIATE_TEST_SUITE_P(Filter, FilterRefused,
                         ::testing::Values(u"Yok ='1'"_s, u"Ad ='x' OR 1=1"_s,
                                           u"Ad ='x'; DROP TABLE People"_s, u"Ad = 'x"_s, u"(Ad ='x'"_s,
                                           u"Ad ='x')"_s, u"Ad"_s, u"Ad ="_s, u"Ad = Sinif"_s,
                                           u"Ad ='x' -- yorum"_s, u"Ad IN ('x')"_s, u"Ad ='x' And"_s,
                                           u"\"Ad\" ='x'"_s));

TEST(FilterCompiler, OnlyValidatedNamesReachTheSqlAndValuesAreBound)
{
    const db::CompiledFilter c = db::compileFilter(u"sinif ='8' And Ad like'%a_*'"_s, people().fields);
    // Names come out in their defined case and double-quoted, and each literal becomes a ?
    // placeholder.
    EXPECT_EQ(c.sql, u"\"Sinif\" = ? AND \"Ad\" GLOB ?"_s);
    ASSERT_EQ(c.params.size(), 2);
    EXPECT_EQ(c.params[0], QVariant(u"8"_s));
    // %a_* becomes *a?[*]: % turns into *, _ into ?, and the literal * is wrapped in brackets.
    EXPECT_EQ(c.params[1], QVariant(u"*a?[*]"_s));
    EXPECT_EQ(c.fields, (QStringList{u"Sinif"_s, u"Ad"_s}));
}

TEST(FilterCompiler, LikeToGlobEscapesGlobWildcards)
{
    EXPECT_EQ(db::likeToGlob(u"%-v-%"_s), u"*-v-*"_s);
    // ? and [ become [?] and [[]; the closing ] is left as it is.
    EXPECT_EQ(db::likeToGlob(u"a?b[c]_"_s), u"a[?]b[[]c]?"_s);
}

TEST_F(DbFixture, BadFilterLeavesTheOldOneInPlace)
{
    addPerson(u"a"_s, u"8"_s, u"A"_s, 1);
    addPerson(u"b"_s, u"7"_s, u"A"_s, 2);
    auto t = openPeople();
    t->setFilter(u"Sinif ='8'"_s);
    t->setFiltered(true);
    // The refused text throws from setFilter, and both the filter text and the visible count stay
    // those of Sinif ='8'.
    EXPECT_THROW(t->setFilter(u"Sinif ='8' Or Hack"_s), core::Error);
    EXPECT_EQ(t->filter(), u"Sinif ='8'"_s);
    EXPECT_EQ(t->recordCount(), 1);
}

// A pasted text with deep nesting overflowed the stack of the recursive reader.
TEST(FilterCompiler, DeepNestingIsRefusedWithAMessage)
{
    // Builds depth copies of open, one comparison, then depth copies of close.
    const auto nested = [](int depth, const QString& open, const QString& close) -> QString {
        return open.repeated(depth) + u"Ad ='x'"_s + close.repeated(depth);
    };
    // 100000 levels of parentheses, 100000 of NOT and 50000 of NOT ( must each be refused with the
    // nesting message.
    for (const QString& text :
         {nested(100000, u"("_s, u")"_s), nested(100000, u"NOT "_s, QString()),
          nested(50000, u"NOT ("_s, u")"_s)}) {
        try {
            db::compileFilter(text, people().fields);
            FAIL() << "accepted " << text.size() << " characters of nesting";
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.message().contains(u"iç içe"_s)) << e.message();
            // Under 300 characters, so the message cannot be quoting the input, which runs to
            // 100000 characters or more.
            EXPECT_LT(e.message().size(), 300) << "the message repeats the whole text";
        }
    }
    // 64 levels, deeper than any window writes, still compile.
    const db::CompiledFilter c = db::compileFilter(nested(64, u"("_s, u")"_s), people().fields);
    // The 64-level nest holds one comparison, so it has one bound value.
    EXPECT_EQ(c.params.size(), 1);
}
