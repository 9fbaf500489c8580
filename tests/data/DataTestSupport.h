/*
 * Shared setup for the data-layer tests. people() describes a nine-field table with three
 * single-field indexes, and DbFixture opens a database holding it in a fresh temporary folder
 * before each test. Tests then insert rows through addPerson's parameterised SQL and open a
 * db::Table over that layout with openPeople.
 */
#pragma once

#include "data/Database.h"
#include "data/FieldDef.h"
#include "data/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Lets gtest print QString values in assertion output by converting them to a UTF-8 std::string.
inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}

namespace datatest {

using namespace Qt::StringLiterals;

/// A small student-like table: AutoInc, text, number, date, blob.
inline db::TableDef people()
{
    db::TableDef t;
    t.name = u"People"_s;
    t.fields = {db::typedField(u"REF"_s, db::FType::AutoInc),
                db::stringField(u"Ad"_s, 20, u"Adı"_s, true),
                db::stringField(u"Sinif"_s, 10),
                db::stringField(u"Sube"_s, 10),
                db::typedField(u"No"_s, db::FType::Integer, {}, true),
                db::typedField(u"Puan"_s, db::FType::Float),
                db::typedField(u"Tarih"_s, db::FType::Date),
                db::typedField(u"Resim"_s, db::FType::Blob),
                db::stringField(u"Kod"_s, 5)};
    t.indexes = {
        {u"IDXNO"_s, {u"No"_s}, false}, {u"IDXPuan"_s, {u"Puan"_s}, false}, {u"IDXAD"_s, {u"Ad"_s}, false}};
    return t;
}

/// A fresh database in a temporary folder, with a helper to fill rows through SQL.
class DbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT returns from SetUp at once, so the database is never opened in a folder
        // that does not exist.
        ASSERT_TRUE(m_dir.isValid());
        m_db.open(dataDir(), u"test.sqlite"_s, {people()});
    }
    QString dataDir() const { return m_dir.filePath(u"Data"_s); }

    void addPerson(const QString& ad, const QString& sinif, const QString& sube, int no, double puan = 0)
    {
        m_db.execSql(u"INSERT INTO People (Ad, Sinif, Sube, No, Puan) VALUES (:a, :s, :b, :n, :p)"_s,
                     {{u"a"_s, ad}, {u"s"_s, sinif}, {u"b"_s, sube}, {u"n"_s, no}, {u"p"_s, puan}});
    }

    std::unique_ptr<db::Table> openPeople()
    {
        // Each call builds a new Table named TPeople over the fixture's database and opens it; the
        // unique_ptr hands ownership to the test.
        auto t = std::make_unique<db::Table>(m_db, people(), u"TPeople"_s);
        t->open();
        return t;
    }

    QTemporaryDir m_dir;
    db::Database m_db;
};

} // namespace datatest
