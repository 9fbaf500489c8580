/*
 * Helpers that build labels, buttons and pickers with fixed sizes, so changing content never moves
 * the reading windows' layout. Two painted widgets are included as well: Led draws a shaded round
 * lamp, and ImageView draws a picture scaled to fit, centred on a black background.
 */
#include "app/reading/ReadingWidgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPainter>

namespace app {

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

QLabel* makeValueLabel(QWidget* parent, const QString& objectName, const QString& text, const QString& widest)
{
    QLabel* label = makeLabel(parent, objectName, text);
    label->setTextFormat(Qt::PlainText);
    const QFontMetrics metrics(label->font());
    // Two pixels are added to each dimension as a margin; for example, a widest text of 60 px at a
    // 15 px line height gives a fixed size of 62 × 17.
    label->setFixedSize(metrics.horizontalAdvance(widest) + 2, metrics.height() + 2);
    return label;
}

QLabel* makeHeadingLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* makePictureLabel(QWidget* parent, const QString& objectName, QSize size, bool framed)
{
    QLabel* label = makeLabel(parent, objectName);
    label->setFixedSize(size);
    if (framed)
        label->setFrameShape(QFrame::Box);
    // Scaled contents stretch the picture to the fixed size without keeping its proportions.
    label->setScaledContents(true);
    return label;
}

void fitLongestCaption(QAbstractButton* button, std::initializer_list<QString> captions)
{
    int width = 0;
    for (const QString& caption : captions) {
        // Each caption is measured by setting it on the button. For captions measuring 80 and 110
        // px, the fixed width becomes 110, and the button is left showing the last caption.
        button->setText(caption);
        width = qMax(width, button->sizeHint().width());
    }
    button->setFixedWidth(width);
}

void keepPickerWidth(QComboBox* picker, int characters)
{
    // The width comes from the character count instead of the listed items, so adding long rows
    // does not widen the picker.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(characters);
}

Led::Led(QWidget* parent) : QWidget(parent)
{
    // Fixed at the 28 × 28 size hint.
    setFixedSize(sizeHint());
}

void Led::setOn(bool on)
{
    // An unchanged state causes no repaint.
    if (m_on == on)
        return;
    m_on = on;
    update();
}

void Led::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = m_on ? QColor(30, 200, 60) : QColor(210, 30, 30);
    // The highlight sits off centre, at 40 % across and 35 % down, with a radius of 60 % of the
    // width, so the lamp looks domed.
    QRadialGradient g(QPointF(width() * 0.4, height() * 0.35), width() * 0.6);
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(1, colour.darker(130));
    p.setBrush(g);
    p.setPen(QPen(Qt::darkGray, 1));
    // The 2 px inset keeps the antialiased edge and the pen inside the widget.
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
}

ImageView::ImageView(QSize size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size);
    // The black window colour fills whatever the scaled picture does not cover.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void ImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ImageView::paintEvent(QPaintEvent*)
{
    // With no image, only the black background is shown.
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    // The picture is centred in the leftover space. For example, a 640 × 480 image in a 337 × 242
    // view scales to 322 × 242 and is drawn at x 7, y 0.
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.drawImage(target, m_image);
}

} // namespace app
