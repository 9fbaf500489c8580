#pragma once

#include <opencv2/core.hpp>

#include <QString>

#include <vector>

/// The exact procedures of the reading cycle: the border peak search, the crop box, the aspect test,
/// the bubble centres and the bubble readers. They are shared unchanged by every programme.
namespace omr {

/// Result of FindBorderPeaks: two entry positions (not ordered) and the values of the two peaks.
/// topValue 0 means the histogram held no peak at all.
struct BorderPeaks
{
    int first = 0;  ///< position of the strongest peak
    int second = 0; ///< position of the second peak
    int topValue = 0;
    int secondValue = 0;
};

/// The peak search over one density histogram. Entries ≤ 6 or ≥ 255 are skipped; a new strongest peak is
/// recorded at the entry where its fall is seen, a peak that only becomes second at its highest entry;
/// equal values never start a rise and a rise still open at the end is no peak.
BorderPeaks FindBorderPeaks(const std::vector<int>& histogram);

/// Crop box in the coordinates of the analysis image; both corners belong to the box.
struct CropBox
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool operator==(const CropBox&) const = default;
};

/// Orders each pair, maps a low position below 1 to 0 and a high position below 1 to the control's width or
/// height (controlWidth / controlHeight, not the image's), then takes the margin off every side.
CropBox cropBoxFromPeaks(const BorderPeaks& x, const BorderPeaks& y, int margin, int controlWidth = 640,
                         int controlHeight = 480);

/// Aspect test: false when y2 − y1 ≤ 0 or when (x2 − x1) / (y2 − y1) is not strictly inside (low, high).
/// The ratio (0 when it cannot be formed) goes to *ratio when given.
bool aspectAccepted(const CropBox& box, double low, double high, double* ratio = nullptr);

/// Bubble centres of a block along one axis: round(extent · p / 100) + offset for the block's entries p in
/// order, halves to the even neighbour; extent is x2 − x1 (or y2 − y1), the positions are relative to the
/// crop origin.
std::vector<int> bubbleCentres(int extent, const std::vector<double>& percents, const std::vector<int>& indexes,
                               int offset);

/// The two pictures the readers work on: the reading image and the picture the inspected windows are painted into
/// (may be null). They must be different matrices of the same geometry.
struct BubbleImages
{
    const cv::Mat& work;
    cv::Mat* painted = nullptr;
};

/// Number of dark pixels (red channel below 128) in the 11 by 11 window centred on (x, y) of the reading image;
/// each inspected pixel is painted red (dark) or yellow into the painted picture. Outside pixels read as white and
/// are not painted.
int CountDarkPixels(const BubbleImages& images, int x, int y);

/// Reads Count rows: row r uses Y[r], letter k uses X[k]; one character per row: the letter, "*" for two marks
/// closer than CiftFark, or a space. Positions missing from X or Y read as unmarked.
QString ReadChoiceRows(const BubbleImages& images, const std::vector<int>& X, const std::vector<int>& Y,
                       const QString& Letters, int MinOkuma, int CiftFark, int Count);

/// Reads Count columns: column c uses X[c], letter k uses Y[k]; otherwise as ReadChoiceRows.
QString ReadDigitColumns(const BubbleImages& images, const std::vector<int>& X, const std::vector<int>& Y,
                         const QString& Letters, int MinOkuma, int CiftFark, int Count);

/// The choice among the dark counts of one row or column (what both readers do per line).
QChar chooseMark(const std::vector<int>& counts, const QString& Letters, int MinOkuma, int CiftFark);

/// The student number as decimal text: the read digits trimmed and converted ("0012" gives "12");
/// anything that is not all digits gives "0" and *readable = false.
QString studentNumberText(const QString& read, bool* readable = nullptr);

} // namespace omr
