/*
 * Writes a prepared report out as HTML or as plain text. htmlBytes draws each page as a white box
 * of its paper size in millimetres. Inside it, each item is placed absolutely by its rectangle,
 * with text, boxes, ellipses, lines and embedded images styled through inline CSS. plainTextOf
 * keeps only unrotated text and lays it on a character grid of 2 mm columns and 4.2 mm rows,
 * pushing overlapping pieces apart and separating pages with form feeds. exportHtml and exportText
 * pass the resulting bytes to writeFileAtomically.
 */
#include "report/Export.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

QString mm(double v)
{
    // Every length in the markup is millimetres with two decimals, so 12.5 gives "12.50mm".
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString css(const QColor& c)
{
    // Written as #rrggbb; any alpha is dropped.
    return c.name(QColor::HexRgb);
}

QString frameCss(const FrameSpec& f)
{
    QString out;
    // One border style is shared by whichever sides the frame turns on. The result is an empty
    // string when no side is on.
    const QString side = mm(f.width) + QStringLiteral(" solid ") + css(f.color);
    if (f.left)
        out += QStringLiteral("border-left:") + side + u';';
    if (f.top)
        out += QStringLiteral("border-top:") + side + u';';
    if (f.right)
        out += QStringLiteral("border-right:") + side + u';';
    if (f.bottom)
        out += QStringLiteral("border-bottom:") + side + u';';
    return out;
}

QString imageMime(const QByteArray& bytes)
{
    // Picks the MIME type from the leading signature bytes of PNG and JPEG; anything else is
    // labelled PNG.
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("image/jpeg");
    return QStringLiteral("image/png");
}

} // namespace

QByteArray htmlBytes(const PreparedReport& report)
{
    // Pages are centred on grey with an 8 mm margin and clip their content. Items are absolutely
    // placed with border-box sizing, so borders stay inside each rectangle. Text class "t" keeps
    // spaces and line breaks.
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + report.title.toHtmlEscaped()
        + QStringLiteral("</title>\n<style>body{background:#ddd;margin:0}.p{position:relative;background:#fff;margin:8mm auto;"
                         "overflow:hidden}.p>div{position:absolute;box-sizing:border-box;overflow:hidden}"
                         ".t{white-space:pre;line-height:1.15}</style></head><body>\n");
    for (int p = 0; p < report.countPages(); ++p) {
        const PreparedPage& page = report.pageAt(p);
        out += QStringLiteral("<div class=\"p\" style=\"width:%1;height:%2\">\n").arg(mm(page.size.width()), mm(page.size.height()));
        for (const PageItem& it : page.items) {
            const QString box = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                    .arg(mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.width()), mm(it.rect.height()));
            switch (it.kind) {
            case PageItem::Kind::Text: {
                // Text draws only the frame sides that are set, then an optional fill, the font
                // and colour, and a 0.5 mm padding.
                QString style = box + frameCss(it.frame);
                if (it.fill.isValid())
                    style += QStringLiteral("background:") + css(it.fill) + u';';
                style += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;padding:0.5mm;")
                             .arg(it.font.family, QString::number(it.font.size), css(it.color));
                if (it.font.bold)
                    style += QStringLiteral("font-weight:bold;");
                if (it.font.italic)
                    style += QStringLiteral("font-style:italic;");
                if (it.font.underline)
                    style += QStringLiteral("text-decoration:underline;");
                // Left is the CSS default and adds no style.
                if (it.hAlign != HAlign::Left)
                    style += it.hAlign == HAlign::Center ? QStringLiteral("text-align:center;") : QStringLiteral("text-align:right;");
                // CSS turns positive angles clockwise, so the angle is negated to turn the text
                // the other way.
                if (it.rotation != 0)
                    style += QStringLiteral("transform:rotate(-%1deg);").arg(it.rotation);
                // Lines are joined with newlines and escaped; white-space:pre keeps them as
                // separate rows.
                out += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(style, it.lines.join(u'\n').toHtmlEscaped());
                break;
            }
            case PageItem::Kind::Rect:
            case PageItem::Kind::Ellipse: {
                QString style = box;
                if (it.fill.isValid())
                    style += QStringLiteral("background:") + css(it.fill) + u';';
                // Shapes draw a border on all four sides as soon as any frame side is on, unlike
                // text.
                if (it.frame.any())
                    style += QStringLiteral("border:") + mm(it.frame.width) + QStringLiteral(" solid ") + css(it.frame.color) + u';';
                // An ellipse is the same box with fully rounded corners.
                if (it.kind == PageItem::Kind::Ellipse)
                    style += QStringLiteral("border-radius:50%;");
                out += QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
                break;
            }
            case PageItem::Kind::Line: {
                // A line is a zero-height div as long as the segment, starting at p1 and turned
                // about its top left corner. QLineF::angle() counts counter-clockwise, so it is
                // negated for CSS. Example: (0,0) to (10,10) has angle 315, and rotate(-315deg)
                // equals 45 degrees clockwise, pointing down to the right.
                const QLineF l(it.p1, it.p2);
                out += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:0;border-top:%4 solid %5;transform-origin:0 0;"
                                      "transform:rotate(%6deg)\"></div>\n")
                           .arg(mm(it.p1.x()), mm(it.p1.y()), mm(l.length()), mm(it.frame.width), css(it.frame.color),
                                QString::number(-l.angle(), 'f', 2));
                break;
            }
            case PageItem::Kind::Image:
                out += QStringLiteral("<div style=\"%1%2\">").arg(box, frameCss(it.frame));
                // The image is embedded as a data URI only when it decodes. An empty or broken
                // blob leaves just the framed box.
                if (!it.image.isEmpty() && !QImage::fromData(it.image).isNull())
                    out += QStringLiteral("<img style=\"width:100%;height:100%;object-fit:%1\" src=\"data:%2;base64,%3\">")
                               .arg(it.fit == PictureFit::Stretch ? QStringLiteral("fill") : QStringLiteral("contain"),
                                    imageMime(it.image), QString::fromLatin1(it.image.toBase64()));
                out += QStringLiteral("</div>\n");
                break;
            }
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    // Encoded as UTF-8 to match the meta charset in the head.
    return out.toUtf8();
}

void exportHtml(const PreparedReport& report, const QString& path)
{
    writeFileAtomically(path, htmlBytes(report));
}

QString plainTextOf(const PreparedReport& report)
{
    constexpr double kCharW = 2.0; // mm per character column
    constexpr double kLineH = 4.2; // mm per text row
    // One piece of text on one character row, where its box wants it.
    struct Piece
    {
        int row;
        int col;
        QString text;
    };
    QStringList pages;
    for (int p = 0; p < report.countPages(); ++p) {
        const PreparedPage& page = report.pageAt(p);
        QList<Piece> pieces;
        for (const PageItem& it : page.items) {
            // Only unrotated text reaches the text output. Shapes, lines, images and turned text
            // are dropped.
            if (it.kind != PageItem::Kind::Text || it.rotation != 0)
                continue;
            // Positions round to character cells, and the width is at least one column. A box at
            // left 20 mm, top 42 mm and 30 mm wide starts at column 10, row 10, and is 15 columns
            // wide.
            const int width = qMax(1, int(std::lround(it.rect.width() / kCharW)));
            const int left = int(std::lround(it.rect.left() / kCharW));
            int row = int(std::lround(it.rect.top() / kLineH));
            for (const QString& line : it.lines) {
                // Blank or whitespace-only lines print nothing but still take a row.
                const QString s = line.trimmed().isEmpty() ? QString() : line;
                int col = left;
                // Right and centred text move within the box. Text longer than the box starts at
                // its left edge, never before it. Example: "123" right-aligned in the box above
                // lands at column 10 + 15 - 3 = 22.
                if (it.hAlign == HAlign::Right)
                    col += width - int(s.size());
                else if (it.hAlign == HAlign::Center)
                    col += (width - int(s.size())) / 2;
                if (!s.isEmpty())
                    pieces.append(Piece{row, qMax(left, col), s});
                ++row;
            }
        }
        // A text wider than its columns pushes its right neighbours on, never over them: a value
        // is always whole and always stands apart from the next one.
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
            // The sort is stable, by row then column, so pieces at the same spot keep the order of
            // the page's items.
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        QList<QString> grid;
        for (const Piece& p : pieces) {
            while (grid.size() <= p.row)
                grid.append(QString());
            QString& line = grid[p.row];
            int col = qMax(0, p.col);
            // A piece never starts before one column past what its row already holds.
            if (!line.isEmpty())
                col = qMax(col, int(line.size()) + 1);
            line = line.leftJustified(col, u' ') + p.text;
        }
        for (QString& line : grid)
            while (line.endsWith(u' '))
                line.chop(1);
        // Leading empty rows are removed because rows count from the page top. Empty rows between
        // pieces of text stay.
        while (!grid.isEmpty() && grid.first().isEmpty())
            grid.removeFirst();
        pages.append(grid.join(u'\n'));
    }
    // Pages are separated by a newline followed by a form feed.
    return pages.join(QStringLiteral("\n\f"));
}

void exportText(const PreparedReport& report, const QString& path)
{
    // A final newline ends the file.
    writeFileAtomically(path, plainTextOf(report).toUtf8() + '\n');
}

} // namespace report
