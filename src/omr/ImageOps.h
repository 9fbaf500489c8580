#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <vector>

/// The image operations of the reading cycle. Every function works in place on an 8-bit BGR matrix
/// and follows the arithmetic the cycle relies on; where an operation would divide by zero (a flat channel,
/// no near-white pixel, an all-black histogram) it leaves the image as it was.
namespace omr::ops {

/// One 256-entry table per channel (B, G, R).
using ChannelTables = std::array<std::array<uchar, 256>, 3>;

/// For tests: false makes every operation take its plain pass where a wider vector pass exists (the same bytes);
/// true (the default) takes the wider passes where the processor has them.
void useWideVectors(bool on);

/// Light grey that uncovered corners of a rotated image take (the view's background).
inline const cv::Scalar kRotateBackground(240, 240, 240);

/// Trims uniform borders: row and column sums of (R+G+B)/3 are compared with their averages; from each edge
/// inwards the first line whose sum and whose inner neighbour's sum both lie within average / borderRate of the
/// average is kept as that edge. Without such a line (or with an inverted box) the image is kept whole.
void autoCrop(cv::Mat& image, double borderRate = 6.0);

/// The rectangle autoCrop() keeps (the whole image when it keeps it whole).
cv::Rect autoCropRect(const cv::Mat& image, double borderRate = 6.0);

/// Saturation, then brightness, then contrast about 170 by 1 / cos(contrast·π/200); clamped once.
void adjustBrightnessContrastSaturation(cv::Mat& image, double brightness = 50, double contrast = 10,
                                        double saturation = 10);

/// Tent-shaped brightening by the pixel's mean (R+G+B)/3: 0 at `low`, `change` at the rounded middle,
/// 0 again at `high`; the same increment for all three channels, clamped to 255.
void intensity(cv::Mat& image, int low = 80, int high = 255, int change = 100);

/// adjustBrightnessContrastSaturation() and then intensity() from `source` into `target`, in one pass. With
/// `negativeGrey`, the negativeDensityGrey() of `target` is written there in the same pass.
void brightnessThenIntensity(const cv::Mat& source, cv::Mat& target, double brightness, double contrast,
                             double saturation, int low, int high, int change, cv::Mat* negativeGrey = nullptr);

/// brightnessThenIntensity() giving only the picture's grey (cv::COLOR_BGR2GRAY) in `grey`, and with
/// `negativeGrey` its negativeDensityGrey() there, in one pass without writing the picture.
void brightnessThenIntensityGrey(const cv::Mat& source, cv::Mat& grey, double brightness, double contrast,
                                 double saturation, int low, int high, int change, cv::Mat* negativeGrey = nullptr);

/// cv::Canny(grey, edges, low, high) of an 8-bit plane (3-pixel aperture, L1 gradient), the same bytes; a pass of our
/// own where the wide vector passes are on.
void cannyEdges(const cv::Mat& grey, cv::Mat& edges, int low, int high);

/// Edge map used by the skew search: grey (of a BGR picture; a grey one as it is), light smoothing, Canny with
/// hysteresis. 255 = edge.
cv::Mat edgeMap(const cv::Mat& image);

/// Hough search of the strongest straight line over angles −range/2 .. +range/2 degrees around horizontal in
/// steps of `precision`; returns its angle in degrees (the first cell wins a tie, smallest angle first),
/// 0 when the map holds no edge pixel. The angle is the one rotate() needs to level the line.
/// coarseToFine searches steps of 5·precision first and then the exact grid within ±1 degree of the winner
/// (four times faster; differs only when two unrelated lines are almost equally strong).
double strongestLineAngle(const cv::Mat& edges, double range, double precision = 0.1, bool coarseToFine = false);

/// cv::resize(source, target, size, 0, 0, cv::INTER_AREA), the same bytes; BGR pictures reduced by a factor that is
/// not a whole number take a pass of our own.
void areaResize(const cv::Mat& source, cv::Mat& target, cv::Size size);

/// Skew of the image (BGR or grey): on a copy, scaled to resampleWidth when above 0 (proportions kept), reduced
/// to an edge map, then strongestLineAngle() coarse to fine. The image itself is not changed.
double detectSkew(const cv::Mat& image, int resampleWidth, double range, double precision = 0.1,
                  bool edgeDetect = false);

/// Rotates by `angle` degrees (counter-clockwise positive, as detectSkew gives it) with nearest-neighbour
/// sampling onto a canvas enlarged to the rotated bounding box; uncovered corners take `background`.
/// An angle of exactly 0 leaves the image untouched.
void rotate(cv::Mat& image, double angle, const cv::Scalar& background = kRotateBackground);

/// Every channel v becomes 255 − v.
void negative(cv::Mat& image);

/// Density histograms: per row (vertical) and per column (horizontal) the sum of the grey levels
/// (21·R + 71·G + 8·B) div 100, each array then scaled so its largest entry becomes `norm`
/// (entry := trunc(entry / largest · norm)). An all-zero array stays zero.
void densityHistograms(const cv::Mat& image, std::vector<int>& vertical, std::vector<int>& horizontal,
                       int verticalNorm = 50, int horizontalNorm = 50);

/// densityHistograms() of the negative() of the image turned by rotate(), without writing the turned picture.
void rotatedNegativeDensity(const cv::Mat& image, double angle, std::vector<int>& vertical,
                            std::vector<int>& horizontal, int verticalNorm = 50, int horizontalNorm = 50,
                            const cv::Scalar& background = kRotateBackground);

/// Per pixel the grey level densityHistograms() sums, of the negative: (21·(255−R) + 71·(255−G) + 8·(255−B)) div 100,
/// as one 8-bit plane.
void negativeDensityGrey(const cv::Mat& image, cv::Mat& grey);

/// rotatedNegativeDensity() of the picture whose negativeDensityGrey() is `grey`.
void rotatedDensityOfGrey(const cv::Mat& grey, double angle, std::vector<int>& vertical, std::vector<int>& horizontal,
                          int verticalNorm = 50, int horizontalNorm = 50,
                          const cv::Scalar& background = kRotateBackground);

/// Keeps the rectangle with corners (x1, y1) and (x2, y2), both included, clipped to the image.
/// A rectangle wholly outside leaves an empty image.
void crop(cv::Mat& image, int x1, int y1, int x2, int y2);

/// Per channel the smallest and largest value are stretched to 0 and 255. A flat channel leaves the whole
/// image unchanged.
void adjustGainOffset(cv::Mat& image);

/// Per channel, the mean over the near-white pixels (HSL saturation below 0.3, lightness above 0.7) is brought
/// to 255 (channel · 255 / mean, clamped). The means are taken over every near-white pixel.
/// Without near-white pixels the image is unchanged.
void whiteBalanceAutoWhite(cv::Mat& image);

/// `gainPasses` times adjustGainOffset, then `whitePasses` times whiteBalanceAutoWhite, with the same result as
/// the separate calls: the passes are per-channel tables, so they are composed and the pixels are written once.
void adjustGainOffsetThenWhiteBalance(cv::Mat& image, int gainPasses, int whitePasses);

/// The picture's B, G, R planes, each continuous.
using ChannelPlanes = std::array<cv::Mat, 3>;

/// The composed tables that adjustGainOffsetThenWhiteBalance() applies to the image. `planes`, when given,
/// receive the image's B, G, R planes, which the passes read (their buffers are reused when they have the
/// size).
ChannelTables gainOffsetThenWhiteBalanceTables(const cv::Mat& image, int gainPasses, int whitePasses,
                                               ChannelPlanes* planes = nullptr);

/// The rectangle (x1, y1)-(x2, y2), both included, of the image mapped by `tables` and then turned by rotate(),
/// together with the channel means of the whole turned picture (its uncovered corners included): the same
/// pixels and means as applying the tables, rotate(), cv::mean and crop() in turn, without writing the whole
/// turned picture. The rectangle is clipped as crop() clips it.
cv::Mat rotatedBox(const cv::Mat& image, const ChannelTables& tables, double angle, int x1, int y1, int x2, int y2,
                   cv::Scalar& means, const cv::Scalar& background = kRotateBackground);

/// contrast() with the channel means given (taken from a larger picture the image was cropped from).
void contrastAbout(cv::Mat& image, double value, const cv::Scalar& means);

/// Whether a matrix other than `m` holds its pixels (a view, a copy of the header, a caller's picture).
bool sharedElsewhere(const cv::Mat& m);

/// rotatedBox() followed by contrastAbout(`value`) about the means it gives, with the same pixels, written
/// into `out` and, when given, `copy` too (each buffer is reused when it has the size and no other matrix
/// shares it). `planes`, when given, must be the image's planes (see gainOffsetThenWhiteBalanceTables()): the
/// box is then read from them. Unturned (angle 0), the means are summed first and the box is written once
/// through the contrast and the tables composed.
void contrastedBox(const cv::Mat& image, const ChannelTables& tables, double angle, int x1, int y1, int x2,
                   int y2, double value, cv::Mat& out, cv::Mat* copy = nullptr,
                   const ChannelPlanes* planes = nullptr, const cv::Scalar& background = kRotateBackground);

/// Per channel, values stretched about the channel's mean by value / 10 + 1 (1 − √(−value) / 10 for negative
/// values, never below 0); clamped.
void contrast(cv::Mat& image, double value);

} // namespace omr::ops
