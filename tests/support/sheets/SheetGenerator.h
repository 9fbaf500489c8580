#pragma once

#include "omr/SheetLayout.h"

#include <opencv2/core.hpp>

#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

/// Seeded generator of answer sheets and of webcam photos of them, driven by a SheetLayout.
/// Used by the tests, the benchmark and the tool that writes the printable blank sheet.
namespace sheets {

/// One pencil mark: a bubble of the layout (column and row index) and its grey level.
struct Mark
{
    int column = 0;
    int row = 0;
    int grey = 70;
};

/// What a filled-in sheet holds, as the reader should give it back.
struct SheetContent
{
    QString number = QStringLiteral("0000"); ///< one digit per number column; a space leaves the column empty
    QChar booklet = QLatin1Char('A');        ///< a letter of the layout's booklet row, or ' '
    /// One string per answer block of the layout, in layout order (five subjects of 25 on Dorvika's sheet, two
    /// blocks of 20 on the lesson sheet): a letter of the block, ' ' blank, '*' double mark.
    std::array<QString, 5> answers;

    /// The marks to draw for this content; a '*' row gets two marks (the row's first two letters shifted by the
    /// row number so that different pairs appear).
    std::vector<Mark> marks(const omr::SheetLayout& layout, uint32_t seed) const;
};

/// A random but reproducible content of Dorvika's sheet (booklet A or B): blanks and double marks at the given
/// rates.
SheetContent randomContent(uint32_t seed, double blankRate = 0.12, double doubleRate = 0.0);
/// The same for any layout: as many digits as number columns, a booklet letter of its booklet row, one answer
/// per row of every answer block from the block's letters.
SheetContent randomContent(const omr::SheetLayout& layout, uint32_t seed, double blankRate = 0.12,
                           double doubleRate = 0.0);

/// Paper and print geometry in millimetres (A4 landscape unless geometryFor says otherwise).
struct SheetGeometry
{
    double paperWidth = 297;
    double paperHeight = 210;
    /// Frame reference rectangle: where the reader's peak search finds the frame lines (their dark inner edge).
    double frameLeft = 23.5;
    double frameTop = 8.0;
    double frameWidth = 250;
    double frameHeight = 194.5;
    /// The reader's crop margin (5 px) in millimetres at the nominal photo scale (paper at 85% of 480 px).
    double marginMm = 2.57;
    double lineWidth = 2.4;  ///< the frame line: a ramp from grey outside to black at its inner edge
    double stripWidth = 0.7; ///< mid-grey strip just inside the line, so its fall is seen at once
    double bubbleRadius = 2.4;
    /// Printed under the frame, and above each answer block in order.
    QString title = QStringLiteral("Dorvika Deneme Sınavı Cevap Formu");
    QStringList answerCaptions = {QStringLiteral("TÜRKÇE"), QStringLiteral("MATEMATİK"),
                                  QStringLiteral("FEN BİLİMLERİ"), QStringLiteral("SOSYAL BİLGİLER"),
                                  QStringLiteral("İNGİLİZCE")};
    bool continuousNumbers = false; ///< question numbers run on from block to block

    /// Centre of a bubble in millimetres.
    QPointF bubbleCentre(const omr::SheetLayout& layout, int column, int row) const;
};

/// Telmarin's narrow book-test sheet (a third of an A4 page, 99 by 210 mm): the crop box inside its frame
/// is 0.44 as wide as high, the middle of the reader's window of 0.42 to 0.46.
SheetGeometry bookSheetGeometry();

/// The paper and frame a layout is printed with: Dorvika's sheet fills A4 landscape; the lesson sheet's nearly
/// square frame (width / height about 0.95) stands on a 210 by 220 mm sheet; Telmarin's is bookSheetGeometry().
SheetGeometry geometryFor(const omr::SheetLayout& layout);

/// Draws the sheet (blank when content is null) with `painter` set up in millimetres.
void paintSheet(QPainter& painter, const omr::SheetLayout& layout, const SheetGeometry& geometry,
                const SheetContent* content, uint32_t seed = 1);

/// Renders the sheet as a paper picture of the given width in pixels (BGR).
cv::Mat renderSheet(const omr::SheetLayout& layout, const SheetContent* content, int widthPx = 1400,
                    uint32_t seed = 1, const SheetGeometry& geometry = {});

/// How the simulated webcam sees the sheet.
struct PhotoConditions
{
    int viewWidth = 640;
    int viewHeight = 480;
    double sheetFraction = 0.88; ///< paper height / view height
    double rotation = 0;         ///< degrees, counter-clockwise
    double keystone = 0;         ///< top edge shorter than the bottom by this fraction
    double shiftX = 0;           ///< fraction of the view width
    double shiftY = 0;
    cv::Scalar desk = cv::Scalar(95, 110, 125); ///< BGR
    double deskTexture = 12;
    double gradient = 0;         ///< light falls by this fraction across the view
    double gradientAngle = 30;   ///< direction of the fall, degrees
    double vignette = 0.05;
    cv::Scalar cast = cv::Scalar(1, 1, 1); ///< per-channel gains, BGR
    double exposure = 1.0;
    double blur = 0.8;           ///< Gaussian sigma in view pixels
    double noise = 3;            ///< sigma of the pixel noise
    int jpegQuality = 0;         ///< 0: no compression
    double visibleFraction = 1;  ///< < 1: the sheet is pushed out of the view so only this part shows
};

/// A photo of the paper picture under the given conditions (BGR, viewWidth by viewHeight).
cv::Mat photograph(const cv::Mat& paper, const PhotoConditions& conditions, uint32_t seed,
                   const SheetGeometry& geometry = {});

/// A frame of a covered camera: nearly black, a little noise.
cv::Mat coveredCamera(int width, int height, uint32_t seed);
/// An empty desk, lit like a photo.
cv::Mat emptyDesk(const PhotoConditions& conditions, uint32_t seed);

/// What the reader should give back for the content (number as decimal text, booklet, answers).
struct ExpectedRead
{
    QString number;
    QString booklet;
    std::array<QString, 5> answers;
};
ExpectedRead expectedRead(const SheetContent& content);

/// A frame in which no sheet can be read, named for test tables.
struct FrameWithoutSheet
{
    const char* name;
    std::function<cv::Mat()> frame;
};
inline std::ostream& operator<<(std::ostream& os, const FrameWithoutSheet& f) { return os << f.name; }

/// The sheet with `content`, photographed with only 55 % of it in the view.
cv::Mat halfVisibleSheet(const SheetContent& content,
                         const omr::SheetLayout& layout = omr::FiveSubjectSheetLayout());

/// A covered camera, a dark and a light empty desk, a sheet of the layout half out of the view and no picture.
std::vector<FrameWithoutSheet> framesWithoutSheet(const omr::SheetLayout& layout = omr::FiveSubjectSheetLayout());

/// Light and pose conditions named for test tables.
struct PhotoScene
{
    const char* name;
    PhotoConditions conditions;
};
inline std::ostream& operator<<(std::ostream& os, const PhotoScene& s) { return os << s.name; }

/// The reading tests' table of conditions: clean, a light gradient, a small sheet on a dark desk, rotations,
/// perspective, blur, noise, JPEG and everything at once.
std::vector<PhotoScene> photoScenes();

} // namespace sheets
