#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace app {

/// The fixed-pitch face of answer strings and keys (metric twin of Courier New), so one
/// character is one question in every box and ruler.
QFont answerFont();

/// The question-number ruler above answer boxes ("         1 ...\n1234567890..."): a label in
/// the boxes' font whose text starts exactly where the text of @p box starts, so question n of
/// the ruler stands above character n of every box of the same column. Put it in the same
/// layout column as the boxes.
QLabel* makeAnswerRuler(QWidget* parent, const QString& objectName, const QString& text, QLineEdit* box);

/// A line that shows answers, a key or marks under a ruler: plain text in the answer font from its
/// left edge, as wide as @p questions characters whatever it shows, so that a new sheet never
/// moves the window's layout (a longer text is cut at the right edge).
QLabel* makeAnswerLine(QWidget* parent, const QString& objectName, int questions);

/// The ruler above lines made by makeAnswerLine(): the same font and text start, so question n
/// of the ruler stands above character n of every line of the same column.
QLabel* makeAnswerRuler(QWidget* parent, const QString& objectName, const QString& text, QLabel* line);

} // namespace app
