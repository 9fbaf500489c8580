/*
 * Decides which key a sheet is scored against, then scores it: chooseBooklet upper-cases a single
 * letter or guesses a missing mark from the answers, and scoreLessonSheet takes that booklet's
 * exam key, or the stored key for a letter outside A to D, before the shared lesson scoring.
 */
#include "brevana/scoring/LessonSheetScoring.h"

#include "core/AnswerMarking.h"

#include <algorithm>

namespace brevana {

using namespace Qt::StringLiterals;

QString bookletLetter(int index)
{
    return index >= 0 && index < kBookletCount ? QString(QChar(u'A' + index)) : QString();
}

int bookletIndex(const QString& letter)
{
    if (letter.size() != 1)
        return -1;
    const char16_t c = letter.at(0).unicode();
    return c >= u'A' && c <= u'D' ? c - u'A' : -1;
}

QString GuessBookletType(const std::array<QString, kBookletCount>& keys, const QString& answers)
{
    // bestMatchingKey gives -1 only for no keys; std::max keeps the result at "A".
    return bookletLetter(std::max(0, core::bestMatchingKey(keys, answers)));
}

BookletChoice chooseBooklet(const QString& OkunanKT, const std::array<QString, kBookletCount>& keys,
                            const QString& answers)
{
    BookletChoice choice;
    QString letter = OkunanKT;
    if (letter.size() == 1)
        letter = QString(core::asciiUpper(letter.at(0)));
    if (letter.trimmed().isEmpty() || letter == u"*"_s) {
        letter = GuessBookletType(keys, answers);
        choice.guessed = true;
    }
    const int index = bookletIndex(letter);
    // index > 0 keeps "A"; e.g. "C" with a blank CevapC becomes "A".
    if (index > 0 && keys[static_cast<size_t>(index)].trimmed().isEmpty())
        letter = u"A"_s;
    choice.letter = letter;
    return choice;
}

LessonSheetScore scoreLessonSheet(const LessonExam& exam, const QString& OkunanKT, const QString& OkunanCevap,
                                  const QString& storedKey)
{
    LessonSheetScore s;
    s.booklet = chooseBooklet(OkunanKT, exam.keys, OkunanCevap);
    const int index = bookletIndex(s.booklet.letter);
    s.keyFromExam = index >= 0;
    const QString& key = s.keyFromExam ? exam.keys[static_cast<size_t>(index)] : storedKey;
    s.score = core::scoreAgainstKey(OkunanCevap, key, exam.rules());
    return s;
}

} // namespace brevana
