#include "report/TextMetrics.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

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
struct MetricsCache
{
    QHash<QString, QFontMetricsF*> byKey;
    FontSpec lastSpec;
    const QFontMetricsF* last = nullptr;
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
    cache.last = nullptr;
}

const QFontMetricsF& metricsFor(const FontSpec& spec)
{
    MetricsCache& cache = metricsCache();
    // Texts mostly come one font after the other: the last one is found without a key.
    if (cache.last && spec == cache.lastSpec)
        return *cache.last;
    const QString key = spec.family + u'|' + QString::number(spec.size) + u'|' + QString::number(spec.bold)
        + QString::number(spec.italic) + QString::number(spec.underline);
    auto it = cache.byKey.find(key);
    if (it == cache.byKey.end()) {
        if (cache.byKey.isEmpty())
            qAddPostRoutine(freeMetrics);
        it = cache.byKey.insert(key, new QFontMetricsF(toQFont(spec), referenceDevice()));
    }
    cache.lastSpec = spec;
    cache.last = *it;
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
    return metricsFor(font).lineSpacing() / kUnitsPerMm;
}

double TextMetrics::textWidth(const QString& text, const FontSpec& font)
{
    return metricsFor(font).horizontalAdvance(text) / kUnitsPerMm;
}

QStringList TextMetrics::wrap(const QString& text, const FontSpec& font, double widthMm, bool wordWrap)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    const QStringList paragraphs = normal.split(u'\n');
    if (!wordWrap)
        return paragraphs;
    const QFontMetricsF& fm = metricsFor(font);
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
