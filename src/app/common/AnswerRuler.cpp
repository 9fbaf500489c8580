#include "app/common/AnswerRuler.h"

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
    constexpr int kLineEditInnerMargin = 2; // QLineEdit's private horizontal margin
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    return contents.left() + box->textMargins().left() + kLineEditInnerMargin;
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
    auto* ruler = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), parent);
    ruler->setObjectName(objectName);
    ruler->setFont(box->font());
    ruler->setTextFormat(Qt::PlainText);
    ruler->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    ruler->setMargin(0);
    ruler->setIndent(0);
    ruler->setContentsMargins(textStart(box), 0, 0, 0);
    return ruler;
}

} // namespace app
