#include "omr/SheetReader.h"

#include "omr/FrameConditioning.h"
#include "omr/ImageOps.h"

namespace omr {

using namespace Qt::StringLiterals;

QString rejectionText(Rejection reason)
{
    switch (reason) {
    case Rejection::None:
        return {};
    case Rejection::EmptyFrame:
        return u"Kameradan görüntü alınamadı."_s;
    case Rejection::NoBorderPeak:
        return u"Formun dış çerçevesi bulunamadı."_s;
    case Rejection::EmptyBox:
    case Rejection::AspectOutOfRange:
        return u"Form ölçüleri uygun değil; formu kameraya ortalayarak tutunuz."_s;
    }
    return {};
}

FrameGeometry analyseGeometry(const cv::Mat& conditioned, const FramePipelineParameters& params, cv::Mat* autoCropped)
{
    FrameGeometry g;
    cv::Mat analysis = conditioned.clone();
    ops::autoCrop(analysis, 6.0);
    if (autoCropped)
        *autoCropped = analysis.clone(); // the reading image starts from the auto-cropped frame
    ops::adjustBrightnessContrastSaturation(analysis, 50, 10, 10);
    ops::intensity(analysis, 80, 255, 100);
    g.skewAngle = ops::detectSkew(analysis, params.SkewResampleWidth, params.SkewAngleRange, 0.1, params.SkewEdgeDetect);
    ops::rotate(analysis, g.skewAngle);
    ops::negative(analysis);
    ops::densityHistograms(analysis, g.vertical, g.horizontal, 50, 50);
    g.xPeaks = FindBorderPeaks(g.horizontal);
    g.yPeaks = FindBorderPeaks(g.vertical);
    g.box = cropBoxFromPeaks(g.xPeaks, g.yPeaks, params.CropMargin, kAnalysisWidth, kAnalysisHeight);
    return g;
}

SheetRead readSheet(const Frame& frame, const FramePipelineParameters& params, const SheetLayout& layout,
                    const ReaderThresholds& thresholds, const BubbleOffsets& offsets)
{
    SheetRead read;
    if (frame.isEmpty())
        return read;

    cv::Mat conditioned = normaliseFrame(frame.mat());
    if (params.FlattenIllumination)
        flattenIllumination(conditioned);

    cv::Mat work;
    const FrameGeometry g = analyseGeometry(conditioned, params, &work);
    read.skewAngle = g.skewAngle;
    read.box = g.box;
    if (g.xPeaks.topValue == 0 || g.yPeaks.topValue == 0) {
        read.rejection = Rejection::NoBorderPeak;
        return read;
    }

    // Only the box decides a rejection: judge it before building the reading image.
    if (g.box.y2 - g.box.y1 <= 0) {
        read.rejection = Rejection::EmptyBox;
        return read;
    }
    if (!aspectAccepted(g.box, params.SheetAspectLow, params.SheetAspectHigh, &read.aspect)) {
        read.rejection = Rejection::AspectOutOfRange;
        return read;
    }

    ops::adjustGainOffsetThenWhiteBalance(work, params.GainOffsetPasses, params.AutoWhitePasses);
    ops::rotate(work, g.skewAngle);
    // Contrast is taken about the means of the whole rotated picture; only the kept box needs the new values.
    const cv::Scalar means = cv::mean(work);
    ops::crop(work, g.box.x1, g.box.y1, g.box.x2, g.box.y2);
    ops::contrastAbout(work, params.Contrast, means);

    read.accepted = true;
    read.rejection = Rejection::None;
    cv::Mat painted = work.clone();
    const BubbleImages images{work, &painted};
    const int width = g.box.x2 - g.box.x1;
    const int height = g.box.y2 - g.box.y1;
    for (const SheetBlock& block : layout.blocks) {
        const std::vector<int> xs = bubbleCentres(width, layout.ColumnPercents, block.columns, offsets.DKaydir);
        const std::vector<int> ys = bubbleCentres(height, layout.RowPercents, block.rows, offsets.YKaydir);
        const QString text = block.reader == BubbleReader::DigitColumns
            ? ReadDigitColumns(images, xs, ys, block.letters, thresholds.MinOkuma, thresholds.CiftFark, block.count)
            : ReadChoiceRows(images, xs, ys, block.letters, thresholds.MinOkuma, thresholds.CiftFark, block.count);
        read.blocks.push_back({block.target, block.role, text});
        switch (block.role) {
        case BlockRole::StudentNumber:
            read.OkunanOgrNo = studentNumberText(text, &read.numberReadable);
            break;
        case BlockRole::Answers:
            read.answers.push_back(text);
            break;
        case BlockRole::Booklet:
            read.OkunanKT = text.trimmed();
            break;
        }
    }
    read.annotated = Frame(painted);
    return read;
}

} // namespace omr
