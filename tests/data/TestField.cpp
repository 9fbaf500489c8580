/*
 * Tests the field layer: pure helpers that cut text to a String(n) length and format floats for
 * display, and Field reading and writing through tables opened on the fixture's People table.
 * Readers must tolerate NULL values and empty tables. Writers must throw outside edit or append,
 * and must leave the buffer untouched on bad input. Stored values must come back in their stored
 * form: dates as ISO text, empty blobs as NULL, currency rounded. Names match with ASCII case
 * folding, and Smallint and Integer fields enforce 16- and 32-bit ranges.
 */
#include "DataTestSupport.h"

#include "core/Error.h"
#include "data/CommonTables.h"
#include "data/Field.h"
#include "data/Query.h"

using namespace Qt::StringLiterals;
using namespace datatest;

// ---- String(n) cuts ----------------------------------------------------------------------------

struct CutCase
{
    const char* name;
    QString input;
    int size;
    QString expected;
};

class CutToLength : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(CutToLength, CutsByCharactersNeverSplittingPairs)
{
    // Length counts characters, not UTF-16 units, so a surrogate pair counts as one and is never
    // split.
    EXPECT_EQ(db::cutToLength(GetParam().input, GetParam().size), GetParam().expected);
}

const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // one character, two UTF-16 units

INSTANTIATE_TEST_SUITE_P(
    Field, CutToLength,
    ::testing::Values(CutCase{"identity_number_11", u"12345678901"_s, 11, u"12345678901"_s},
                      CutCase{"identity_number_12", u"123456789012"_s, 11, u"12345678901"_s},
                      CutCase{"lesson_name_at_30", QString(35, u'ş'), 30, QString(30, u'ş')},
                      CutCase{"kopya_plus_45", u"Kopya"_s + QString(45, u'x'), 45,
                              u"Kopya"_s + QString(40, u'x')},
                      CutCase{"shorter_kept", u"abc"_s, 10, u"abc"_s},
                      CutCase{"pair_not_split", u"ab"_s + clef + u"cd"_s, 3, u"ab"_s + clef},
                      CutCase{"pair_counts_as_one", clef + clef + clef, 2, clef + clef},
                      CutCase{"zero_means_no_limit", u"abcdef"_s, 0, u"abcdef"_s}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- float display text ------------------------------------------------------------------------

struct FloatCase
{
    const char* name;
    double value;
    QString text;
};

class FloatText : public ::testing::TestWithParam<FloatCase>
{
};

TEST_P(FloatText, FifteenSignificantDigitsWithDecimalComma)
{
    // Fifteen significant digits hide binary rounding: 0.1+0.2 shows 0,3, and 100/3 stops at
    // 33,3333333333333, which is 2 + 13 digits.
    EXPECT_EQ(db::floatText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Field, FloatText,
                         ::testing::Values(FloatCase{"integer", 250, u"250"_s},
                                           FloatCase{"half", 12.5, u"12,5"_s},
                                           FloatCase{"third", 100.0 / 3, u"33,3333333333333"_s},
                                           FloatCase{"point_one_sum", 0.1 + 0.2, u"0,3"_s},
                                           FloatCase{"negative", -1.25, u"-1,25"_s},
                                           FloatCase{"zero", 0, u"0"_s},
                                           FloatCase{"small", 0.0001, u"0,0001"_s}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- reading and writing through a table --------------------------------------------------------

class FieldTest : public DbFixture
{
};

TEST_F(FieldTest, NullReadsAsEmptyAndZeroWithoutThrowing)
{
    auto t = openPeople();
    // Empty table: every reader still answers.
    EXPECT_EQ(t->field(u"Ad"_s).asString(), QString());
    EXPECT_EQ(t->field(u"No"_s).asInt(), 0);
    EXPECT_TRUE(t->field(u"Resim"_s).isNull());

    addPerson(u"a"_s, u"8"_s, u"A"_s, 1);
    // Setting the columns to NULL behind the table and then calling refresh makes the buffer read
    // them again.
    m_db.execSql(u"UPDATE People SET No = NULL, Puan = NULL"_s);
    t->refresh();
    EXPECT_TRUE(t->field(u"No"_s).isNull());
    EXPECT_EQ(t->field(u"No"_s).asInt(), 0);
    EXPECT_EQ(t->field(u"Puan"_s).asFloat(), 0.0);
    EXPECT_FALSE(t->field(u"Tarih"_s).asDate().isValid());
    EXPECT_EQ(t->field(u"Tarih"_s).asString(), QString());
    EXPECT_TRUE(t->field(u"Resim"_s).asBlob().isEmpty());
}

TEST_F(FieldTest, WritingInBrowseStateThrows)
{
    addPerson(u"a"_s, u"8"_s, u"A"_s, 1);
    auto t = openPeople();
    // A freshly opened table is in browse state, so every setter throws and the value stays as it
    // was read.
    EXPECT_THROW(t->field(u"Ad"_s).setString(u"x"_s), core::Error);
    EXPECT_THROW(t->field(u"Resim"_s).setBlob("x"), core::Error);
    EXPECT_THROW(t->field(u"No"_s).clear(), core::Error);
    EXPECT_EQ(t->field(u"Ad"_s).asString(), u"a"_s);
}

TEST_F(FieldTest, StoredValuesRoundTrip)
{
    auto t = openPeople();
    t->append();
    t->field(u"Ad"_s).setString(u"Çağrı Öztürk İnce uzun ad"_s); // 25 characters, String(20)
    // Integer text is trimmed before parsing, so ' 42 ' stores 42.
    t->field(u"No"_s).setString(u" 42 "_s);
    // Float text uses a decimal comma, so 87,5 stores 87.5.
    t->field(u"Puan"_s).setString(u"87,5"_s);
    // Dates are entered as dd.MM.yyyy and stored as ISO text 2024-03-05, which the raw query below
    // matches directly.
    t->field(u"Tarih"_s).setString(u"05.03.2024"_s);
    t->field(u"Resim"_s).setBlob(QByteArray());
    t->field(u"Kod"_s).setString(QString());
    t->post();

    db::Query q(m_db);
    q.setSql(u"SELECT Ad, No, Puan, Tarih, typeof(Resim) AS r, typeof(Kod) AS k FROM People"_s);
    q.open();
    // The 25-character name is stored cut to its first 20 characters.
    EXPECT_EQ(q.field(u"Ad"_s).asString(), u"Çağrı Öztürk İnce uz"_s);
    EXPECT_EQ(q.field(u"No"_s).asInt(), 42);
    EXPECT_DOUBLE_EQ(q.field(u"Puan"_s).asFloat(), 87.5);
    EXPECT_EQ(q.field(u"Tarih"_s).value(), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(q.field(u"r"_s).asString(), u"null"_s); // an empty blob is NULL
    EXPECT_EQ(q.field(u"k"_s).asString(), u"text"_s); // an empty text stays ''

    // Reading through the table gives back the display forms, while the Query above saw the stored
    // date as a QDate.
    EXPECT_EQ(t->field(u"Tarih"_s).asString(), u"05.03.2024"_s);
    EXPECT_EQ(t->field(u"Tarih"_s).asDate(), QDate(2024, 3, 5));
    EXPECT_EQ(t->field(u"Puan"_s).asString(), u"87,5"_s);

    db::Query raw(m_db);
    raw.setSql(u"SELECT Tarih FROM People WHERE Tarih = '2024-03-05'"_s);
    raw.open();
    EXPECT_EQ(raw.recordCount(), 1); // ISO text sorts and compares as dates
}

struct BadValueCase
{
    const char* name;
    const char* field;
    QVariant value;
};

class FieldBadValue : public DbFixture, public ::testing::WithParamInterface<BadValueCase>
{
};

TEST_P(FieldBadValue, ThrowsAndLeavesTheBufferAlone)
{
    auto t = openPeople();
    t->append();
    db::Field& f = t->field(QString::fromLatin1(GetParam().field));
    // A bad value throws before the field changes, so the field stays null and the appended row is
    // not marked modified.
    EXPECT_THROW(f.setValue(GetParam().value), core::Error);
    EXPECT_TRUE(f.isNull());
    EXPECT_FALSE(t->modified());
}

INSTANTIATE_TEST_SUITE_P(Field, FieldBadValue,
                         ::testing::Values(BadValueCase{"text_in_integer", "No", u"12a"_s},
                                           BadValueCase{"text_in_float", "Puan", u"x"_s},
                                           BadValueCase{"no_date", "Tarih", u"31.02.2024"_s},
                                           BadValueCase{"integer_overflow", "No", QVariant(qint64(1) << 40)}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FieldTest, NamesAreAsciiCaseInsensitive)
{
    auto t = openPeople();
    // sinif and SINIF resolve to the same Field object.
    EXPECT_EQ(&t->field(u"sinif"_s), &t->field(u"SINIF"_s));
    // For an unknown name, findField returns nullptr while field throws.
    EXPECT_EQ(t->findField(u"yok"_s), nullptr);
    EXPECT_THROW(t->field(u"yok"_s), core::Error);
    // Turkish dotless/dotted i are different letters, not case variants.
    EXPECT_EQ(t->findField(u"SİNİF"_s), nullptr);
}

TEST_F(FieldTest, CurrencyIsRoundedToFourDecimals)
{
    db::TableDef def;
    def.name = u"Prices"_s;
    def.fields = {db::typedField(u"Fiyat"_s, db::FType::Currency)};
    db::Database d;
    d.open(m_dir.filePath(u"p"_s), u"p.sqlite"_s, {def});
    db::Table t(d, def);
    t.open();
    t.append();
    // Rounding to four decimals: the fifth digit of 12.345678 is 7, so the value becomes 12.3457.
    t.field(u"Fiyat"_s).setFloat(12.345678);
    t.post();
    EXPECT_DOUBLE_EQ(t.field(u"Fiyat"_s).asFloat(), 12.3457);
}

// ---- integer ranges ---------------------------------------------------------------------------------

struct RangeCase
{
    const char* name;
    const char* field;
    qint64 value;
    bool accepted;
};

class IntegerRange : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(IntegerRange, BoundsOfSmallintAndInteger)
{
    QTemporaryDir dir;
    db::TableDef def;
    def.name = u"Sayilar"_s;
    def.fields = {db::typedField(u"K"_s, db::FType::Smallint), db::typedField(u"N"_s, db::FType::Integer)};
    db::Database database;
    database.open(dir.path(), u"s.sqlite"_s, {def});
    db::Table t(database, def, u"TSayilar"_s);
    t.open();
    t.append();
    db::Field& f = t.field(QString::fromLatin1(GetParam().field));
    // Accepted values must post and read back unchanged through asLargeInt; refused ones throw on
    // setValue and leave the field null.
    if (GetParam().accepted) {
        f.setValue(GetParam().value);
        t.post();
        EXPECT_EQ(t.field(QString::fromLatin1(GetParam().field)).asLargeInt(), GetParam().value);
    } else {
        EXPECT_THROW(f.setValue(GetParam().value), core::Error);
        EXPECT_TRUE(f.isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Field, IntegerRange,
                         ::testing::Values(RangeCase{"smallint_top", "K", 32767, true},
                                           RangeCase{"smallint_bottom", "K", -32768, true},
                                           RangeCase{"smallint_above", "K", 32768, false},
                                           RangeCase{"smallint_below", "K", -32769, false},
                                           RangeCase{"integer_top", "N", 2147483647, true},
                                           RangeCase{"integer_bottom", "N", -2147483648LL, true},
                                           RangeCase{"integer_above", "N", 2147483648LL, false},
                                           RangeCase{"integer_below", "N", -2147483649LL, false}),
                         [](const auto& row) { return std::string(row.param.name); });
