#include "omr/SheetReader.h"

#include "omr/FrameConditioning.h"
#include "omr/ImageOps.h"

#include <QPainter>

#include <algorithm>
#include <array>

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
    case Rejection::OneBorderLine:
        return u"Formun tamamı görünmüyor; formu kameraya ortalayarak tutunuz."_s;
    case Rejection::EmptyBox:
    case Rejection::AspectOutOfRange:
        return u"Form ölçüleri uygun değil; formu kameraya ortalayarak tutunuz."_s;
    }
    return {};
}

FrameGeometry analyseGeometry(const cv::Mat& conditioned, const FramePipelineParameters& params, cv::Mat* autoCropped)
{
    FrameGeometry g;
    const cv::Mat kept = conditioned(ops::autoCropRect(conditioned, 6.0));
    if (autoCropped)
        *autoCropped = kept; // the reading image starts from the auto-cropped frame
    thread_local cv::Mat analysis; // kept between frames: the same size every time
    thread_local cv::Mat negativeGrey; // what the density histograms sum of its negative, written in the same pass
    // Searched at full size, the skew needs only the picture's grey, which the pass gives without the picture.
    if (params.SkewResampleWidth <= 0)
        ops::brightnessThenIntensityGrey(kept, analysis, 50, 10, 10, 80, 255, 100, &negativeGrey);
    else
        ops::brightnessThenIntensity(kept, analysis, 50, 10, 10, 80, 255, 100, &negativeGrey);
    g.skewAngle = ops::detectSkew(analysis, params.SkewResampleWidth, params.SkewAngleRange, 0.1, params.SkewEdgeDetect);
    ops::rotatedDensityOfGrey(negativeGrey, g.skewAngle, g.vertical, g.horizontal, 50, 50);
    g.xPeaks = FindBorderPeaks(g.horizontal);
    g.yPeaks = FindBorderPeaks(g.vertical);
    g.box = cropBoxFromPeaks(g.xPeaks, g.yPeaks, params.CropMargin, kAnalysisWidth, kAnalysisHeight);
    return g;
}

QuadLimits sheetQuadLimits(const FramePipelineParameters& params)
{
    QuadLimits limits;
    limits.aspectLow = params.SheetAspectLow * 0.95;
    limits.aspectHigh = params.SheetAspectHigh * 1.05;
    return limits;
}

cv::Rect readingWindow(const cv::Mat& frame, const FramePipelineParameters& params)
{
    return params.PlaceWindowOverSheet ? sheetWindow(frame, sheetQuadLimits(params)) : centredWindow(frame.size());
}

PreparedFrame prepareFrame(const cv::Mat& frame, const FramePipelineParameters& params, PreparationBuffers* buffers)
{
    PreparedFrame prepared;
    prepared.window = readingWindow(frame, params);
    if (frame.empty())
        return prepared;
    PreparationBuffers own;
    PreparationBuffers& into = buffers ? *buffers : own;
    const cv::Mat part = frame(prepared.window & cv::Rect(0, 0, frame.cols, frame.rows));
    const bool rightSize = part.cols == kAnalysisWidth && part.rows == kAnalysisHeight;
    if (rightSize && !params.FlattenIllumination) {
        prepared.picture = part; // read where it is: every later step writes a picture of its own
    } else if (rightSize) {
        flattenIllumination(part, into.window); // the frame is read, not copied first
        prepared.picture = into.window;
    } else {
        analysisPicture(frame, prepared.window, into.window);
        if (params.FlattenIllumination)
            flattenIllumination(into.window);
        prepared.picture = into.window;
    }
    if (params.RectifyPerspective) {
        prepared.quad = findFrameQuad(prepared.picture, sheetQuadLimits(params), params.FlattenIllumination);
        if (prepared.quad) {
            const double aspect = (params.SheetAspectLow + params.SheetAspectHigh) / 2;
            rectifiedPicture(prepared.picture, *prepared.quad, aspect, params.CropMargin, into.rectified);
            prepared.picture = into.rectified;
            prepared.rectified = true;
        }
    }
    return prepared;
}

QImage previewWithReadArea(const Frame& frame, const FramePipelineParameters& params)
{
    QImage image = frame.toQImage();
    if (image.isNull())
        return image;
    const cv::Rect w = readingWindow(frame.mat(), params);
    QPainter painter(&image);
    // About 3 pixels on the 337-pixel preview whatever the camera's size.
    const int pen = std::max(2, image.width() / 110);
    painter.setPen(QPen(QColor(0, 200, 0), pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(w.x + pen / 2.0, w.y + pen / 2.0, w.width - pen, w.height - pen));
    return image;
}

SheetRead readSheet(const Frame& frame, const FramePipelineParameters& params, const SheetLayout& layout,
                    const ReaderThresholds& thresholds, const BubbleOffsets& offsets)
{
    SheetRead read;
    if (frame.isEmpty())
        return read;

    thread_local PreparationBuffers buffers; // kept between frames: no fresh memory per frame
    const PreparedFrame prepared = prepareFrame(frame.mat(), params, &buffers);
    read.window = prepared.window;
    read.rectified = prepared.rectified;

    cv::Mat work;
    const FrameGeometry g = analyseGeometry(prepared.picture, params, &work);
    read.skewAngle = g.skewAngle;
    read.box = g.box;
    if (g.xPeaks.topValue == 0 || g.yPeaks.topValue == 0) {
        read.rejection = Rejection::NoBorderPeak;
        return read;
    }
    // One border line on an axis: the box would run from the picture's edge, which no sheet's frame does (a
    // sheet partly out of view); reading it would store whatever lies under the windows.
    if (g.xPeaks.secondValue == 0 || g.yPeaks.secondValue == 0) {
        read.rejection = Rejection::OneBorderLine;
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

    // Balanced, turned and cut to the box; contrast is taken about the means of the whole turned picture, and
    // only the kept box needs the new values. The readers paint a copy, which the read keeps: a buffer is
    // used again only once the caller has let its read go, and a window holds the last read while it reads
    // the next.
    thread_local ops::ChannelPlanes planes;
    thread_local cv::Mat box;
    thread_local std::array<cv::Mat, 2> paintedBuffers;
    cv::Mat& painted = ops::sharedElsewhere(paintedBuffers[0]) ? paintedBuffers[1] : paintedBuffers[0];
    const ops::ChannelTables balance =
        ops::gainOffsetThenWhiteBalanceTables(work, params.GainOffsetPasses, params.AutoWhitePasses, &planes);
    ops::contrastedBox(work, balance, g.skewAngle, g.box.x1, g.box.y1, g.box.x2, g.box.y2, params.Contrast,
                       box, &painted, &planes);

    read.accepted = true;
    read.rejection = Rejection::None;
    const BubbleImages images{box, &painted};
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
