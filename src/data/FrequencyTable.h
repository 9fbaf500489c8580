#pragma once

#include <QString>

#include <array>
#include <vector>

namespace db {

class Database;

/// One row of an answer-frequency table (`Frekans`, `QZWFrekans`): a booklet's question, its key letter and
/// what the result rows gave for it.
struct QuestionFrequency
{
    QString booklet;
    int question = 0; ///< 1-based
    QString key;
    int right = 0;
    int wrong = 0;
    std::array<int, 5> options{}; ///< answers A to E
    int blanks = 0;
};

/// Replaces every row of the frequency table `tableName` by `rows`, each with `total` (the number of result
/// rows counted), in one transaction: on an error the previous rows stay. `BosToplam` is written only for a
/// table that has it (`withBlanks`). Throws core::Error.
void replaceFrequencies(Database& database, const QString& tableName, const std::vector<QuestionFrequency>& rows,
                        int total, bool withBlanks);

} // namespace db
