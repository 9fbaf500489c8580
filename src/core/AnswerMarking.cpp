/*
 * Compares answers with keys position by position using ASCII-only case folding: markAnswers
 * classifies each key position and rewrites case, agreementCount counts matches, and
 * bestMatchingKey picks the best of several keys.
 */
#include "core/AnswerMarking.h"

namespace core {

QChar asciiUpper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

QChar asciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}

MarkedAnswers markAnswers(const QString& answers, const QString& key)
{
    MarkedAnswers m;
    m.answers = answers;
    m.marks.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar k = key.at(i);
        const bool present = i < m.answers.size();
        const QChar a = present ? m.answers.at(i) : QChar();
        // Right is tested first, so "*" answered "*" is right. E.g. key "AB*C", answers "aX ":
        // marks "DY*B", answers "Ax ", one right, one wrong, one cancelled.
        if (present && asciiUpper(a) == asciiUpper(k)) {
            ++m.right;
            m.answers[i] = asciiUpper(a);
            m.marks += u'D';
        } else if (k == u'*') {
            ++m.cancelled;
            m.marks += u'*';
        } else if (!present || a == u' ') {
            m.marks += u'B';
        } else {
            ++m.wrong;
            m.answers[i] = asciiLower(a);
            m.marks += u'Y';
        }
    }
    return m;
}

int agreementCount(const QString& key, const QString& answers)
{
    int count = 0;
    for (qsizetype i = 0; i < key.size() && i < answers.size(); ++i)
        if (asciiUpper(key.at(i)) == asciiUpper(answers.at(i)))
            ++count;
    return count;
}

int bestMatchingKey(std::span<const QString> keys, const QString& answers)
{
    int best = -1;
    int bestCount = -1;
    for (size_t k = 0; k < keys.size(); ++k) {
        const int count = agreementCount(keys[k], answers);
        // Strict > keeps the earliest on ties; the first key always beats -1, so all-zero counts
        // give 0.
        if (count > bestCount) {
            bestCount = count;
            best = static_cast<int>(k);
        }
    }
    return best;
}

} // namespace core
