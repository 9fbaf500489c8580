#include "report/TextMetrics.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>

namespace report {

namespace {

constexpr double kUnitsPerMm = TextMetrics::kReferenceDpi / 25.4;

QPaintDevice* referenceDevice()
{
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(TextMetrics::kReferenceDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &image;
}

// The metrics of every font met so far (held by pointer: a reference handed out stays valid
// when the hash grows). They are freed when the application object ends, while the font
// system they refer to is still there.
struct Metrics
{
    explicit Metrics(const FontSpec& spec) : fm(toQFont(spec), referenceDevice()), lineSpacing(fm.lineSpacing()) {}
    QFontMetricsF fm;
    qreal lineSpacing;
    /// Widths of texts measured before: a report measures the same labels page after page,
    /// and each measure shapes the text. Emptied when it grows large.
    QHash<QString, qreal> widths;
    static constexpr qsizetype kMaxWidths = 20000;
};

struct MetricsCache
{
    QHash<QString, Metrics*> byKey;
    /// The fonts used last, most recent first: a report's texts take turns among a few fonts,
    /// found here without building a key.
    struct Recent
    {
        FontSpec spec;
        Metrics* metrics = nullptr;
    };
    static constexpr int kRecent = 8;
    Recent recent[kRecent];
    int recentCount = 0;
};

MetricsCache& metricsCache()
{
    static MetricsCache cache;
    return cache;
}

void freeMetrics()
{
    MetricsCache& cache = metricsCache();
    qDeleteAll(cache.byKey);
    cache.byKey.clear();
    for (auto& r : cache.recent)
        r = {};
    cache.recentCount = 0;
}

Metrics& metricsFor(const FontSpec& spec)
{
    MetricsCache& cache = metricsCache();
    for (int i = 0; i < cache.recentCount; ++i) {
        if (cache.recent[i].spec == spec) {
            if (i > 0)
                std::rotate(cache.recent, cache.recent + i, cache.recent + i + 1);
            return *cache.recent[0].metrics;
        }
    }
    const QString key = spec.family + u'|' + QString::number(spec.size) + u'|' + QString::number(spec.bold)
        + QString::number(spec.italic) + QString::number(spec.underline);
    auto it = cache.byKey.find(key);
    if (it == cache.byKey.end()) {
        if (cache.byKey.isEmpty())
            qAddPostRoutine(freeMetrics);
        it = cache.byKey.insert(key, new Metrics(spec));
    }
    if (cache.recentCount < MetricsCache::kRecent)
        ++cache.recentCount;
    std::rotate(cache.recent, cache.recent + cache.recentCount - 1, cache.recent + cache.recentCount);
    cache.recent[0] = {spec, *it};
    return **it;
}

} // namespace

bool TextMetrics::surelyFits(const QString& text, const QFontMetricsF& fm, double limit)
{
    if (double(text.size()) * fm.maxWidth() > limit - 1)
        return false;
    for (const QChar c : text)
        if (c.unicode() >= 0x250)
            return false;
    return true;
}

double TextMetrics::lineHeight(const FontSpec& font)
{
    return metricsFor(font).lineSpacing / kUnitsPerMm;
}

double TextMetrics::textWidth(const QString& text, const FontSpec& font)
{
    Metrics& m = metricsFor(font);
    const auto it = m.widths.constFind(text);
    if (it != m.widths.cend())
        return *it / kUnitsPerMm;
    if (m.widths.size() >= Metrics::kMaxWidths)
        m.widths.clear();
    return *m.widths.insert(text, m.fm.horizontalAdvance(text)) / kUnitsPerMm;
}

QStringList TextMetrics::wrap(const QString& text, const FontSpec& font, double widthMm, bool wordWrap)
{
    QStringList paragraphs;
    if (text.contains(u'\n') || text.contains(u'\r')) {
        QString normal = text;
        normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        normal.replace(u'\r', u'\n');
        paragraphs = normal.split(u'\n');
    } else {
        paragraphs.append(text); // most texts are one line: nothing to split
    }
    if (!wordWrap)
        return paragraphs;
    const QFontMetricsF& fm = metricsFor(font).fm;
    const double limit = widthMm * kUnitsPerMm + 0.01;
    QStringList out;
    for (const QString& para : paragraphs) {
        if (surelyFits(para, fm, limit) || fm.horizontalAdvance(para) <= limit) {
            out.append(para);
            continue;
        }
        QString line;
        qsizetype i = 0;
        while (i < para.size()) {
            // Next word with its trailing spaces.
            qsizetype j = i;
            while (j < para.size() && para[j] != u' ')
                ++j;
            while (j < para.size() && para[j] == u' ')
                ++j;
            const QString word = para.mid(i, j - i);
            const QString candidate = line + word;
            if (line.isEmpty() || fm.horizontalAdvance(candidate.trimmed()) <= limit) {
                line = candidate;
            } else {
                out.append(line);
                line = word;
            }
            // A single word wider than the box is cut by characters.
            while (fm.horizontalAdvance(line.trimmed()) > limit && line.trimmed().size() > 1) {
                qsizetype cut = line.size() - 1;
                while (cut > 1 && fm.horizontalAdvance(line.left(cut)) > limit)
                    --cut;
                out.append(line.left(cut));
                line = line.mid(cut);
            }
            i = j;
        }
        out.append(line);
    }
    return out;
}

} // namespace report
