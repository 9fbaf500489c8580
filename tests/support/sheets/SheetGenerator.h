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
#include <random>
#include <string>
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

/// Paper and print geometry in millimetres, as designedSheet() lays it out for a layout.
struct SheetGeometry
{
    double paperWidth = 297;
    double paperHeight = 210;
    /// Inner edge of the frame line (where the reader's peak search and the corner finder find it).
    double frameLeft = 0;
    double frameTop = 0;
    double frameWidth = 0;
    double frameHeight = 0;
    /// The reader's crop box inside the inner edge, per side: the crop margin plus where the peak search puts
    /// each border line, at the scale of a rectified picture.
    double insetLeft = 0;
    double insetTop = 0;
    double insetRight = 0;
    double insetBottom = 0;
    double lineWidth = 0;    ///< the frame line: grey outside, black at its inner edge
    double stripWidth = 0;   ///< mid-grey strip just inside the line, so its fall is seen at once
    double bubbleRadius = 0;
    /// Printed under the frame, and above each answer block in order.
    QString title = QStringLiteral("Dorvika Deneme Sınavı Cevap Formu");
    QStringList answerCaptions = {QStringLiteral("TÜRKÇE"), QStringLiteral("MATEMATİK"),
                                  QStringLiteral("FEN BİLİMLERİ"), QStringLiteral("SOSYAL BİLGİLER"),
                                  QStringLiteral("İNGİLİZCE")};
    bool continuousNumbers = false; ///< question numbers run on from block to block

    /// Centre of a bubble in millimetres.
    QPointF bubbleCentre(const omr::SheetLayout& layout, int column, int row) const;
};

/// The printed design for the reader, for any layout: the frame (crop box ratio `boxAspect`) as large as the
/// paper allows with room for captions above and a title below; a frame line about 20 pixels wide in a reading
/// picture (5 % of the frame's height), fading outwards; bubbles nine tenths of the closest bubble spacing
/// across, so that a filled bubble covers the 11 by 11 reading window; the crop inset set per side.
SheetGeometry designedSheet(const omr::SheetLayout& layout, double boxAspect, int cropMargin, double paperWidth,
                            double paperHeight);

/// Dorvika's sheet on A4 landscape.
const SheetGeometry& dorvikaSheet();

/// The sheet each programme prints for its layout, designed as above: Dorvika's on A4 landscape, Brevana's
/// lesson sheet (nearly square frame) on 210 by 220 mm, Telmarin's narrow book-test sheet on 99 by 210 mm (a
/// third of an A4 page), each with its crop-box ratio in the middle of what its reader accepts, title and captions.
SheetGeometry geometryFor(const omr::SheetLayout& layout);
/// Telmarin's book-test sheet (geometryFor of its layout).
const SheetGeometry& bookSheetGeometry();

/// Draws the sheet (blank when content is null) with `painter` set up in millimetres.
void paintSheet(QPainter& painter, const omr::SheetLayout& layout, const SheetGeometry& geometry,
                const SheetContent* content, uint32_t seed = 1);

/// Renders the sheet as a paper picture of the given width in pixels (BGR).
cv::Mat renderSheet(const omr::SheetLayout& layout, const SheetContent* content, int widthPx = 1400,
                    uint32_t seed = 1, const SheetGeometry& geometry = dorvikaSheet());

/// How the simulated webcam sees the sheet.
struct PhotoConditions
{
    int viewWidth = 640;
    int viewHeight = 480;
    double sheetFraction = 0.88; ///< paper height / view height
    double rotation = 0;         ///< degrees, counter-clockwise
    double keystone = 0;         ///< top edge shorter than the bottom by this fraction (negative: longer)
    double keystoneSide = 0;     ///< left edge shorter than the right by this fraction (negative: longer)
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
                   const SheetGeometry& geometry = dorvikaSheet());

/// Random but reproducible webcam conditions (`rng` seeded by the caller): 30 % of the views 1280x720 unless
/// `view` is given, rotation up to 12°, keystone up to 6 % both ways, light, mid and dark desks, uneven light,
/// vignette, colour cast, blur, noise and a JPEG quality of 60-90; the whole paper in view, placed anywhere.
/// `text` (when given) gets the conditions in one line.
PhotoConditions webcamConditions(std::mt19937& rng, std::string* text = nullptr, cv::Size view = {});

/// Where the paper's corners land in the photo (top left, top right, bottom right, bottom left).
std::array<cv::Point2d, 4> paperCornersInPhoto(const PhotoConditions& conditions, const SheetGeometry& geometry);

/// A hand held before the camera: a skin-coloured palm and fingers over `background` (BGR, changed in place).
void drawHand(cv::Mat& background, cv::Point2d palm, double size, double degrees, uint32_t seed);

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

/// A covered camera, a dark and a light empty desk, a hand before the desk, a hand close to a 16:9 camera, a
/// sheet of the layout half out of the view and no picture at all.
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
