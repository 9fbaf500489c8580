/*
 * Makes synthetic optical answer sheets and webcam-like photos of them, for the reader's tests and
 * tools. geometryFor turns a layout and its reader's parameters into a SheetGeometry in
 * millimetres. SheetContent is either given or drawn at random, and is turned into pencil marks.
 * paintSheet draws frame, bubbles, captions and marks with any QPainter in millimetre units;
 * renderSheet rasterises that into a BGR Mat. photograph warps the page onto a textured desk with
 * a perspective transform, then adds light falloff, blur, noise and JPEG loss. Every random step
 * is seeded, so one seed always gives the same picture. photoScenes, framesWithoutSheet and
 * webcamConditions list the scenes that tests iterate over.
 */
#include "sheets/SheetGenerator.h"

#include "omr/BubbleReaders.h"
#include "omr/SheetFinder.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QFont>
#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>

namespace sheets {
namespace {

using namespace Qt::StringLiterals;

// Paper tone; renderSheet also fills the image with it before painting.
const QColor kPaper(248, 247, 243);
const QColor kDropoutInk(235, 130, 130); // light red: vanishes in the red channel the reader tests
const QColor kBlackInk(25, 25, 25);

// Returns the nth block with this role, counting from 0, by counting nth down on each match;
// returns nullptr when there are fewer.
const omr::SheetBlock* findBlock(const omr::SheetLayout& layout, omr::BlockRole role, int nth = 0)
{
    for (const omr::SheetBlock& b : layout.blocks)
        if (b.role == role && nth-- == 0)
            return &b;
    return nullptr;
}

// Bubbles a block prints: every letter that is not a space, on each of its lines.
template <typename F>
void forEachBubble(const omr::SheetBlock& block, F&& f)
{
    // In a DigitColumns block each line is a column and its letters run down the rows. In other
    // blocks each line is a row and its letters run across the columns. Index pairs past the end
    // of the block's columns or rows are skipped, not drawn.
    for (int line = 0; line < block.count; ++line) {
        for (qsizetype k = 0; k < block.letters.size(); ++k) {
            const QChar letter = block.letters.at(k);
            if (letter == u' ')
                continue;
            const bool byColumns = block.reader == omr::BubbleReader::DigitColumns;
            const size_t l = static_cast<size_t>(line);
            const size_t kk = static_cast<size_t>(k);
            if (byColumns ? (l >= block.columns.size() || kk >= block.rows.size())
                          : (kk >= block.columns.size() || l >= block.rows.size()))
                continue;
            const int column = byColumns ? block.columns[l] : block.columns[kk];
            const int row = byColumns ? block.rows[kk] : block.rows[l];
            f(column, row, letter);
        }
    }
}

// The painter works in millimetres, so a pixel size of 1 is 1 mm. setPixelSize replaces the point
// size set before it, so the rounded whole-millimetre size is what is drawn.
QFont fontMm(double heightMm, bool bold = false)
{
    QFont f(u"Liberation Sans"_s);
    f.setPointSizeF(heightMm * 72.0 / 25.4); // painter is in millimetres; pixel-size 1 = 1 mm
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(heightMm))));
    f.setBold(bold);
    return f;
}

// Text is drawn centred on, ending at, or starting at `centre`, depending on the alignment.
void drawText(QPainter& p, const QPointF& centre, const QString& text, double heightMm, const QColor& colour,
              Qt::Alignment align = Qt::AlignCenter, bool bold = false)
{
    // Fonts only come in whole pixel sizes; draw at 10x and scale down for fractional millimetres.
    p.save();
    p.translate(centre);
    p.scale(0.1, 0.1);
    // At ten times scale a 2.6 mm font is set as 26 pixels, so whole-pixel rounding costs at most
    // 0.05 mm, not 0.5 mm.
    p.setFont(fontMm(heightMm * 10, bold));
    p.setPen(colour);
    // 800 units at scale 0.1 is an 80 mm wide box, twice the text height tall and centred on the
    // point; right and left alignment move the box to end or start there.
    const QRectF box(-400, -heightMm * 10, 800, heightMm * 20);
    QRectF r = box;
    if (align & Qt::AlignRight)
        r = QRectF(-800, -heightMm * 10, 800, heightMm * 20);
    else if (align & Qt::AlignLeft)
        r = QRectF(0, -heightMm * 10, 800, heightMm * 20);
    p.drawText(r, static_cast<int>(align | Qt::AlignVCenter), text);
    p.restore();
}

} // namespace

// Column and row positions are percentages of the inner box: the frame less the insets to where
// the reader finds the border lines.
QPointF SheetGeometry::bubbleCentre(const omr::SheetLayout& layout, int column, int row) const
{
    const double bx = frameLeft + insetLeft;
    const double by = frameTop + insetTop;
    const double bw = frameWidth - insetLeft - insetRight;
    const double bh = frameHeight - insetTop - insetBottom;
    const double px = layout.ColumnPercents.at(static_cast<size_t>(column));
    const double py = layout.RowPercents.at(static_cast<size_t>(row));
    return {bx + bw * px / 100.0, by + bh * py / 100.0};
}

// Sizes the frame so the whole sheet fits the paper after print margins, caption room and line
// widths are left, with the proportions the reader rectifies to. Then it derives the bubble radius
// from the tightest bubble spacing.
SheetGeometry designedSheet(const omr::SheetLayout& layout, double boxAspect, int cropMargin, double paperWidth,
                            double paperHeight)
{
    // Where the reader's peak search puts the border lines of this frame in a rectified picture, in pixels inward
    // from the edge the corner finder maps (the grey strip's inner edge). Measured on flat photos of the printed
    // sheet: the black edge lies beyond the strip, and a right or bottom line's fall is seen one pixel further out.
    constexpr double kPeakLeft = -2.6, kPeakTop = -2.75, kPeakRight = -3.85, kPeakBottom = -4.25;
    constexpr double kPrintMargin = 4; // what a printer leaves white
    constexpr double kCaptionRoom = 5; // above the frame line and below it
    constexpr double kLineShare = 0.05;

    SheetGeometry g;
    g.paperWidth = paperWidth;
    g.paperHeight = paperHeight;
    // The sheet is drawn with the proportions rectification gives it, so the warp scales both ways alike.
    const cv::Rect2f rectified = omr::rectifiedFrameRect(boxAspect, cropMargin);
    const double widthPerHeight = rectified.width / rectified.height;
    // The frame height allowed by the paper's height and by its width, with a line of 5% of the
    // frame height on each side. With A4 landscape and a ratio of 1.5: byHeight = (210 − 8 − 10) /
    // 1.1 = 174.5, byWidth = 289 / 1.6 = 180.6. So the height is 174.5 mm and the width is 261.8
    // mm.
    const double byHeight = (paperHeight - 2 * kPrintMargin - 2 * kCaptionRoom) / (1 + 2 * kLineShare);
    const double byWidth = (paperWidth - 2 * kPrintMargin) / (widthPerHeight + 2 * kLineShare);
    g.frameHeight = std::min(byHeight, byWidth);
    g.frameWidth = g.frameHeight * widthPerHeight;
    g.lineWidth = kLineShare * g.frameHeight;
    g.stripWidth = 0.7;
    g.frameLeft = (paperWidth - g.frameWidth) / 2;
    g.frameTop = (paperHeight - g.frameHeight) / 2;
    // Millimetres per rectified pixel, used to turn the reader's peak offsets into printed insets.
    // For example, a crop margin of 10 gives a left inset of 7.4 px times this.
    const double mmPerPixel = g.frameHeight / rectified.height;
    g.insetLeft = (cropMargin + kPeakLeft) * mmPerPixel;
    g.insetTop = (cropMargin + kPeakTop) * mmPerPixel;
    g.insetRight = (cropMargin + kPeakRight) * mmPerPixel;
    g.insetBottom = (cropMargin + kPeakBottom) * mmPerPixel;

    // The closest spacing of two bubbles of one block, across or down.
    const double boxWidth = g.frameWidth - g.insetLeft - g.insetRight;
    const double boxHeight = g.frameHeight - g.insetTop - g.insetBottom;
    // Stays at 1e9 only when no block has two columns or two rows, which selects the 2.5 mm
    // fallback radius below.
    double spacing = 1e9;
    auto closest = [&](const std::vector<int>& indexes, const std::vector<double>& percents, double length) {
        for (size_t i = 1; i < indexes.size(); ++i) {
            const double a = percents.at(static_cast<size_t>(indexes[i - 1]));
            const double b = percents.at(static_cast<size_t>(indexes[i]));
            spacing = std::min(spacing, std::abs(b - a) * length / 100);
        }
    };
    for (const omr::SheetBlock& block : layout.blocks) {
        closest(block.columns, layout.ColumnPercents, boxWidth);
        closest(block.rows, layout.RowPercents, boxHeight);
    }
    // A radius of 45% of the spacing leaves a gap of a tenth of it: 5 mm spacing gives 2.25 mm
    // radius and 0.5 mm between bubbles.
    g.bubbleRadius = spacing < 1e9 ? 0.45 * spacing : 2.5;
    return g;
}

// Picks paper and reader parameters by the layout's name; any other name gets 297×210 mm landscape
// with no title or captions.
SheetGeometry geometryFor(const omr::SheetLayout& layout)
{
    // Each programme's paper, and the crop-box ratio in the middle of what its reader accepts.
    auto designed = [&layout](const omr::FramePipelineParameters& p, double paperWidth, double paperHeight) {
        return designedSheet(layout, (p.SheetAspectLow + p.SheetAspectHigh) / 2, p.CropMargin, paperWidth,
                             paperHeight);
    };
    if (layout.name == u"LessonSheetLayout"_s) {
        // 210 mm wide and 220 mm high: the page is taller than the sheet.
        SheetGeometry g = designed(omr::BrevanaPipelineParameters(), 210, 220);
        g.title = u"Brevana Ders Sınavı Cevap Formu"_s;
        g.answerCaptions = {u"SORULAR 1-20"_s, u"SORULAR 21-40"_s};
        g.continuousNumbers = true;
        return g;
    }
    if (layout.name == u"BookSheetLayout"_s) {
        SheetGeometry g = designed(omr::TelmarinPipelineParameters(), 99, 210);
        g.title = u"Telmarin Kitap Sınavı Cevap Formu"_s;
        g.answerCaptions = {u"CEVAPLAR"_s};
        return g;
    }
    return designed(omr::DorvikaPipelineParameters(), 297, 210);
}

// Built on first use and then shared; the same holds for bookSheetGeometry below.
const SheetGeometry& dorvikaSheet()
{
    static const SheetGeometry g = geometryFor(omr::FiveSubjectSheetLayout());
    return g;
}

const SheetGeometry& bookSheetGeometry()
{
    static const SheetGeometry g = geometryFor(omr::BookSheetLayout());
    return g;
}

// Turns the content into marks, each with a grey level of 50 to 95 drawn from a generator seeded
// by `seed`. The same content and seed always give the same greys.
std::vector<Mark> SheetContent::marks(const omr::SheetLayout& layout, uint32_t seed) const
{
    std::mt19937 rng(seed * 2654435761u + 17u);
    std::uniform_int_distribution<int> grey(50, 95);
    std::vector<Mark> out;
    if (const omr::SheetBlock* b = findBlock(layout, omr::BlockRole::StudentNumber)) {
        // Each character of the number is marked in its own column, at the row of its letter in
        // the block. Spaces and characters the block does not print leave that column unmarked.
        for (qsizetype c = 0; c < number.size() && static_cast<size_t>(c) < b->columns.size(); ++c) {
            const qsizetype k = b->letters.indexOf(number.at(c));
            if (number.at(c) != u' ' && k >= 0 && static_cast<size_t>(k) < b->rows.size())
                out.push_back({b->columns[static_cast<size_t>(c)], b->rows[static_cast<size_t>(k)], grey(rng)});
        }
    }
    for (int s = 0; s < int(answers.size()); ++s) {
        const omr::SheetBlock* b = findBlock(layout, omr::BlockRole::Answers, s);
        if (!b)
            break;
        const QString& a = answers[static_cast<size_t>(s)];
        for (qsizetype r = 0; r < a.size() && static_cast<size_t>(r) < b->rows.size(); ++r) {
            const int row = b->rows[static_cast<size_t>(r)];
            const QChar ch = a.at(r);
            // '*' marks two letters of the row. For n letters the second is 1 to n − 1 steps past
            // the first, so for n of two or more they always differ. For example, n = 5, r = 3, s
            // = 1 gives first 4 and second (4 + 1 + 3) % 5 = 3.
            if (ch == u'*') {
                const int n = static_cast<int>(b->letters.size());
                const int first = static_cast<int>(r + s) % n;
                const int second = (first + 1 + static_cast<int>(r) % (n - 1)) % n;
                out.push_back({b->columns[static_cast<size_t>(first)], row, grey(rng)});
                out.push_back({b->columns[static_cast<size_t>(second)], row, grey(rng)});
                continue;
            }
            const qsizetype k = b->letters.indexOf(ch);
            if (ch != u' ' && k >= 0)
                out.push_back({b->columns[static_cast<size_t>(k)], row, grey(rng)});
        }
    }
    if (const omr::SheetBlock* b = findBlock(layout, omr::BlockRole::Booklet)) {
        // The booklet is marked on the block's first row; a space or an unknown letter leaves it
        // blank.
        const qsizetype k = booklet == u' ' ? -1 : b->letters.indexOf(booklet);
        if (k >= 0 && !b->rows.empty())
            out.push_back({b->columns[static_cast<size_t>(k)], b->rows.front(), grey(rng)});
    }
    return out;
}

// Layout-free content: a 4-digit number, booklet A or B, and 25 answers of A–D in every answers
// string. With blankRate 0.1 and doubleRate 0.02, x below 0.1 is blank, 0.1 to 0.12 is a double
// mark, and anything else is a letter.
SheetContent randomContent(uint32_t seed, double blankRate, double doubleRate)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> letter(0, 3);
    SheetContent c;
    c.number.clear();
    for (int i = 0; i < 4; ++i)
        c.number += QChar(u'0' + digit(rng));
    c.booklet = u(rng) < 0.5 ? u'A' : u'B';
    for (QString& a : c.answers) {
        a.clear();
        for (int q = 0; q < 25; ++q) {
            const double x = u(rng);
            if (x < blankRate)
                a += u' ';
            else if (x < blankRate + doubleRate)
                a += u'*';
            else
                a += QChar(u'A' + letter(rng));
        }
    }
    return c;
}

// Content shaped by the layout: as many digits as the number block has lines, a booklet letter
// taken from the block's non-space letters, and block.count answers for each answers block found.
// The draws for blanks and double marks follow the same thresholds as above.
SheetContent randomContent(const omr::SheetLayout& layout, uint32_t seed, double blankRate, double doubleRate)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::uniform_int_distribution<int> digit(0, 9);
    SheetContent c;
    c.number.clear();
    if (const omr::SheetBlock* b = findBlock(layout, omr::BlockRole::StudentNumber))
        for (int i = 0; i < b->count; ++i)
            c.number += QChar(u'0' + digit(rng));
    if (const omr::SheetBlock* b = findBlock(layout, omr::BlockRole::Booklet)) {
        QString letters = b->letters;
        letters.remove(u' ');
        std::uniform_int_distribution<int> pick(0, int(letters.size()) - 1);
        c.booklet = letters.at(pick(rng));
    }
    for (size_t s = 0; s < c.answers.size(); ++s) {
        const omr::SheetBlock* b = findBlock(layout, omr::BlockRole::Answers, int(s));
        if (!b)
            break;
        std::uniform_int_distribution<int> letter(0, int(b->letters.size()) - 1);
        QString& a = c.answers[s];
        for (int q = 0; q < b->count; ++q) {
            const double x = u(rng);
            if (x < blankRate)
                a += u' ';
            else if (x < blankRate + doubleRate)
                a += u'*';
            else
                a += b->letters.at(letter(rng));
        }
    }
    return c;
}

// Paints in millimetres: the caller scales the painter so that one unit is one millimetre of
// paper. The painter's state is saved and restored around all of it.
void paintSheet(QPainter& p, const omr::SheetLayout& layout, const SheetGeometry& g, const SheetContent* content,
                uint32_t seed)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRectF(0, 0, g.paperWidth, g.paperHeight), kPaper);

    // Frame: each line darkens towards the inside and ends in black, then a mid-grey strip, so that the
    // column and row sums have one clear maximum per border and fall right after it.
    const double L = g.frameLeft;
    const double T = g.frameTop;
    const double R = g.frameLeft + g.frameWidth;
    const double B = g.frameTop + g.frameHeight;
    const double w = g.lineWidth;
    // The outer end nearly as light as paper: the auto-crop stops only where two neighbouring lines lie near the
    // average, which a gradual fade always offers and an abrupt paper-to-grey edge may not.
    const QColor outer(225, 225, 225);
    const QColor inner(0, 0, 0);
    const QColor strip(95, 95, 95);
    p.setPen(Qt::NoPen);
    auto ramp = [&](const QRectF& r, QPointF from, QPointF to) {
        QLinearGradient grad(from, to);
        grad.setColorAt(0, outer);
        grad.setColorAt(1, inner);
        p.fillRect(r, grad);
    };
    // Left, right, top and bottom lines, each shaded from light outside to black at the frame
    // edge.
    ramp(QRectF(L - w, T - w, w, B - T + 2 * w), {L - w, 0}, {L, 0});
    ramp(QRectF(R, T - w, w, B - T + 2 * w), {R + w, 0}, {R, 0});
    ramp(QRectF(L - w, T - w, R - L + 2 * w, w), {0, T - w}, {0, T});
    ramp(QRectF(L - w, B, R - L + 2 * w, w), {0, B + w}, {0, B});
    const double s = g.stripWidth;
    // The grey strips lie just inside the frame edge, which is the edge the corner finder maps.
    p.fillRect(QRectF(L, T, s, B - T), strip);
    p.fillRect(QRectF(R - s, T, s, B - T), strip);
    p.fillRect(QRectF(L, T, R - L, s), strip);
    p.fillRect(QRectF(L, B - s, R - L, s), strip);

    // Bubbles and their letters in dropout ink.
    const double r = g.bubbleRadius;
    QPen bubblePen(kDropoutInk, 0.3);
    for (const omr::SheetBlock& block : layout.blocks) {
        forEachBubble(block, [&](int column, int row, QChar letter) {
            const QPointF c = g.bubbleCentre(layout, column, row);
            p.setPen(bubblePen);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, r, r);
            drawText(p, c, QString(letter), 2.6, kDropoutInk);
        });
    }

    // Question numbers in black left of each answer block; captions in dropout ink.
    const QStringList& subjects = g.answerCaptions;
    int answerBlock = 0;
    size_t firstNumber = 1;
    for (const omr::SheetBlock& block : layout.blocks) {
        if (block.role != omr::BlockRole::Answers)
            continue;
        // The first and last columns of the block's top row give the centre for the block's
        // caption.
        const QPointF first = g.bubbleCentre(layout, block.columns.front(), block.rows.front());
        const QPointF last = g.bubbleCentre(layout, block.columns.back(), block.rows.front());
        for (size_t q = 0; q < block.rows.size(); ++q) {
            const QPointF c = g.bubbleCentre(layout, block.columns.front(), block.rows[q]);
            // Question numbers end 1.2 mm left of the bubble's edge, in black ink, so they stay in
            // the picture the reader sees.
            drawText(p, QPointF(c.x() - r - 1.2, c.y()), QString::number(firstNumber + q), 2.5, kBlackInk,
                     Qt::AlignRight);
        }
        // With continuous numbers, a second 20-row block starts at 21; without them, every block
        // starts again at 1.
        if (g.continuousNumbers)
            firstNumber += block.rows.size();
        if (answerBlock < subjects.size())
            drawText(p, QPointF((first.x() + last.x()) / 2, T - w - 1.9), subjects.at(answerBlock), 2.6, kDropoutInk);
        ++answerBlock;
    }
    if (const omr::SheetBlock* number = findBlock(layout, omr::BlockRole::StudentNumber)) {
        const QPointF a = g.bubbleCentre(layout, number->columns.front(), 0);
        const QPointF b = g.bubbleCentre(layout, number->columns.back(), 0);
        drawText(p, QPointF((a.x() + b.x()) / 2, T - w - 1.9), u"ÖĞRENCİ NO"_s, 2.6, kDropoutInk);
        const QPointF mid = g.bubbleCentre(layout, number->columns.front(), 12);
        drawText(p, QPointF((a.x() + b.x()) / 2, mid.y()), u"Ad Soyad:"_s, 2.4, kDropoutInk);
        if (const omr::SheetBlock* booklet = findBlock(layout, omr::BlockRole::Booklet)) {
            const QPointF k = g.bubbleCentre(layout, booklet->columns.front(), booklet->rows.front());
            drawText(p, QPointF((a.x() + b.x()) / 2, k.y() - 5.2), u"KİTAPÇIK"_s, 2.4, kDropoutInk);
        }
    }
    drawText(p, QPointF(g.paperWidth / 2, B + w + 2.6), g.title, 2.6, kDropoutInk);

    // Pencil marks: filled a little beyond the bubble, as students do.
    if (content) {
        // A generator of its own, so the jitter does not shift the greys drawn in marks() for the
        // same seed.
        std::mt19937 rng(seed ^ 0x9e3779b9u);
        std::uniform_real_distribution<double> jitter(-0.25, 0.25);
        std::uniform_real_distribution<double> size(1.0, 1.12);
        std::uniform_real_distribution<double> squash(0.92, 1.08);
        for (const Mark& m : content->marks(layout, seed)) {
            const QPointF c = g.bubbleCentre(layout, m.column, m.row) + QPointF(jitter(rng), jitter(rng));
            // Filled marks are 0 to 12% larger than the bubble and a little out of round.
            const double rr = r * size(rng);
            p.setPen(Qt::NoPen);
            // A grey with slightly more blue than red and green.
            p.setBrush(QColor(m.grey, m.grey, m.grey + 4));
            p.drawEllipse(c, rr * squash(rng), rr * squash(rng));
        }
    }
    p.restore();
}

// Renders the sheet at widthPx across the paper. For example, 1200 px over 297 mm is 4.04 px/mm,
// so 210 mm gives 848 px high.
cv::Mat renderSheet(const omr::SheetLayout& layout, const SheetContent* content, int widthPx, uint32_t seed,
                    const SheetGeometry& geometry)
{
    const double scale = widthPx / geometry.paperWidth;
    const int heightPx = static_cast<int>(std::lround(geometry.paperHeight * scale));
    QImage image(widthPx, heightPx, QImage::Format_RGB888);
    image.fill(kPaper);
    {
        QPainter p(&image);
        p.scale(scale, scale);
        paintSheet(p, layout, geometry, content, seed);
    }
    cv::Mat rgb(image.height(), image.width(), CV_8UC3);
    // QImage scanlines are padded to 4 bytes, so the rows are copied one by one, taking only width
    // × 3 bytes each.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(rgb.ptr(y), image.constScanLine(y), static_cast<size_t>(image.width()) * 3);
    cv::Mat bgr;
    // OpenCV works in BGR, so the RGB copy is swapped before it is returned.
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

namespace {

// Noise at 1/24 of the view, but never below 2×2, is scaled up cubically to soft blotches. The
// same offset is added to all three channels, so the texture changes only brightness.
cv::Mat deskBackground(const PhotoConditions& c, cv::RNG& rng)
{
    const cv::Size view(c.viewWidth, c.viewHeight);
    cv::Mat coarse(std::max(2, c.viewHeight / 24), std::max(2, c.viewWidth / 24), CV_32FC1);
    rng.fill(coarse, cv::RNG::NORMAL, 0, c.deskTexture);
    cv::Mat field;
    cv::resize(coarse, field, view, 0, 0, cv::INTER_CUBIC);
    cv::Mat desk(view, CV_32FC3);
    for (int y = 0; y < desk.rows; ++y) {
        const float* f = field.ptr<float>(y);
        cv::Vec3f* d = desk.ptr<cv::Vec3f>(y);
        for (int x = 0; x < desk.cols; ++x)
            d[x] = cv::Vec3f(static_cast<float>(c.desk[0] + f[x]), static_cast<float>(c.desk[1] + f[x]),
                             static_cast<float>(c.desk[2] + f[x]));
    }
    return desk;
}

// Light field, blur, noise and compression of a scene in float BGR.
cv::Mat finishPhoto(cv::Mat scene, const PhotoConditions& c, cv::RNG& rng)
{
    // Processes in this order: light, blur, noise, then conversion to 8 bits (saturating) and an
    // optional JPEG round trip. `scene` shares its pixels with the caller's Mat.
    const double a = c.gradientAngle * std::numbers::pi / 180.0;
    const double dx = std::cos(a);
    const double dy = std::sin(a);
    // Projection of the corners onto the direction gives the span that t runs over.
    double lo = 1e9;
    double hi = -1e9;
    for (int cy : {0, c.viewHeight})
        for (int cx : {0, c.viewWidth}) {
            lo = std::min(lo, cx * dx + cy * dy);
            hi = std::max(hi, cx * dx + cy * dy);
        }
    const double cxm = c.viewWidth / 2.0;
    const double cym = c.viewHeight / 2.0;
    const double rmax = std::hypot(cxm, cym);
    for (int y = 0; y < scene.rows; ++y) {
        cv::Vec3f* s = scene.ptr<cv::Vec3f>(y);
        for (int x = 0; x < scene.cols; ++x) {
            // t runs from 0 at the first corner along the gradient direction to 1 at the last.
            // With exposure 1 and gradient 0.4 the far corner gets 0.6 of the light. r is 1 at the
            // view's corners, where the vignette is strongest.
            const double t = ((x * dx + y * dy) - lo) / (hi - lo);
            const double r = std::hypot(x - cxm, y - cym) / rmax;
            const double light = c.exposure * (1.0 - c.gradient * t) * (1.0 - c.vignette * r * r);
            for (int ch = 0; ch < 3; ++ch)
                s[x][ch] = static_cast<float>(s[x][ch] * light * c.cast[ch]);
        }
    }
    if (c.blur > 0)
        cv::GaussianBlur(scene, scene, cv::Size(0, 0), c.blur);
    if (c.noise > 0) {
        cv::Mat n(scene.size(), CV_32FC3);
        rng.fill(n, cv::RNG::NORMAL, 0, c.noise);
        scene += n;
    }
    cv::Mat out;
    scene.convertTo(out, CV_8UC3);
    if (c.jpegQuality > 0) {
        std::vector<uchar> bytes;
        cv::imencode(".jpg", out, bytes, {cv::IMWRITE_JPEG_QUALITY, c.jpegQuality});
        out = cv::imdecode(bytes, cv::IMREAD_COLOR);
    }
    return out;
}

} // namespace

// Corners come in the order top-left, top-right, bottom-right, bottom-left, matching src in
// photograph.
std::array<cv::Point2d, 4> paperCornersInPhoto(const PhotoConditions& c, const SheetGeometry& g)
{
    const double H = c.sheetFraction * c.viewHeight;
    const double W = H * g.paperWidth / g.paperHeight;
    double cx = c.viewWidth / 2.0 + c.shiftX * c.viewWidth;
    const double cy = c.viewHeight / 2.0 + c.shiftY * c.viewHeight;
    // With part of the sheet showing, the sheet is pushed to the right edge so only
    // visibleFraction of its width is in view. This overrides shiftX.
    if (c.visibleFraction < 1.0)
        cx = c.viewWidth - W * c.visibleFraction + W / 2.0;
    const double th = c.rotation * std::numbers::pi / 180.0;
    const double k = c.keystone;
    const double ks = c.keystoneSide;
    // keystone narrows the top and widens the bottom by k/2 of the width each; keystoneSide does
    // the same to the left and right heights.
    const std::array<cv::Point2d, 4> offsets{cv::Point2d(-W / 2 * (1 - k / 2), -H / 2 * (1 - ks / 2)),
                                             cv::Point2d(W / 2 * (1 - k / 2), -H / 2 * (1 + ks / 2)),
                                             cv::Point2d(W / 2 * (1 + k / 2), H / 2 * (1 + ks / 2)),
                                             cv::Point2d(-W / 2 * (1 + k / 2), H / 2 * (1 - ks / 2))};
    std::array<cv::Point2d, 4> out;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d& o = offsets[i];
        out[i] = cv::Point2d(cx + o.x * std::cos(th) + o.y * std::sin(th), cy - o.x * std::sin(th) + o.y * std::cos(th));
    }
    return out;
}

// The same cv::RNG feeds the desk texture and then the finishing noise, so one seed gives one
// photo. An empty paper or a sheetFraction of zero yields a bare desk.
cv::Mat photograph(const cv::Mat& paper, const PhotoConditions& c, uint32_t seed, const SheetGeometry& g)
{
    cv::RNG rng(seed * 7919u + 1u);
    cv::Mat scene = deskBackground(c, rng);
    if (!paper.empty() && c.sheetFraction > 0) {
        const double H = c.sheetFraction * c.viewHeight;
        const double W = H * g.paperWidth / g.paperHeight;
        // Bring the paper near its final size first, so the perspective warp does not alias thin print.
        cv::Mat scaled;
        // For example, W = 500 px from 1200 px of paper gives pre = min(1, 650 / 1200) = 0.54. The
        // paper is never enlarged.
        const double pre = std::min(1.0, 1.3 * W / paper.cols);
        cv::resize(paper, scaled, cv::Size(), pre, pre, cv::INTER_AREA);

        std::vector<cv::Point2f> dst;
        for (const cv::Point2d& p : paperCornersInPhoto(c, g))
            dst.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        const std::vector<cv::Point2f> src{{0, 0},
                                           {static_cast<float>(scaled.cols), 0},
                                           {static_cast<float>(scaled.cols), static_cast<float>(scaled.rows)},
                                           {0, static_cast<float>(scaled.rows)}};
        const cv::Mat m = cv::getPerspectiveTransform(src, dst);
        cv::Mat warped;
        cv::Mat paperF;
        scaled.convertTo(paperF, CV_32FC3);
        cv::warpPerspective(paperF, warped, m, scene.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        cv::Mat mask;
        // A warped mask of ones gives each pixel's share of paper, so anti-aliased paper edges
        // blend into the desk.
        cv::warpPerspective(cv::Mat(scaled.size(), CV_32FC1, cv::Scalar(1.0)), mask, m, scene.size(), cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT);
        for (int y = 0; y < scene.rows; ++y) {
            cv::Vec3f* s = scene.ptr<cv::Vec3f>(y);
            const cv::Vec3f* w = warped.ptr<cv::Vec3f>(y);
            const float* a = mask.ptr<float>(y);
            for (int x = 0; x < scene.cols; ++x)
                s[x] = w[x] * a[x] + s[x] * (1.0f - a[x]);
        }
    }
    return finishPhoto(scene, c, rng);
}

// Near-black frame with faint noise, seeded for repeatability.
cv::Mat coveredCamera(int width, int height, uint32_t seed)
{
    cv::RNG rng(seed);
    cv::Mat f(height, width, CV_32FC3, cv::Scalar(9, 10, 12));
    cv::Mat n(f.size(), CV_32FC3);
    rng.fill(n, cv::RNG::NORMAL, 0, 2.0);
    f += n;
    cv::Mat out;
    f.convertTo(out, CV_8UC3);
    return out;
}

cv::Mat emptyDesk(const PhotoConditions& conditions, uint32_t seed)
{
    return photograph(cv::Mat(), conditions, seed);
}

ExpectedRead expectedRead(const SheetContent& content)
{
    ExpectedRead e;
    e.number = omr::studentNumberText(content.number);
    // A blank booklet is expected to read as an empty string.
    e.booklet = content.booklet == u' ' ? QString() : QString(content.booklet);
    e.answers = content.answers;
    return e;
}

// Offsets are in units of `size`, turned by `degrees` about the palm. The ellipses' angle, turn −
// degrees, keeps each blob aligned with the turned hand.
void drawHand(cv::Mat& background, cv::Point2d palm, double size, double degrees, uint32_t seed)
{
    cv::RNG rng(seed * 31u + 5u);
    const cv::Scalar skin(110 + rng.uniform(-15, 15), 140 + rng.uniform(-15, 15), 195 + rng.uniform(-20, 20));
    const double a = degrees * std::numbers::pi / 180;
    auto at = [&](double dx, double dy) {
        return cv::Point(cvRound(palm.x + (dx * std::cos(a) + dy * std::sin(a)) * size),
                         cvRound(palm.y + (-dx * std::sin(a) + dy * std::cos(a)) * size));
    };
    auto blob = [&](double dx, double dy, double rx, double ry, double turn, const cv::Scalar& colour) {
        cv::ellipse(background, at(dx, dy), cv::Size(cvRound(rx * size), cvRound(ry * size)), turn - degrees, 0, 360,
                    colour, cv::FILLED, cv::LINE_AA);
    };
    blob(0, 0.25, 0.5, 0.55, 0, skin); // palm and wrist
    blob(0, 0.9, 0.35, 0.5, 0, skin * 0.95);
    const double fingers[4][3] = {{-0.33, -0.62, 0.32}, {-0.11, -0.72, 0.36}, {0.11, -0.7, 0.35}, {0.32, -0.58, 0.3}};
    for (const auto& f : fingers)
        blob(f[0], f[1], 0.09, f[2], 0, skin * 1.03);
    blob(-0.55, 0.05, 0.1, 0.3, -40, skin * 0.97); // thumb
}

// A sheet photographed with only 55% of its width inside the right edge of the view.
cv::Mat halfVisibleSheet(const SheetContent& content, const omr::SheetLayout& layout)
{
    PhotoConditions c;
    c.visibleFraction = 0.55;
    const SheetGeometry g = geometryFor(layout);
    return photograph(renderSheet(layout, &content, 1400, 3, g), c, 3, g);
}

std::vector<PhotoScene> photoScenes()
{
    // Each scene starts from default conditions and changes only what its lambda sets.
    auto with = [](auto change) {
        PhotoConditions c;
        change(c);
        return c;
    };
    return {
        {"clean", {}},
        {"light_gradient_40_percent", with([](PhotoConditions& c) { c.gradient = 0.40; })},
        {"sheet_at_75_percent_on_a_dark_desk", with([](PhotoConditions& c) {
             c.sheetFraction = 0.75;
             c.desk = cv::Scalar(35, 40, 48);
         })},
        {"rotated_plus_8", with([](PhotoConditions& c) { c.rotation = 8; })},
        {"rotated_minus_12", with([](PhotoConditions& c) { c.rotation = -12; })},
        {"slight_perspective", with([](PhotoConditions& c) { c.keystone = 0.02; })},
        {"blur", with([](PhotoConditions& c) { c.blur = 1.4; })},
        {"noise", with([](PhotoConditions& c) { c.noise = 8; })},
        {"jpeg_quality_70", with([](PhotoConditions& c) { c.jpegQuality = 70; })},
        {"everything_at_once", with([](PhotoConditions& c) {
             c.gradient = 0.3;
             c.sheetFraction = 0.8;
             c.desk = cv::Scalar(40, 45, 55);
             c.rotation = 5;
             c.keystone = 0.015;
             c.blur = 1.1;
             c.noise = 6;
             c.jpegQuality = 70;
         })},
    };
}

// Each frame is built only when its lambda is called. half_visible_sheet captures layout by
// reference, so the layout must outlive the returned list.
std::vector<FrameWithoutSheet> framesWithoutSheet(const omr::SheetLayout& layout)
{
    return {
        {"covered_camera", [] { return coveredCamera(640, 480, 1); }},
        {"empty_dark_desk", [] { return emptyDesk(PhotoConditions{}, 2); }},
        {"empty_light_desk",
         [] {
             PhotoConditions c;
             c.desk = cv::Scalar(200, 205, 210);
             return emptyDesk(c, 4);
         }},
        {"hand_before_the_desk",
         [] {
             cv::Mat m = emptyDesk(PhotoConditions{}, 5);
             drawHand(m, {330, 260}, 300, 10, 5);
             return m;
         }},
        {"hand_close_to_a_16_9_camera",
         [] {
             PhotoConditions c;
             c.viewWidth = 1280;
             c.viewHeight = 720;
             c.desk = cv::Scalar(200, 205, 210);
             cv::Mat m = emptyDesk(c, 6);
             drawHand(m, {700, 420}, 700, -15, 6);
             return m;
         }},
        {"half_visible_sheet", [&layout] { return halfVisibleSheet(randomContent(layout, 3), layout); }},
        {"no_picture", [] { return cv::Mat(); }},
    };
}

PhotoConditions webcamConditions(std::mt19937& rng, std::string* text, cv::Size view)
{
    std::uniform_real_distribution<double> u(0, 1);
    auto between = [&](double a, double b) { return a + (b - a) * u(rng); };
    PhotoConditions c;
    const bool wide = u(rng) < 0.3; // drawn also when the view is given, so the rest of the draws stay the same
    // A given view size overrides both the default size and the 30% chance of a 1280×720 view.
    if (!view.empty()) {
        c.viewWidth = view.width;
        c.viewHeight = view.height;
    } else if (wide) {
        c.viewWidth = 1280;
        c.viewHeight = 720;
    }
    c.rotation = between(-12, 12);
    c.keystone = between(-0.06, 0.06);
    c.keystoneSide = between(-0.06, 0.06);
    c.sheetFraction = between(0.62, 0.9);
    // One of three desk tones, light, mid or dark, each shifted by the same tint.
    const int desk = static_cast<int>(u(rng) * 3);
    const double tint = between(-10, 10);
    c.desk = desk == 0   ? cv::Scalar(195 + tint, 202 + tint, 210 + tint)
             : desk == 1 ? cv::Scalar(90 + tint, 108 + tint, 125 + tint)
                         : cv::Scalar(30 + tint / 2, 36 + tint / 2, 45 + tint / 2);
    c.gradient = between(0, 0.4);
    c.gradientAngle = between(0, 360);
    c.vignette = between(0, 0.15);
    c.cast = cv::Scalar(between(0.9, 1.05), between(0.97, 1.03), between(0.97, 1.08));
    c.blur = between(0.6, 1.3);
    c.noise = between(2, 7);
    c.jpegQuality = static_cast<int>(between(60, 90));

    // Shrink until the turned and keystoned paper fits, then place it anywhere in the view.
    for (;;) {
        const auto corners = sheets::paperCornersInPhoto(c, sheets::dorvikaSheet());
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (const cv::Point2d& p : corners) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        // Slack keeps 2 px clear on every side; while it is negative, the sheet shrinks by 3% and
        // the corners are measured again.
        const double slackX = c.viewWidth - 4 - (x1 - x0);
        const double slackY = c.viewHeight - 4 - (y1 - y0);
        if (slackX < 0 || slackY < 0) {
            c.sheetFraction *= 0.97;
            continue;
        }
        // Centre of the paper's bounding box moved to a random place where it still fits.
        const double cx = 2 + (x1 - x0) / 2 + slackX * u(rng);
        const double cy = 2 + (y1 - y0) / 2 + slackY * u(rng);
        // Shifts are fractions of the view, so the pixel move is divided by the view size. This
        // relies on visibleFraction staying at its default, so cx follows shiftX.
        c.shiftX += (cx - (x0 + x1) / 2) / c.viewWidth;
        c.shiftY += (cy - (y0 + y1) / 2) / c.viewHeight;
        break;
    }
    char buffer[200];
    std::snprintf(buffer, sizeof buffer,
                  "%dx%d sheet %.2f rot %.1f key %.3f/%.3f shift %.2f/%.2f desk %d grad %.2f blur %.1f jpeg %d",
                  c.viewWidth, c.viewHeight, c.sheetFraction, c.rotation, c.keystone, c.keystoneSide, c.shiftX,
                  c.shiftY, desk, c.gradient, c.blur, c.jpegQuality);
    // The summary of the drawn conditions is written only when the caller asks for it.
    if (text)
        *text = buffer;
    return c;
}

} // namespace sheets
