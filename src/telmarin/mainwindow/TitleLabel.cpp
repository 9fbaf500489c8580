/*
 * Paints the top bar's name once at build time and draws that picture at run time in place of
 * QLabel's own text painting. TitleSheet::paint renders the polished label at one height of each
 * parity, crops each render to its ink and stacks both crops on one sheet. In the image's text
 * keys it records each cell's place, the size hints and every input the rendering depends on. The
 * constructor reads these keys back. TitleLabel checks paintedFor at each hint and paint, and
 * falls back to QLabel whenever an input differs or the label is too small.
 */
#include "telmarin/mainwindow/TitleLabel.h"

#include "telmarin/mainwindow/BackgroundText.h"

#include <QPainter>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

/// Room above and below the text's bounds, for letters that reach past them.
constexpr int Room = 4;

QString layoutOf(const QLabel& label)
{
    // Alignment flags as an integer, then margin and indent, all in one string compared exactly by
    // paintedFor.
    return painted::numbersText({qreal(label.alignment().toInt()), qreal(label.margin()), qreal(label.indent())});
}

QString barStyleOf(const QLabel& label)
{
    // The bar's style sheet also styles the label's surroundings, so it is recorded and compared;
    // a label with no parent gives an empty string.
    return label.parentWidget() ? label.parentWidget()->styleSheet() : QString();
}

} // namespace

namespace title {

QString text() { return u"TELMARIN"_s; }

QString styleSheet() { return u"color: white; font-size: 18px; font-weight: bold;"_s; }

QString barStyleSheet()
{
    return u"#RzPanel2 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f6db5, "
           u"stop:1 #1f4e8c); } #RzPanel2 QToolButton { color: white; font-weight: bold; padding: 4px 10px; }"
           // The platform's light pressed and hover faces would hide the white captions
           // (the menu button stays in that face after its menu closes).
           u"#RzPanel2 QToolButton:hover, #RzPanel2 QToolButton:pressed, #RzPanel2 QToolButton:checked "
           u"{ background: rgba(255, 255, 255, 60); border: 1px solid rgba(255, 255, 255, 140); "
           u"border-radius: 3px; }"_s;
}

} // namespace title

QImage TitleSheet::paint(QLabel& label)
{
    // Polishing first applies the style sheet, so the hints read below account for its font and
    // padding.
    label.ensurePolished();
    const QSize hint = label.sizeHint();
    const QSize minimum = label.minimumSizeHint();
    QImage canvases[2];
    QRect inks[2];
    for (int parity = 0; parity < 2; ++parity) {
        // Makes the height's parity equal `parity`. Example: hint height 23 (odd) gives 23 + 8 + 1
        // = 32 for parity 0 and 23 + 8 = 31 for parity 1.
        const int height = hint.height() + 2 * Room + ((hint.height() & 1) != parity ? 1 : 0);
        label.resize(hint.width(), height);
        canvases[parity] = painted::transparentCanvas(label.size());
        label.render(&canvases[parity], QPoint(), QRegion(), QWidget::RenderFlags());
        inks[parity] = painted::inkOf(canvases[parity]);
        // The label's left edge clips at run time as here; a wider or higher label would show what was cut off
        // on the other edges.
        const QRect ink = inks[parity];
        // Ink touching the top, bottom or right row may have been clipped there.
        if (ink.top() <= 0 || ink.bottom() >= height - 1 || ink.right() >= hint.width() - 1) {
            std::fprintf(stderr, "the name's letters reach the edge of its label\n");
            return {};
        }
    }
    // The sheet is valid only at the resolution the label would paint in, and the canvas must
    // match it.
    if (painted::resolutionOf(label) != painted::resolutionOf(canvases[0])) {
        std::fprintf(stderr, "the screen's resolution is not the picture's\n");
        return {};
    }
    QImage sheet = painted::transparentCanvas(
        QSize(std::max(inks[0].width(), inks[1].width()), inks[0].height() + inks[1].height()));
    QPainter p(&sheet);
    // Source mode copies the rendered premultiplied pixels as they are instead of blending them
    // over the transparent sheet.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    int y = 0;
    for (int parity = 0; parity < 2; ++parity) {
        const QRect ink = inks[parity];
        p.drawImage(QPoint(0, y), canvases[parity], ink);
        // Seven numbers: the cell's x, y, width and height on the sheet, the ink's x and y in its
        // canvas, and the canvas height. The constructor reads them back in the same order into
        // source, offset and height.
        sheet.setText(u"cell"_s + QString::number(parity),
                      painted::numbersText({0, qreal(y), qreal(ink.width()), qreal(ink.height()), qreal(ink.x()),
                                            qreal(ink.y()), qreal(canvases[parity].height())}));
        y += ink.height();
    }
    p.end();
    sheet.setText(u"hint"_s, painted::numbersText({qreal(hint.width()), qreal(hint.height())}));
    sheet.setText(u"minimum"_s, painted::numbersText({qreal(minimum.width()), qreal(minimum.height())}));
    sheet.setText(u"text"_s, label.text());
    sheet.setText(u"font"_s, label.font().toString());
    sheet.setText(u"style"_s, label.styleSheet());
    sheet.setText(u"barStyle"_s, barStyleOf(label));
    sheet.setText(u"layout"_s, layoutOf(label));
    painted::setPaintedResolution(sheet, painted::resolutionOf(label));
    return sheet;
}

TitleSheet::TitleSheet(const QImage& sheet)
{
    const std::vector<qreal> hint = painted::numbersOf(sheet, u"hint"_s, 2);
    const std::vector<qreal> minimum = painted::numbersOf(sheet, u"minimum"_s, 2);
    const QSize resolution = painted::paintedResolution(sheet);
    // Any key that is missing or short leaves m_sheet null, so isNull is true and every label
    // paints itself.
    if (hint.empty() || minimum.empty() || resolution.isEmpty())
        return;
    for (int parity = 0; parity < 2; ++parity) {
        const std::vector<qreal> v = painted::numbersOf(sheet, u"cell"_s + QString::number(parity), 7);
        if (v.empty())
            return;
        m_cells[parity] = {QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3])), QPoint(int(v[4]), int(v[5])), int(v[6])};
    }
    m_hint = QSize(int(hint[0]), int(hint[1]));
    m_minimum = QSize(int(minimum[0]), int(minimum[1]));
    m_text = sheet.text(u"text"_s);
    m_font = sheet.text(u"font"_s);
    m_style = sheet.text(u"style"_s);
    m_barStyle = sheet.text(u"barStyle"_s);
    m_layout = sheet.text(u"layout"_s);
    m_dpi = resolution;
    m_sheet = sheet.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool TitleSheet::paintedFor(const QLabel& label) const
{
    // Only labels that are enabled and at device pixel ratio 1 qualify, since the picture was
    // painted once at ratio 1 with the enabled palette.
    return !isNull() && label.isEnabled() && label.devicePixelRatio() == 1.0 &&
           m_dpi == painted::resolutionOf(label) && label.text() == m_text &&
           label.font().toString() == m_font && label.styleSheet() == m_style && barStyleOf(label) == m_barStyle &&
           layoutOf(label) == m_layout;
}

bool TitleSheet::fits(const QSize& size) const
{
    // The height is checked against the cell of its own parity. Example: height 35 is odd and uses
    // cell 1, painted 31 high.
    return size.width() >= m_hint.width() && size.height() >= m_cells[size.height() & 1].height;
}

void TitleSheet::draw(QPainter& p, const QSize& size) const
{
    const Cell& cell = m_cells[size.height() & 1];
    // Centred up and down: a label of the same parity places the text whole pixels lower.
    p.drawImage(cell.offset + QPoint(0, (size.height() - cell.height) / 2), m_sheet, cell.source);
}

TitleLabel::TitleLabel(Sheet sheet, QWidget* parent) : QLabel(title::text(), parent), m_sheet(sheet)
{
    setObjectName(u"Image1"_s);
    setStyleSheet(title::styleSheet());
}

const TitleSheet* TitleLabel::paintedSheet() const
{
    const TitleSheet& sheet = m_sheet();
    return sheet.paintedFor(*this) ? &sheet : nullptr;
}

QSize TitleLabel::sizeHint() const
{
    const TitleSheet* sheet = paintedSheet();
    return sheet ? sheet->sizeHint() : QLabel::sizeHint();
}

QSize TitleLabel::minimumSizeHint() const
{
    const TitleSheet* sheet = paintedSheet();
    return sheet ? sheet->minimumSizeHint() : QLabel::minimumSizeHint();
}

void TitleLabel::paintEvent(QPaintEvent* event)
{
    const TitleSheet* sheet = paintedSheet();
    // A sheet painted for the label but with too little room still falls back to QLabel's own
    // painting.
    if (sheet && sheet->fits(size())) {
        QPainter p(this);
        sheet->draw(p, size());
        return;
    }
    QLabel::paintEvent(event);
}

} // namespace telmarin
