/*
 * Tests the filter texts that telmarin's book-filter functions build, both as exact strings and by
 * the rows they select. initTestCase opens one database in a temporary folder with the catalogue
 * tables, inserts eight books B1 to B8 into kitaplar, and opens a db::Table over it. Each matches
 * row then applies its filter to that same table through codesFor and compares the Urun_Kod values
 * it returns. The list fields store codes wrapped in dashes (-10-11-), so a like '%-1-%' pattern
 * matches only the whole code 1. pickerItems checks the fixed class and value picker lists.
 */
#include "telmarin/catalogue/BookFilter.h"

#include "telmarin/CatalogueSchema.h"
#include "data/Database.h"
#include "data/Table.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using telmarin::BookPicker;
using telmarin::BookPickers;

namespace {

// One row to insert: its code and title, then the dash-wrapped Sinif, Brans, Gun_Hafta and Deger
// lists, the single KitapSet code, and Tur, where 100 marks the books that hundredBooksFilter
// picks.
struct Book
{
    const char* code;
    QString title;
    const char* sinif;
    const char* brans;
    const char* set;
    const char* gunHafta;
    const char* deger;
    const char* tur;
};

} // namespace

class TestBookFilter final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filterTexts();
    void matches_data();
    void matches();
    void pickerItems();

private:
    QStringList codesFor(const QString& filter);

    QTemporaryDir m_dir;
    db::Database m_db;
    // Created only after m_db is open and filled, and refiltered by each codesFor call.
    std::unique_ptr<db::Table> m_books;
};

void TestBookFilter::initTestCase()
{
    m_db.open(m_dir.path(), u"t.db"_s, testsupport::catalogueTables());
    // B7 has no title, B3's title is lower case, B4's contains a quote and B6's a percent sign, so
    // the searches and the title-required filters have edge cases to hit.
    const std::vector<Book> books = {
        {"B1", u"PRENSES VE BEZELYE"_s, "-1-2-", "-1-", "S1", "-3-", "-4-", "100"},
        {"B2", u"KÜÇÜK PRENS"_s, "-10-11-", "-1-", "S2", "-", "-12-", ""},
        {"B3", u"küçük harfli başlık"_s, "-1-", "-2-", "S1", "-", "-", "100"},
        {"B4", u"D'ARTAGNAN"_s, "-5-", "-2-", "S10", "-3-13-", "-4-", ""},
        {"B5", u"ÇALIKUŞU"_s, "-5-6-", "-1-2-", "S1", "-", "-1-", "100"},
        {"B6", u"YÜZDE %50 İNDİRİM"_s, "-11-", "-12-", "S1", "-", "-", ""},
        {"B7", QString(), "-1-", "-1-", "S1", "-", "-", "100"},
        {"B8", u"ON BİRİNCİ"_s, "-11-12-", "-11-", "S2", "-", "-14-", ""},
    };
    for (const Book& b : books)
        m_db.execSql(u"INSERT INTO kitaplar (Urun_Kod, urun_Ad, Sinif, Brans, KitapSet, Gun_Hafta, Deger, Tur) "
                     u"VALUES (:k, :a, :s, :b, :set, :g, :d, :t)"_s,
                     {{u"k"_s, QString::fromLatin1(b.code)},
                      {u"a"_s, b.title},
                      {u"s"_s, QString::fromLatin1(b.sinif)},
                      {u"b"_s, QString::fromLatin1(b.brans)},
                      {u"set"_s, QString::fromLatin1(b.set)},
                      {u"g"_s, QString::fromLatin1(b.gunHafta)},
                      {u"d"_s, QString::fromLatin1(b.deger)},
                      {u"t"_s, QString::fromLatin1(b.tur)}});
    m_books = std::make_unique<db::Table>(m_db, *m_db.tableDef(u"kitaplar"_s), u"TKitaplar"_s);
    m_books->open();
}

QStringList TestBookFilter::codesFor(const QString& filter)
{
    // Filtering is switched off before the new text is set and back on only for a non-empty text,
    // so an empty filter yields every row.
    m_books->setFiltered(false);
    m_books->setFilter(filter);
    m_books->setFiltered(!filter.isEmpty());
    QStringList codes;
    for (m_books->first(); !m_books->eof(); m_books->next())
        codes << m_books->field(u"Urun_Kod").asString();
    return codes;
}

void TestBookFilter::filterTexts()
{
    // The texts as the window writes them.
    QCOMPARE(telmarin::singlePickerFilter(BookPicker::Class, u"5"_s), u"Sinif like'%-5-%'"_s);
    // Class value 0, the all-classes item of the picker, gives no filter at all.
    QCOMPARE(telmarin::singlePickerFilter(BookPicker::Class, u"0"_s), QString());
    // The quote in S'1 is doubled for SQL.
    QCOMPARE(telmarin::singlePickerFilter(BookPicker::Set, u"S'1"_s), u"KitapSet ='S''1'"_s);
    QCOMPARE(telmarin::singlePickerFilter(BookPicker::Branch, QString()), QString());
    BookPickers all;
    all.classValue = u"5"_s;
    all.branchCode = u"2"_s;
    all.setCode = u"S1"_s;
    all.dayWeekCode = u"3"_s;
    all.value = u"4"_s;
    // The irregular spacing around And belongs to the expected text and must be matched character
    // for character.
    QCOMPARE(telmarin::combinedFilter(all), u"urun_Ad <>'' And Sinif like'%-5-%' And Brans like'%-2-%' And KitapSet "
                                            u"='S1'And  Gun_Hafta like'%-3-%'And Deger like'%-4-%'"_s);
    QCOMPARE(telmarin::titleSearchFilter({}, u"PRENS"_s), u"urun_Ad <>''And urun_Ad like'%PRENS%'"_s);
    QCOMPARE(telmarin::hundredBooksFilter({}), u"Tur ='100'"_s);
}

void TestBookFilter::matches_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("codes");
    BookPickers classOne;
    classOne.classValue = u"1"_s;
    BookPickers classFiveBranchTwoValueFour = classOne;
    classFiveBranchTwoValueFour.classValue = u"5"_s;
    classFiveBranchTwoValueFour.branchCode = u"2"_s;
    classFiveBranchTwoValueFour.value = u"4"_s;
    BookPickers setS1;
    setS1.setCode = u"S1"_s;

    // Trace: %-1-% finds -1- in B1's -1-2- and in B3 and B7, but not in B2's -10-11-, where the 1
    // is followed by 0 rather than a dash.
    QTest::newRow("class 1 is not class 10 or 11")
        << telmarin::singlePickerFilter(BookPicker::Class, u"1"_s) << QStringList{u"B1"_s, u"B3"_s, u"B7"_s};
    QTest::newRow("class 11 alone") << telmarin::singlePickerFilter(BookPicker::Class, u"11"_s)
                                    << QStringList{u"B2"_s, u"B6"_s, u"B8"_s};
    QTest::newRow("a branch then replaces the class")
        << telmarin::singlePickerFilter(BookPicker::Branch, u"1"_s)
        << QStringList{u"B1"_s, u"B2"_s, u"B5"_s, u"B7"_s};
    // KitapSet is compared with = rather than like, so B4's S10 does not match S1.
    QTest::newRow("set compares whole: S1 is not S10")
        << telmarin::singlePickerFilter(BookPicker::Set, u"S1"_s)
        << QStringList{u"B1"_s, u"B3"_s, u"B5"_s, u"B6"_s, u"B7"_s};
    // B4 is class 5, branch 2 and value 4; B5 is also class 5 and branch 2, but its Deger is -1-,
    // so it drops out.
    QTest::newRow("Filitre with class, branch and value")
        << telmarin::combinedFilter(classFiveBranchTwoValueFour) << QStringList{u"B4"_s};
    // With nothing picked, only the untitled B7 is left out.
    QTest::newRow("Filitre with everything on all: every titled book")
        << telmarin::combinedFilter({})
        << QStringList{u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s, u"B5"_s, u"B6"_s, u"B8"_s};
    QTest::newRow("100 Temel Eser") << telmarin::hundredBooksFilter({})
                                    << QStringList{u"B1"_s, u"B3"_s, u"B5"_s, u"B7"_s};
    // Of the Tur 100 books, B5 is class -5-6-, so only B1, B3 and B7 remain for class 1.
    QTest::newRow("100 Temel Eser in class 1") << telmarin::hundredBooksFilter(classOne)
                                               << QStringList{u"B1"_s, u"B3"_s, u"B7"_s};
    // B3's lower-case küçük is not found by the capital search text, so only B2 matches.
    QTest::newRow("search in capitals misses a lower-case title")
        << telmarin::titleSearchFilter({}, u"KÜÇÜK"_s) << QStringList{u"B2"_s};
    QTest::newRow("search with a quote") << telmarin::titleSearchFilter({}, u"D'ART"_s) << QStringList{u"B4"_s};
    // B2 contains PRENS but belongs to set S2, so only B1 remains.
    QTest::newRow("search within a set") << telmarin::titleSearchFilter(setS1, u"PRENS"_s) << QStringList{u"B1"_s};
    QTest::newRow("day or week code list") << telmarin::singlePickerFilter(BookPicker::DayWeek, u"3"_s)
                                           << QStringList{u"B1"_s, u"B4"_s};
    // B2's -12- and B8's -14- have a digit after the 1 rather than a dash, so only B5's -1-
    // matches.
    QTest::newRow("value 1 is not 12 or 14") << telmarin::singlePickerFilter(BookPicker::Value, u"1"_s)
                                             << QStringList{u"B5"_s};
    QTest::newRow("nothing found") << telmarin::titleSearchFilter({}, u"YOK BÖYLE"_s) << QStringList();
}

void TestBookFilter::matches()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, codes);
    QCOMPARE(codesFor(filter), codes);
}

void TestBookFilter::pickerItems()
{
    const auto& classes = telmarin::classPickerItems();
    // The class list has thirteen items; the thirteenth, with value 0, is the all-classes choice.
    QCOMPARE(classes.size(), size_t(13));
    QCOMPARE(classes[0].text, u"1. Sınıf"_s);
    QCOMPARE(classes[8].text, u"9. Sınıflar"_s);
    QCOMPARE(classes[8].value, u"9"_s);
    QCOMPARE(classes[12].text, u"TÜM SINIFLAR"_s);
    QCOMPARE(classes[12].value, u"0"_s);
    const auto& values = telmarin::valuePickerItems();
    // The value list has nineteen items, and the last again carries value 0.
    QCOMPARE(values.size(), size_t(19));
    QCOMPARE(values[17].text, u"Cesaret - Özgüven"_s);
    QCOMPARE(values[17].value, u"18"_s);
    QCOMPARE(values[18].value, u"0"_s);
}

QTEST_GUILESS_MAIN(TestBookFilter)
#include "TestBookFilter.moc"
