#pragma once

#include "report/PageModel.h"

#include <QVariant>

namespace report {

/// The points a bar chart collected over its scope: one label per category, one value
/// list per series (null values draw no bar).
struct ChartData
{
    QStringList labels;
    QList<QVariantList> values; ///< [series][category]

    void clear();
    void append(const QString& label, const QVariantList& seriesValues);
};

/// Draws a bar chart as page items inside @p rect (page mm): grouped bars per category,
/// value marks above the bars, category labels (turned when crowded), a y axis with round
/// ticks from zero, negatives below the baseline, and a legend.
QList<PageItem> layoutBarChart(const ReportObject& chart, const QRectF& rect, const ChartData& data);

} // namespace report
