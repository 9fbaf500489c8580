/*
 * Rewrites one answer-frequency table as a whole. Inside a transaction it deletes every row, then
 * inserts one row per QuestionFrequency through a single prepared statement, and commits at the
 * end. The BosToplam column and its :bos parameter are added to the statement only when withBlanks
 * is set.
 */
#include "data/FrequencyTable.h"

#include "data/Database.h"

using namespace Qt::StringLiterals;

namespace db {

void replaceFrequencies(Database& database, const QString& tableName, const std::vector<QuestionFrequency>& rows,
                        int total, bool withBlanks)
{
    // The DELETE and all inserts share this transaction; commit is the last step, so an exception
    // from any insert skips it.
    Database::Transaction transaction = database.transaction();
    database.execSql(u"DELETE FROM "_s + tableName);
    PreparedStatement insert(database, u"INSERT INTO "_s + tableName +
                                           u" (KT, SoruNo, DogruCevap, DogruToplam, YanlisToplam, AToplam, BToplam, "
                                           u"Ctoplam, DToplam, EToplam, Toplam"_s +
                                           (withBlanks ? u", BosToplam"_s : QString()) +
                                           u") VALUES (:kt, :no, :key, :d, :y, :a, :b, :c, :dd, :e, :t"_s +
                                           (withBlanks ? u", :bos"_s : QString()) + u")"_s);
    for (const QuestionFrequency& q : rows) {
        // options[0] to options[4] fill the A to E columns; total is the same in every row.
        Params params{{u"kt"_s, q.booklet},      {u"no"_s, q.question},     {u"key"_s, q.key},
                      {u"d"_s, q.right},         {u"y"_s, q.wrong},         {u"a"_s, q.options[0]},
                      {u"b"_s, q.options[1]},    {u"c"_s, q.options[2]},    {u"dd"_s, q.options[3]},
                      {u"e"_s, q.options[4]},    {u"t"_s, total}};
        // Only the statement built with withBlanks has a :bos placeholder to receive this value.
        if (withBlanks)
            params.insert(u"bos"_s, q.blanks);
        insert.exec(params);
    }
    transaction.commit();
}

} // namespace db
