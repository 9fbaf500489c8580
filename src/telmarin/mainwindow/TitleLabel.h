#pragma once

#include <QImage>
#include <QLabel>

namespace telmarin {

/// The top bar's name (Image1) and its style sheet, for the window and for its picture painted at build time.
namespace title {
QString text();
QString styleSheet();
/// The top bar's style sheet, the label's surroundings.
QString barStyleSheet();
} // namespace title

/// The name in the top bar as a QLabel with its style sheet shows it, painted at build time
/// (background/BackgroundTextPainting.cpp, the resource ":/telmarin/background/title.png") with the label's
/// size hints: so the start neither matches nor renders its font (the bar's only text of that size). Used
/// where it is the same (text, font, style sheet, screen, room), the label's own work otherwise.
class TitleSheet final
{
public:
    /// Paints `label`, polished in its bar, at a height of each parity. Null, with the reason on standard
    /// error, when its letters would be cut off.
    static QImage paint(QLabel& label);

    /// Takes the places and the hints from `sheet` as read back; null (isNull) when it is no such sheet.
    explicit TitleSheet(const QImage& sheet = {});
    bool isNull() const { return m_sheet.isNull(); }

    /// Whether the picture is `label`'s: the same text, font and style sheet on a screen of the same resolution.
    bool paintedFor(const QLabel& label) const;
    QSize sizeHint() const { return m_hint; }
    QSize minimumSizeHint() const { return m_minimum; }
    /// Whether a label of `size` has room for the picture: as wide as its hint and as high as it was painted.
    bool fits(const QSize& size) const;
    /// Paints the picture for a label of `size` (one it fits).
    void draw(QPainter& p, const QSize& size) const;

private:
    struct Cell
    {
        QRect source;  ///< where the ink lies on the sheet
        QPoint offset; ///< its place in the label painted `height` high
        int height = 0;
    };
    Cell m_cells[2]; ///< by the parity of the label's height (the text is centred up and down)
    QSize m_hint;
    QSize m_minimum;
    QString m_text;
    QString m_font;
    QString m_style;
    QString m_barStyle;
    QString m_layout; ///< the label's alignment, margin and indent
    QSize m_dpi;
    QImage m_sheet;
};

/// The label of the top bar's name: a QLabel in every way but its size hints and its painting, which come
/// from the sheet `sheet` gives when it was painted for it. The sheet is asked for at the first layout, not
/// when the label is made: it may still be being read.
class TitleLabel final : public QLabel
{
public:
    using Sheet = const TitleSheet& (*)();
    explicit TitleLabel(Sheet sheet, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The sheet, when it was painted for this label as it is now.
    const TitleSheet* paintedSheet() const;

    Sheet m_sheet;
};

} // namespace telmarin
