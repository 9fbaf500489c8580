/*
 * Builds the three bubble-sheet layouts and three parameter sets for the frame pipeline. Each
 * layout is assembled once by a make function and held in a function-local static, so every call
 * returns a reference to the same constant object. A block addresses bubbles by indexes into its
 * layout's column and row percent tables, and span() supplies those index runs. Each parameter set
 * starts from the struct's defaults and overrides single fields, and one set is derived from
 * another.
 */
#include "omr/SheetLayout.h"

#include <numeric>

namespace omr {
namespace {

using namespace Qt::StringLiterals;

// The inclusive run first..last, e.g. span(5, 8) gives {5, 6, 7, 8}; every call here has last at
// least first.
std::vector<int> span(int first, int last)
{
    std::vector<int> v(static_cast<size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

SheetLayout makeFiveSubject()
{
    SheetLayout l;
    l.name = u"FiveSubjectSheetLayout"_s;
    l.ColumnPercents = {1.67,  5,     8.1,   11.19, 14.29, 24.05, 27.14, 30.48, 33.57, 40,    43.1,  46.19, 49.52,
                        55.95, 59.05, 62.38, 65.48, 72.14, 75.24, 78.57, 81.67, 88.1,  91.19, 94.52, 97.62};
    l.RowPercents = {2.07,  5.92,  10.06, 13.91, 17.75, 21.6,  25.74, 29.59, 33.43, 37.57, 41.42, 45.56, 49.7,
                     53.25, 57.4,  61.24, 65.38, 69.23, 73.37, 77.22, 81.36, 85.5,  89.05, 92.9,  97.04};
    const QString abcd = u"ABCD"_s;
    // Column 0 is in no block; the student number takes columns 1 to 4 over rows 0 to 9, and each
    // subject takes the next four columns. The booklet reuses columns 1 to 4 on the last row (24),
    // and its letters "A  B" give A for the first bubble, B for the fourth and a space for the two
    // between.
    l.blocks = {
        {u"OkunanOgrNo"_s, BlockRole::StudentNumber, span(1, 4), span(0, 9), u"0123456789"_s, BubbleReader::DigitColumns, 4},
        {u"OkunanTCevap"_s, BlockRole::Answers, span(5, 8), span(0, 24), abcd, BubbleReader::ChoiceRows, 25},
        {u"OkunanMCevap"_s, BlockRole::Answers, span(9, 12), span(0, 24), abcd, BubbleReader::ChoiceRows, 25},
        {u"OkunanFCevap"_s, BlockRole::Answers, span(13, 16), span(0, 24), abcd, BubbleReader::ChoiceRows, 25},
        {u"OkunanSCevap"_s, BlockRole::Answers, span(17, 20), span(0, 24), abcd, BubbleReader::ChoiceRows, 25},
        {u"OkunanIngCevap"_s, BlockRole::Answers, span(21, 24), span(0, 24), abcd, BubbleReader::ChoiceRows, 25},
        {u"OkunanKT"_s, BlockRole::Booklet, span(1, 4), {24}, u"A  B"_s, BubbleReader::ChoiceRows, 1},
    };
    return l;
}

SheetLayout makeBook()
{
    SheetLayout l;
    l.name = u"BookSheetLayout"_s;
    // The fifth column (42 %) carries the question numbers and is never read.
    l.ColumnPercents = {6.667, 15.333, 24, 33.333, 42, 59.333, 68.667, 77.333, 86, 94.667};
    l.RowPercents = {2.744,  6.707,  10.671, 14.634, 18.598, 22.561, 26.524, 30.488, 34.451,
                     38.415, 42.378, 46.341, 50,     54.268, 57.927, 61.89,  66.159, 70.122,
                     73.78,  78.049, 81.707, 85.671, 89.634, 93.598, 97.866};
    // Ten columns: 0 to 3 hold the student number and, on row 24, the booklet mark; 5 to 9 hold
    // the five answer letters.
    l.blocks = {
        {u"OkunanOgrNo"_s, BlockRole::StudentNumber, span(0, 3), span(0, 9), u"0123456789"_s, BubbleReader::DigitColumns, 4},
        {u"OkunanKT"_s, BlockRole::Booklet, span(0, 3), {24}, u"ABCD"_s, BubbleReader::ChoiceRows, 1},
        {u"OkunanCevap"_s, BlockRole::Answers, span(5, 9), span(0, 24), u"ABCDE"_s, BubbleReader::ChoiceRows, 25},
    };
    return l;
}

SheetLayout makeLesson()
{
    SheetLayout l;
    l.name = u"LessonSheetLayout"_s;
    // Fourteen columns over twenty rows: 0 to 3 for the student number and the booklet on row 19,
    // 4 to 8 and 9 to 13 for the two answer blocks, which both fill the same target.
    l.ColumnPercents = {7.954166667, 13.16816667, 18.38233333, 23.396,      38.904,   44.1185,  49.3325,
                        54.41183333, 59.76016667, 75.4685,     80.6825,     85.69616667, 90.90983333, 96.12416667};
    l.RowPercents = {2.685333333, 7.608666667, 12.468,   17.45516667, 22.3785,     27.36583333, 32.2895,
                     37.27683333, 42.136,      47.123,   52.046,      56.9695,     61.829,      66.7525,
                     71.7398333,  76.599,      81.58633333, 86.57366667, 91.561,   96.54833333};
    const QString abcde = u"ABCDE"_s;
    // The booklet is read before the answers, as the sheet is filled in.
    l.blocks = {
        {u"OkunanOgrNo"_s, BlockRole::StudentNumber, span(0, 3), span(0, 9), u"0123456789"_s, BubbleReader::DigitColumns, 4},
        {u"OkunanKT"_s, BlockRole::Booklet, span(0, 3), {19}, u"ABCD"_s, BubbleReader::ChoiceRows, 1},
        {u"OkunanCevap"_s, BlockRole::Answers, span(4, 8), span(0, 19), abcde, BubbleReader::ChoiceRows, 20},
        {u"OkunanCevap"_s, BlockRole::Answers, span(9, 13), span(0, 19), abcde, BubbleReader::ChoiceRows, 20},
    };
    return l;
}

} // namespace

const SheetLayout& BookSheetLayout()
{
    // Built on the first call only; C++ makes that first initialisation safe against concurrent
    // callers.
    static const SheetLayout layout = makeBook();
    return layout;
}

const SheetLayout& LessonSheetLayout()
{
    static const SheetLayout layout = makeLesson();
    return layout;
}

const SheetLayout& FiveSubjectSheetLayout()
{
    static const SheetLayout layout = makeFiveSubject();
    return layout;
}

FramePipelineParameters DorvikaPipelineParameters()
{
    // The struct's default values unchanged.
    return {};
}

FramePipelineParameters BrevanaPipelineParameters()
{
    FramePipelineParameters p;
    p.SkewResampleWidth = 250;
    p.SkewAngleRange = 75;
    p.SkewEdgeDetect = true;
    p.CropMargin = 5;
    p.GainOffsetPasses = 1;
    p.AutoWhitePasses = 2;
    p.Contrast = 25;
    // An accepted crop-box ratio just under 1, unlike the default 1.22 to 1.35.
    p.SheetAspectLow = 0.92;
    p.SheetAspectHigh = 0.99;
    return p;
}

FramePipelineParameters TelmarinPipelineParameters()
{
    // Inherits the skew settings and correction passes above and changes only the margin, contrast
    // and the ratio range, narrowed to 0.42 to 0.46 for a much narrower crop box.
    FramePipelineParameters p = BrevanaPipelineParameters();
    p.CropMargin = 3;
    p.Contrast = 20;
    p.SheetAspectLow = 0.42;
    p.SheetAspectHigh = 0.46;
    return p;
}

} // namespace omr
