#pragma once

#include "omr/BubbleReaders.h"
#include "omr/Frame.h"
#include "omr/SheetLayout.h"

#include <QString>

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

/// One complete reading cycle on one frame, synchronous and without side effects: the frame is brought to
/// 640 by 480 keeping its proportions, optionally flattened, the printed frame is found, the crop box tested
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

/// The first half of readSheet on an already normalised (and flattened) 640 by 480 frame.
FrameGeometry analyseGeometry(const cv::Mat& conditioned, const FramePipelineParameters& params, cv::Mat* autoCropped);

} // namespace omr
