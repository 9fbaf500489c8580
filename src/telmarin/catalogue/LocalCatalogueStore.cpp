/*
 * Copies remote rows into the local tables through parameterised SQL built from a TableCopy. Each
 * column becomes a quoted name and a numbered parameter p0, p1, ... in column order, the same
 * order as the values in a remote row. localValue converts each value, cutting text to the
 * column's own limit or to the local field size, and turning the book price into a rounded number.
 * replaceTable empties and refills a table inside one transaction; storeBook updates or inserts a
 * single book by its code.
 */
#include "telmarin/catalogue/LocalCatalogueStore.h"

#include "core/Error.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/Query.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

QString quotedName(const QString& name)
{
    // Double quotes make the database take each name exactly as written.
    return u'"' + name + u'"';
}

QString parameterName(int index)
{
    return u"p"_s + QString::number(index);
}

} // namespace

LocalCatalogueStore::LocalCatalogueStore(db::Database& database) : m_db(database) {}

int LocalCatalogueStore::fieldSize(const QString& table, const QString& field) const
{
    const db::TableDef* def = m_db.tableDef(table);
    if (!def)
        throw core::Error(u"Yerel katalog tablosu bulunamadı: "_s + table);
    for (const db::FieldDef& f : def->fields)
        if (db::sameName(f.name, field))
            return f.type == db::FType::String ? f.size : 0;
    throw core::Error(u"Yerel katalog tablosunda alan bulunamadı: "_s + table + u'.' + field);
}

QVariant LocalCatalogueStore::localValue(const QString& table, const ColumnCopy& column, const QVariant& remote) const
{
    if (column.local == u"Fiyat"_s && table == bookTableCopy().localTable) {
        // The server's text of a DECIMAL ("12.50"); never a localised form.
        if (remote.isNull())
            return {};
        bool ok = false;
        // The price is parsed in the C locale, so "12.50" reads as 12.5 whatever the user's
        // locale, and is then rounded to four decimals: 12.345678 becomes 12.3457. Text that is
        // not a number is stored as NULL.
        const double value = QLocale::c().toDouble(remote.toString().trimmed(), &ok);
        return ok ? QVariant(std::round(value * 10000.0) / 10000.0) : QVariant();
    }
    // A column's own limit wins over the local field size; the set names use 100.
    const int size = column.maxChars > 0 ? column.maxChars : fieldSize(table, column.local);
    const QString text = remote.isNull() ? QString() : remote.toString();
    return size > 0 ? db::cutToLength(text, size) : text;
}

void LocalCatalogueStore::replaceTable(const TableCopy& table, const RemoteTable& rows)
{
    QStringList names, placeholders;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        names << quotedName(table.columns[i].local);
        placeholders << u':' + parameterName(int(i));
    }
    const QString insert = u"INSERT INTO "_s + quotedName(table.localTable) + u" ("_s + names.join(u", "_s) +
                           u") VALUES ("_s + placeholders.join(u", "_s) + u')';
    auto transaction = m_db.transaction();
    // The DELETE and every INSERT run inside the transaction opened above and take effect together
    // at commit.
    m_db.execSql(u"DELETE FROM "_s + quotedName(table.localTable));
    for (const auto& row : rows.rows) {
        db::Params params;
        for (size_t i = 0; i < table.columns.size(); ++i)
            params.insert(parameterName(int(i)), localValue(table.localTable, table.columns[i], row.at(i)));
        m_db.execSql(insert, params);
    }
    transaction.commit();
}

bool LocalCatalogueStore::hasBook(const QString& code)
{
    db::Query lookup(m_db);
    lookup.setSql(u"SELECT REF FROM kitaplar WHERE Urun_Kod = :kod"_s);
    lookup.setParam(u"kod"_s, code);
    lookup.open();
    return lookup.recordCount() > 0;
}

LocalCatalogueStore::BookStored LocalCatalogueStore::storeBook(const std::vector<QVariant>& remoteBook)
{
    const TableCopy& books = bookTableCopy();
    const QString code = remoteBook.at(size_t(bookColumn(u"Urun_Kod"_s))).toString();
    db::Query lookup(m_db);
    // ORDER BY REF makes the row with the lowest REF the one updated when several local books
    // share a code; the others are left untouched.
    lookup.setSql(u"SELECT REF FROM kitaplar WHERE Urun_Kod = :kod ORDER BY REF"_s);
    lookup.setParam(u"kod"_s, code);
    lookup.open();

    db::Params params;
    QStringList names, placeholders, assignments;
    // The parameters, the insert's column list and the update's assignments are built from the
    // same index, so either statement binds the same p0..pN values.
    for (size_t i = 0; i < books.columns.size(); ++i) {
        const QString p = parameterName(int(i));
        params.insert(p, localValue(books.localTable, books.columns[i], remoteBook.at(i)));
        names << quotedName(books.columns[i].local);
        placeholders << u':' + p;
        assignments << quotedName(books.columns[i].local) + u" = :"_s + p;
    }
    if (lookup.recordCount() > 0) {
        // The extra parameter ref is used only by the UPDATE.
        params.insert(u"ref"_s, lookup.valueAt(0, 0));
        m_db.execSql(u"UPDATE kitaplar SET "_s + assignments.join(u", "_s) + u" WHERE REF = :ref"_s, params);
        return BookStored::Updated;
    }
    m_db.execSql(u"INSERT INTO kitaplar ("_s + names.join(u", "_s) + u") VALUES ("_s + placeholders.join(u", "_s) +
                     u')',
                 params);
    return BookStored::Added;
}

} // namespace telmarin
