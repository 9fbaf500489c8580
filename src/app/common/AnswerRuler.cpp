/*
 * Builds the labels that line up question numbers above answer text. A ruler gets the same font as
 * the box or line under it, and a left contents margin equal to where that box or line draws its
 * first character, so character n of the ruler stands over character n below. For a line edit, the
 * start is worked out from the style's contents rectangle. For an answer label, it comes from the
 * label's own margins and indent. Answer lines are sized once from the question count, so the text
 * they show later never changes the layout.
 */
#include "app/common/AnswerRuler.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace app {

namespace {

// Where a line edit draws its first character, from its own left edge: the style's contents
// rectangle, the text margin, and the fixed margin that QLineEdit keeps inside it.
int textStart(const QLineEdit* box)
{
    // This value is not read from Qt, so the ruler stays aligned only while QLineEdit keeps this
    // inner margin.
    constexpr int kLineEditInnerMargin = 2; // QLineEdit's private horizontal margin
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    // The option is filled the way a line edit fills its own before painting, so the style returns
    // the same contents rectangle the box draws into.
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    return contents.left() + box->textMargins().left() + kLineEditInnerMargin;
}

QLabel* plainLabel(QWidget* parent, const QString& objectName, const QString& text, const QFont& font)
{
    // Windows line ends become plain newlines, so a two-line ruler text breaks into exactly two
    // lines.
    auto* label = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), parent);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label->setMargin(0);
    label->setIndent(0);
    return label;
}

} // namespace

QFont answerFont()
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

QLabel* makeAnswerRuler(QWidget* parent, const QString& objectName, const QString& text, QLineEdit* box)
{
    QLabel* ruler = plainLabel(parent, objectName, text, box->font());
    ruler->setContentsMargins(textStart(box), 0, 0, 0);
    return ruler;
}

QLabel* makeAnswerLine(QWidget* parent, const QString& objectName, int questions)
{
    QLabel* line = plainLabel(parent, objectName, QString(), answerFont());
    line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QFontMetrics metrics(line->font());
    // In a fixed-pitch face every character advances the same, so for example 40 questions give
    // the width of 40 zeros plus one pixel. The height is fixed to one line.
    line->setFixedSize(metrics.horizontalAdvance(QString(questions, QLatin1Char('0'))) + 1, metrics.height());
    return line;
}

QLabel* makeAnswerRuler(QWidget* parent, const QString& objectName, const QString& text, QLabel* line)
{
    QLabel* ruler = plainLabel(parent, objectName, text, line->font());
    // A negative indent is counted as zero here.
    ruler->setContentsMargins(line->contentsMargins().left() + line->margin() + qMax(0, line->indent()), 0, 0, 0);
    return ruler;
}

} // namespace app
