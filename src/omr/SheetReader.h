#pragma once

#include "omr/BubbleReaders.h"
#include "omr/Frame.h"
#include "omr/SheetFinder.h"
#include "omr/SheetLayout.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace omr {

/// The window's threshold spinners.
struct ReaderThresholds
{
    int MinOkuma = 10; ///< a bubble counts as marked above this many dark pixels
    int CiftFark = 3;  ///< two marks closer than this read as "*"
};

/// The window's offset spinners, in pixels, −10..10.
struct BubbleOffsets
{
    int DKaydir = 0; ///< horizontal
    int YKaydir = 0; ///< vertical
};

/// Why a frame was not read.
enum class Rejection {
    None,
    EmptyFrame,     ///< no picture
    NoBorderPeak,   ///< no printed frame line on one axis (covered camera, empty desk)
    EmptyBox,       ///< the box has no height
    AspectOutOfRange, ///< the box does not have the sheet's proportions
    OneBorderLine,  ///< only one frame line on an axis (a sheet partly out of view)
};

/// Turkish text for a rejection (empty for None).
QString rejectionText(Rejection reason);

/// Text of one block as the reader gave it (untrimmed, one character per row or column).
struct BlockText
{
    QString target;
    BlockRole role = BlockRole::Answers;
    QString text;
};

/// Everything one reading cycle yields.
struct SheetRead
{
    bool accepted = false;
    Rejection rejection = Rejection::EmptyFrame;
    cv::Rect window;         ///< the part of the camera frame that was read
    bool rectified = false;  ///< the printed frame was found and warped upright
    double skewAngle = 0;
    CropBox box;
    double aspect = 0;

    QString OkunanOgrNo = QStringLiteral("0"); ///< decimal text; "0" when unreadable
    bool numberReadable = false;               ///< false: the number must not be looked up
    QString OkunanKT;                          ///< trimmed booklet text: "A", "B", "*" or empty
    std::vector<QString> answers;              ///< one string per answer block, in layout order
    std::vector<BlockText> blocks;             ///< every block's raw text, in reading order

    /// The cropped reading image with the inspected bubble windows painted red (dark) and yellow;
    /// empty for a rejected frame.
    Frame annotated;
};

/// A camera frame made ready for the cycle: the 640 by 480 picture and how it was made.
struct PreparedFrame
{
    cv::Mat picture; ///< may share the camera frame's pixels when no step had to change them
    cv::Rect window;                 ///< in the camera frame
    std::optional<FrameQuad> quad;   ///< the frame line's inner edge in the 640 by 480 picture, before the warp
    bool rectified = false;
};

/// The limits a found frame must meet for the sheet of these parameters: the aspect window, widened by 5 %
/// on each side for the small shift between the inner edge and the crop box.
QuadLimits sheetQuadLimits(const FramePipelineParameters& params);

/// The part of `frame` the cycle reads: around the sheet when PlaceWindowOverSheet is on, else the centre.
cv::Rect readingWindow(const cv::Mat& frame, const FramePipelineParameters& params);

/// Pictures the preparation writes, kept by a caller that prepares one frame after another so that no frame needs
/// fresh memory. A PreparedFrame made with them shares their pixels until the next frame.
struct PreparationBuffers
{
    cv::Mat window;    ///< the reading window at 640 by 480, flattened
    cv::Mat rectified; ///< the sheet warped upright
};

/// The preparation steps in order, each when its setting is on: the reading window brought to 640 by 480,
/// flattening, rectification. With all off this is normaliseFrame() (or a view of the frame when the window
/// already has the picture's size). With `buffers` the pictures are written into them.
PreparedFrame prepareFrame(const cv::Mat& frame, const FramePipelineParameters& params,
                           PreparationBuffers* buffers = nullptr);

/// The frame as the live preview shows it, with the part the cycle reads (readingWindow()) outlined in green.
QImage previewWithReadArea(const Frame& frame, const FramePipelineParameters& params);

/// One complete reading cycle on one frame, synchronous and without side effects: the frame is prepared
/// (prepareFrame()), the printed frame is found, the crop box tested
/// and every block of the layout read. A frame without a border peak on either axis, or whose box has not the
/// sheet's proportions, is rejected and nothing is read.
SheetRead readSheet(const Frame& frame, const FramePipelineParameters& params, const SheetLayout& layout,
                    const ReaderThresholds& thresholds = {}, const BubbleOffsets& offsets = {});

/// Diagnostics of the geometry step, for tests and tuning: the analysis image (after rotation and negative)
/// histograms and the peaks found.
struct FrameGeometry
{
    double skewAngle = 0;
    std::vector<int> vertical;
    std::vector<int> horizontal;
    BorderPeaks xPeaks;
    BorderPeaks yPeaks;
    CropBox box;
};

/// The first half of readSheet on an already normalised (and flattened) 640 by 480 frame. `autoCropped`, when
/// given, receives the auto-cropped part of `conditioned` (sharing its pixels).
FrameGeometry analyseGeometry(const cv::Mat& conditioned, const FramePipelineParameters& params, cv::Mat* autoCropped);

} // namespace omr
