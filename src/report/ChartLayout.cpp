/*
 * Turns a bar-chart object and its collected points into page items in page millimetres. ChartData
 * keeps one value list per series, aligned to the label list. layoutBarChart stacks the frame,
 * title and legend, then derives a value range that always includes zero and rounds it to a
 * 1/2/5×10ⁿ step. From that range come grid lines, tick labels, grouped bars, value marks,
 * category labels and the zero axis.
 */
#include "report/ChartLayout.h"

#include "report/Format.h"
#include "report/TextMetrics.h"

#include <cmath>

namespace report {

void ChartData::clear()
{
    labels.clear();
    for (QVariantList& v : values)
        v.clear();
}

// Keeps every series as long as labels. A series first seen at the third label is padded with two
// nulls before its value, and a series missing from seriesValues gets a null.
void ChartData::append(const QString& label, const QVariantList& seriesValues)
{
    labels.append(label);
    while (values.size() < seriesValues.size())
        values.append(QVariantList(labels.size() - 1));
    for (qsizetype s = 0; s < values.size(); ++s)
        values[s].append(s < seriesValues.size() ? seriesValues[s] : QVariant());
}

namespace {

// Example: a range of 37 over 5 ticks gives a raw step of 7.4, mag 1 and f 7.4, so the step is 10.
// A range of 0.37 gives a step of 0.1. A range of zero or less gives 1.
double niceStep(double range, int ticks)
{
    if (range <= 0)
        return 1;
    const double raw = range / ticks;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / mag;
    const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    return nice * mag;
}

QString markText(const QVariant& v)
{
    if (!isNumber(v))
        return plainText(v);
    const double d = v.toDouble();
    // Whole numbers below 1e15 print as integers, where the qint64 cast is exact; any other number
    // prints with two decimals.
    if (d == std::round(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d)); // counts label as integers
    return formatFixed(d, 2);
}

PageItem textItem(const QRectF& r, const QString& text, const FontSpec& font, HAlign h, int rotation = 0)
{
    PageItem it;
    it.kind = PageItem::Kind::Text;
    it.rect = r;
    it.text = text;
    it.lines = {text};
    it.font = font;
    it.hAlign = h;
    it.vAlign = VAlign::Center;
    it.rotation = rotation;
    return it;
}

} // namespace

QList<PageItem> layoutBarChart(const ReportObject& chart, const QRectF& rect, const ChartData& data)
{
    QList<PageItem> out;
    PageItem frame;
    frame.kind = PageItem::Kind::Rect;
    frame.rect = rect;
    frame.fill = chart.fill;
    frame.frame = chart.frame;
    // The background rectangle is emitted only when it would show a frame or a fill.
    if (chart.frame.any() || chart.fill.isValid())
        out.append(frame);

    FontSpec small = chart.font;
    small.size = qMin(chart.font.size, 7.0);
    const double lh = TextMetrics::lineHeight(small);
    QRectF area = rect.adjusted(1, 1, -1, -1);
    if (!chart.chartTitle.isEmpty()) {
        out.append(textItem(QRectF(area.left(), area.top(), area.width(), lh), chart.chartTitle, chart.font, HAlign::Center));
        area.setTop(area.top() + lh + 0.5);
    }
    const int seriesCount = int(chart.series.size());
    if (chart.legend && seriesCount > 0) {
        double x = area.left();
        for (const ChartSeries& s : chart.series) {
            PageItem swatch;
            swatch.kind = PageItem::Kind::Rect;
            swatch.rect = QRectF(x, area.top() + lh * 0.2, lh * 0.6, lh * 0.6);
            swatch.fill = s.color;
            out.append(swatch);
            const double w = TextMetrics::textWidth(s.title, small) + 1;
            out.append(textItem(QRectF(x + lh * 0.8, area.top(), w, lh), s.title, small, HAlign::Left));
            x += lh * 0.8 + w + 2;
        }
        area.setTop(area.top() + lh + 0.5);
    }
    const int categories = int(data.labels.size());
    // Both bounds start at 0, so zero is always inside the range. When every value is zero, or no
    // value is a number, the range becomes 0..1.
    double maxV = 0, minV = 0;
    for (const QVariantList& series : data.values)
        for (const QVariant& v : series)
            if (isNumber(v)) {
                maxV = qMax(maxV, v.toDouble());
                minV = qMin(minV, v.toDouble());
            }
    if (maxV == minV)
        maxV = minV + 1;
    const double step = niceStep(maxV - minV, 5);
    // Example: values up to 37 with step 10 give a top of 40 and, with no negatives, a bottom of
    // 0.
    const double top = std::ceil(maxV / step) * step;
    const double bottom = std::floor(minV / step) * step;

    // Category labels: turned 90° when they do not fit side by side.
    const double axisW = TextMetrics::textWidth(markText(top), small) + 1.5;
    QRectF plot(area.left() + axisW, area.top() + lh, area.width() - axisW, area.height() - lh);
    double labelW = 0;
    for (const QString& l : data.labels)
        labelW = qMax(labelW, TextMetrics::textWidth(l, small));
    const double slot = categories > 0 ? plot.width() / categories : plot.width();
    // Labels turn once the widest one exceeds 95% of a category's slot; turned labels get at most
    // 40% of the plot's height.
    const bool turned = labelW > slot * 0.95;
    const double labelH = turned ? qMin(labelW + 1, plot.height() * 0.4) : lh;
    plot.setBottom(plot.bottom() - labelH);
    // On a too-small area, only the frame, title and legend are returned.
    if (plot.height() <= 1 || plot.width() <= 1)
        return out;
    auto yOf = [&](double v) { return plot.bottom() - (v - bottom) / (top - bottom) * plot.height(); };

    // The half-step tolerance keeps the top tick from being lost to rounding in t.
    for (double t = bottom; t <= top + step / 2; t += step) {
        const double y = yOf(t);
        PageItem grid;
        grid.kind = PageItem::Kind::Line;
        grid.p1 = QPointF(plot.left(), y);
        grid.p2 = QPointF(plot.right(), y);
        grid.frame.width = 0.1;
        grid.frame.color = QColor(0xc8, 0xc8, 0xc8);
        out.append(grid);
        out.append(textItem(QRectF(area.left(), y - lh / 2, axisW - 0.5, lh), markText(t), small, HAlign::Right));
    }
    // Bars fill 80% of each slot, centred, and series split that width equally.
    const double groupW = slot * 0.8;
    const double barW = seriesCount > 0 ? groupW / seriesCount : groupW;
    const double zeroY = yOf(qBound(bottom, 0.0, top));
    for (int c = 0; c < categories; ++c) {
        const double x0 = plot.left() + c * slot + (slot - groupW) / 2;
        for (int s = 0; s < seriesCount && s < data.values.size(); ++s) {
            const QVariant& v = data.values[s].value(c);
            if (!isNumber(v))
                continue;
            const double y = yOf(v.toDouble());
            PageItem bar;
            bar.kind = PageItem::Kind::Rect;
            // Spanning from the zero line to the value makes negative bars grow downwards.
            bar.rect = QRectF(QPointF(x0 + s * barW, qMin(y, zeroY)), QPointF(x0 + (s + 1) * barW, qMax(y, zeroY)));
            bar.fill = chart.series[s].color;
            bar.objectName = chart.name;
            out.append(bar);
            if (chart.valueMarks) {
                const QString mark = markText(v);
                // Room for the mark with the padding every text keeps, even over a narrow bar.
                const double w = qMax(barW, TextMetrics::textWidth(mark, small) + 2 * TextMetrics::kPadding);
                // Marks sit above positive bars and below negative ones.
                const double my = v.toDouble() >= 0 ? bar.rect.top() - lh : bar.rect.bottom();
                out.append(textItem(QRectF(x0 + s * barW + barW / 2 - w / 2, my, w, lh), mark, small, HAlign::Center));
            }
        }
        const QString& label = data.labels[c];
        if (turned)
            out.append(textItem(QRectF(plot.left() + c * slot, plot.bottom() + 0.5, slot, labelH - 0.5), label, small,
                                HAlign::Right, 90));
        else
            out.append(textItem(QRectF(plot.left() + c * slot, plot.bottom(), slot, lh), label, small, HAlign::Center));
    }
    PageItem axis;
    axis.kind = PageItem::Kind::Line;
    axis.p1 = QPointF(plot.left(), zeroY);
    axis.p2 = QPointF(plot.right(), zeroY);
    axis.frame.width = 0.2;
    out.append(axis);
    return out;
}

} // namespace report
