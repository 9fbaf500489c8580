#pragma once

#include <QString>

#include <span>

/// Question-by-question marking of one answer string against one key, shared by every programme's scoring.
namespace core {

/// One answer string marked against a key.
struct MarkedAnswers
{
    QString answers;  ///< the answers, right ones upper case, wrong ones lower case, the rest as given
    QString marks;    ///< one mark per key position: "D" right, "Y" wrong, "B" blank, "*" cancelled
    int right = 0;
    int wrong = 0;
    int cancelled = 0; ///< key positions holding "*" that were not answered "*"
};

/// Marks every position of `key` (its whole length, untrimmed). Per position, in this order: an answer equal to
/// the key letter ignoring ASCII case is right (so "*" under "*" and a space under a space are right); a "*" in
/// the key cancels the question; an answer other than a space is wrong; otherwise (a space or no character) the
/// question is blank. Answers beyond the key's length are kept but not marked; the answers are never padded.
MarkedAnswers markAnswers(const QString& answers, const QString& key);

/// Positions at which the key and the answers hold the same letter (upper-cased comparison); positions beyond
/// either string never agree.
int agreementCount(const QString& key, const QString& answers);

/// Index of the key that agrees with the answers on most positions (upper-cased comparison, positions beyond the
/// answers never agree); a tie goes to the earliest key, and 0 when nothing agrees. -1 for no keys.
int bestMatchingKey(std::span<const QString> keys, const QString& answers);

/// ASCII-only case folding of answers and keys: a Turkish locale would turn "i" into "İ".
QChar asciiUpper(QChar c);
QChar asciiLower(QChar c);

} // namespace core
