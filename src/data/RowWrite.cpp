/*
 * Row-level helpers over Table and Database. writeRow turns field/value pairs into one UPDATE or
 * INSERT inside a transaction, then refreshes the table component and moves it onto the written
 * row. readRow fetches chosen columns of a single row by rowid. sheetStudentNumber checks that a
 * number read from a sheet is the current student's number before a result is written for that
 * student.
 */
#include "data/RowWrite.h"

#include "core/Error.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/Table.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace db {

qint64 writeRow(Table& table, std::optional<qint64> rowId, const FieldValues& values)
{
    // A pending edit in the component is posted or cancelled first, so it is not mixed with this
    // write.
    table.checkBrowseMode();
    Database& database = table.database();
    Params params;
    QStringList columns;
    QStringList placeholders;
    QStringList assignments;
    for (size_t i = 0; i < values.size(); ++i) {
        // Parameters are named by position (p0, p1, ...), so a field name never has to be a valid
        // parameter name. For example, two values give :p0 and :p1.
        const QString name = u"p"_s + QString::number(i);
        params.insert(name, table.field(values[i].first).toStorage(values[i].second));
        columns << values[i].first;
        placeholders << u':' + name;
        assignments << values[i].first + u" = :"_s + name;
    }
    qint64 written = -1;
    {
        // commit() is reached only when the statement succeeded; an exception from execSql leaves
        // the block without committing.
        Database::Transaction transaction = database.transaction();
        if (rowId) {
            params.insert(u"rowid"_s, *rowId);
            database.execSql(u"UPDATE "_s + table.tableName() + u" SET "_s + assignments.join(u", "_s) +
                                 u" WHERE rowid = :rowid"_s,
                             params);
            written = *rowId;
        } else {
            database.execSql(u"INSERT INTO "_s + table.tableName() + u" ("_s + columns.join(u", "_s) +
                                 u") VALUES ("_s + placeholders.join(u", "_s) + u')',
                             params);
            written = database.lastInsertRowId();
        }
        transaction.commit();
    }
    // The refresh runs after the transaction block has closed, so the table reads the committed
    // row.
    table.refresh();
    table.moveToRowId(written);
    return written;
}

std::vector<QVariant> readRow(Database& database, const QString& tableName, qint64 rowId, const QStringList& columns)
{
    Query q(database);
    q.setSql(u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + tableName + u" WHERE rowid = :r"_s);
    q.setParam(u"r"_s, rowId);
    q.open();
    std::vector<QVariant> values;
    if (q.recordCount() == 0)
        return values;
    for (int c = 0; c < columns.size(); ++c)
        values.push_back(q.valueAt(0, c));
    return values;
}

qint64 sheetStudentNumber(const Table& students, const QString& numberRead)
{
    if (!students.isOpen() || students.isEmpty())
        throw core::Error(u"Öncelikle Öğrenci Seçiniz."_s);
    bool numberOk = false;
    // The text is trimmed, so a scanned " 1234 " still matches student 1234; non-numeric text
    // leaves numberOk false.
    const qint64 number = numberRead.trimmed().toLongLong(&numberOk);
    const qint64 studentNumber = students.field(u"OgrNo").asLargeInt();
    if (!numberOk || number != studentNumber)
        throw core::Error(u"Öğrenci numarası okunamadı: \""_s + numberRead + u"\""_s);
    return studentNumber;
}

} // namespace db
