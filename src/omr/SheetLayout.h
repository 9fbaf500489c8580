#pragma once

#include <QString>

#include <vector>

namespace omr {

/// Which reader procedure a block uses.
enum class BubbleReader {
    ChoiceRows,   ///< one character per row (answers, booklet)
    DigitColumns, ///< one character per column (student number)
};

/// What a block's text means to the programme.
enum class BlockRole {
    StudentNumber,
    Answers,
    Booklet,
};

/// One block of bubbles: indexes into the layout's column and row tables, the letter set and the reader.
struct SheetBlock
{
    QString target;           ///< reader variable that receives the text, e.g. "OkunanTCevap"
    BlockRole role = BlockRole::Answers;
    std::vector<int> columns; ///< indexes into ColumnPercents, in order
    std::vector<int> rows;    ///< indexes into RowPercents, in order
    QString letters;          ///< one letter per bubble of a row (or column)
    BubbleReader reader = BubbleReader::ChoiceRows;
    int count = 0;            ///< rows (ChoiceRows) or columns (DigitColumns) read
};

/// Bubble geometry of one printed sheet, in percent of the crop box, and its blocks in reading order.
/// A plain value: each programme has one constant of this type.
struct SheetLayout
{
    QString name;
    std::vector<double> ColumnPercents;
    std::vector<double> RowPercents;
    std::vector<SheetBlock> blocks;
};

/// Dorvika's five-subject placement sheet: student number, Turkish, mathematics, science, social studies,
/// English (25 rows of "ABCD" each) and the booklet mark.
const SheetLayout& FiveSubjectSheetLayout();

/// Telmarin's narrow book-test sheet: student number (four digit columns), booklet mark below it,
/// 25 questions of "ABCDE" in the right half.
const SheetLayout& BookSheetLayout();

/// Brevana's lesson-test sheet: student number (four digit columns), the booklet mark "ABCD" in the last row
/// under it, questions 1 to 20 and 21 to 40 in two blocks of "ABCDE".
const SheetLayout& LessonSheetLayout();

/// The values by which the programmes' reading cycles differ.
struct FramePipelineParameters
{
    int SkewResampleWidth = 0;     ///< 0 = no resampling before the skew search
    double SkewAngleRange = 30;    ///< degrees, searched −range/2 .. +range/2
    bool SkewEdgeDetect = false;
    int CropMargin = 5;            ///< pixels taken off the crop box on every side
    int GainOffsetPasses = 2;      ///< on the reading image
    int AutoWhitePasses = 3;       ///< on the reading image
    double Contrast = 25;          ///< the window's contrast spinner (this is its initial value)
    double SheetAspectLow = 1.22;  ///< open interval of accepted crop-box ratios
    double SheetAspectHigh = 1.35;
    /// The preparation steps before the cycle; each is a reading setting, all on by default. With all three off
    /// the frame's centre is read exactly as the cycle was first specified.
    bool FlattenIllumination = true; ///< even out uneven light and a dark desk
    bool PlaceWindowOverSheet = true; ///< read the 4:3 window around the sheet, not the frame's centre
    bool RectifyPerspective = true;   ///< warp the printed frame to an upright rectangle of the sheet's proportions
};

/// Dorvika's values.
FramePipelineParameters DorvikaPipelineParameters();
/// Brevana's values (lesson sheets).
FramePipelineParameters BrevanaPipelineParameters();
/// Telmarin's values (book sheets).
FramePipelineParameters TelmarinPipelineParameters();

} // namespace omr
