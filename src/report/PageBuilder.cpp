/*
 * Lays out a band report into finished pages: prepareReport runs a Builder that goes through each
 * design page, printing the title, then every master data band row by row with nested group
 * headers and footers, then the summary. Each band is built into a detached Instance and placed at
 * a running vertical position, with a page break whenever it would pass the body's bottom. The
 * Builder is also the expression context and the script callback target, so memo expressions and
 * scripts read the row, counters and totals of the walk in progress. Aggregates and charts are
 * registered once as slots: report and group totals are fed when a row is built, page totals only
 * when it is placed. A memo that mentions TotalPages makes the report lay out twice, the first
 * pass only counting pages.
 */
#include "report/PageBuilder.h"

#include "core/Error.h"
#include "report/ChartLayout.h"
#include "report/DataSource.h"
#include "report/Expression.h"
#include "report/Format.h"
#include "report/HeapTuning.h"
#include "report/ScriptHost.h"
#include "report/TextMetrics.h"

#include <QDate>
#include <QSet>
#include <QTime>

#include <memory>

namespace report {

namespace {

// Tolerance for comparing vertical positions, so that rounding neither forces a break nor makes an
// untouched page look used.
constexpr double kEpsilon = 1e-6;

// A plain case-insensitive substring test over memos that allow expressions, so any mention of the
// word triggers the counting pass; a false match costs only that extra pass.
bool needsPageCount(const QList<ReportObject>& objects)
{
    for (const ReportObject& o : objects)
        if (o.kind == ObjectKind::Memo && o.allowExpressions && o.text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
            return true;
    return false;
}

/// True when a memo prints [TotalPages], which takes a counting pass first.
bool needsPageCount(const Report& report)
{
    for (const Page& page : report.pages)
        if (needsPageCount(page.objects))
            return true;
    for (const Band* b : report.allBands())
        if (needsPageCount(b->objects))
            return true;
    return false;
}

// Running totals for one aggregate over one scope. allInt stays true while only integers or bools
// are added, so Sum, Min and Max return qint64: adding 2 and 3 gives 5 as an integer, while adding
// 2 and 0.5 gives 2.5 as a double.
struct Accumulator
{
    double sum = 0;
    qint64 count = 0;
    double min = 0;
    double max = 0;
    bool allInt = true;

    // Count passes counting=true and counts every row whatever its value. The other functions
    // count only the values that pass the filter below.
    void add(const QVariant& v, bool counting)
    {
        if (counting) {
            ++count;
            return;
        }
        // Bools pass the filter and add as 1 or 0 without clearing allInt.
        if (!v.isValid() || v.isNull() || !(isNumber(v) || v.typeId() == QMetaType::Bool))
            return; // nulls and texts are skipped
        const double d = v.toDouble();
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            allInt = false;
        // The first counted value seeds min and max; without the count==0 test, all-positive
        // inputs would report a min of 0.
        min = count == 0 ? d : qMin(min, d);
        max = count == 0 ? d : qMax(max, d);
        sum += d;
        ++count;
    }
    // With nothing counted, Avg, Min and Max give an invalid QVariant while Sum gives 0. Avg is
    // always a double: a sum of 7 over 2 values gives 3.5.
    QVariant value(AggregateFunc f) const
    {
        switch (f) {
        case AggregateFunc::Count:
            return count;
        case AggregateFunc::Sum:
            return allInt ? QVariant(qint64(sum)) : QVariant(sum);
        case AggregateFunc::Avg:
            return count ? QVariant(sum / double(count)) : QVariant();
        case AggregateFunc::Min:
            return count ? (allInt ? QVariant(qint64(min)) : QVariant(min)) : QVariant();
        case AggregateFunc::Max:
            return count ? (allInt ? QVariant(qint64(max)) : QVariant(max)) : QVariant();
        }
        return {};
    }
};

// One per aggregate call found in a memo. band names the data band whose rows feed it. group holds
// one Accumulator per group level of that band, page is cleared by newPage, and report is never
// cleared.
struct AggregateSlot
{
    ExprPtr node;
    QString band; ///< lower-case data band name
    QList<Accumulator> group;
    Accumulator page;
    Accumulator report;
};

// The chart counterpart of AggregateSlot; design points at the chart object inside the report
// design.
struct ChartSlot
{
    const ReportObject* design = nullptr;
    QString band;
    QList<ChartData> group;
    ChartData page;
    ChartData report;
};

// The value one built data row gave to an aggregate slot. It is kept so the page scope receives it
// only in placeNow, which may run after buffering or on a later page than the build.
struct Contribution
{
    int slot;
    QVariant value;
};

// One chart point from a built data row; like Contribution, it reaches the page scope only when
// placed.
struct ChartPoint
{
    int slot;
    QString label;
    QVariantList values;
};

/// A band printed once, not yet placed: its items are relative to the band's top left.
struct Instance
{
    // Null for an invisible band or a page-break marker; placeNow places nothing for such
    // instances.
    const Band* band = nullptr;
    double height = 0;
    QList<PageItem> items;
    QList<Contribution> aggregates;
    QList<ChartPoint> charts;
    // Marks a bare page-break request. The instance has no band and a height of 0.
    bool pageBreak = false;
    // Text for an outline entry; placeNow records it with the page and y where the band lands.
    QString outline;
    int outlineLevel = 0;
};

// One entry per data band being iterated. openLevels counts group levels whose header has printed
// and whose footer has not; breakPage uses it to repeat headers.
struct Walk
{
    QString key; ///< lower-case dataset name
    ReportDataSource* source = nullptr;
    const Band* band = nullptr;
    int openLevels = 0;
};

// Acts as both the evaluation context and the script callback target, so expressions and scripts
// see the current row, line and page counters of this one pass.
class Builder final : public EvalContext, public ScriptCallbacks
{
public:
    // Indexes the bound sources by lower-case name, skipping null ones, and caches each source's
    // lower-case field names so lookups can test membership without asking the source. Two
    // bindings whose names differ only in case end up under one key.
    Builder(const Report& report, const DataBindings& data, const PrepareOptions& options, int totalPages)
        : m_report(report), m_options(options), m_totalPages(totalPages)
    {
        for (auto it = data.cbegin(); it != data.cend(); ++it) {
            if (!it.value())
                continue;
            const QString key = it.key().toLower();
            m_sources.insert(key, it.value());
            QSet<QString> names;
            for (const QString& f : it.value()->fieldNames())
                names.insert(f.toLower());
            m_fieldNames.insert(key, names);
        }
    }

    // Collectors are registered first so every aggregate slot exists before any memo is evaluated.
    // Variables are initialised before any page, so their initial expressions see no walked row.
    // They live in the script host when there is one, otherwise in m_vars under lower-case names.
    PreparedReport run()
    {
        m_out.title = m_report.name;
        registerCollectors();
        if (!m_report.script.isEmpty() || hasHandlers())
            m_script = std::make_unique<ScriptHost>(m_report, this, m_options.scriptTimeLimitMs,
                                                    m_options.scriptMemoryLimitBytes);
        for (const Variable& v : m_report.variables) {
            QVariant initial;
            // A blank initial expression leaves the variable as an invalid QVariant.
            if (!v.initial.trimmed().isEmpty())
                initial = evaluate(*parseExpression(v.initial), *this);
            if (m_script)
                m_script->setVariable(v.name, initial);
            else
                m_vars.insert(v.name.toLower(), initial);
        }
        for (const Page& page : m_report.pages)
            runPage(page);
        // newPage only flushes the previous page when it opens the next one, so the last page
        // needs this explicit flush.
        flushPage();
        m_out.pageCount = m_pageNo;
        m_out.warnings = m_warnings;
        return std::move(m_out);
    }

    // EvalContext ------------------------------------------------------------------------
    QVariant field(const QString& dataset, const QString& fieldName) override
    {
        // A bare name is searched in the stored rows of the walks, newest first, then among the
        // report's listed datasets that are not being walked. Those are read live at their
        // source's current row. Anything else warns once and returns an invalid value.
        const QString f = lower(fieldName);
        if (dataset.isEmpty()) {
            for (auto it = m_walks.crbegin(); it != m_walks.crend(); ++it) {
                const auto row = m_rows.constFind(it->key);
                if (row == m_rows.cend())
                    continue;
                if (const auto v = row->constFind(f); v != row->cend())
                    return *v;
            }
            // A bare quoted name may still be a field of a non-band dataset the report lists.
            for (const QString& ds : m_report.datasets) {
                const QString key = ds.toLower();
                if (m_fieldNames.value(key).contains(f))
                    return m_sources.value(key)->value(fieldName);
            }
            warn(QStringLiteral("Bilinmeyen alan: %1").arg(fieldName));
            return {};
        }
        const QString key = lower(dataset);
        const auto row = m_rows.constFind(key);
        // A walked dataset answers only from its stored row, which can differ from the source's
        // position (footers get the previous row). Its unknown fields warn instead of falling back
        // to the source.
        if (row != m_rows.cend() && isWalked(key)) {
            if (const auto v = row->constFind(f); v != row->cend())
                return *v;
            warn(QStringLiteral("Bilinmeyen alan: %1.%2").arg(dataset, fieldName));
            return {};
        }
        ReportDataSource* src = m_sources.value(key);
        if (!src) {
            warn(QStringLiteral("Bilinmeyen veri kümesi: %1").arg(dataset));
            return {};
        }
        // Only names the source reported in the constructor are passed on to it.
        if (const auto names = m_fieldNames.constFind(key); names == m_fieldNames.cend() || !names->contains(f)) {
            warn(QStringLiteral("Bilinmeyen alan: %1.%2").arg(dataset, fieldName));
            return {};
        }
        return src->value(fieldName); // live: the host's current row
    }

    // Lookup order: walked row fields, script variables, report variables, then the built-in
    // names. A field called page therefore hides the page number. totalpages is 0 unless a
    // counting pass ran. date is a QDate, while time is text in the form hh:mm:ss.
    QVariant name(const QString& n) override
    {
        const QString lower = this->lower(n);
        for (auto it = m_walks.crbegin(); it != m_walks.crend(); ++it) {
            const auto row = m_rows.constFind(it->key);
            if (row != m_rows.cend() && row->contains(lower))
                return row->value(lower);
        }
        if (m_script && m_script->hasVariable(n))
            return m_script->variable(n);
        if (m_vars.contains(lower))
            return m_vars.value(lower);
        if (lower == QLatin1String("line"))
            return qint64(m_line);
        if (lower == QLatin1String("line#") || lower == QLatin1String("lineall"))
            return qint64(m_lineAll);
        if (lower == QLatin1String("page"))
            return qint64(m_pageNo);
        if (lower == QLatin1String("totalpages"))
            return qint64(m_totalPages);
        if (lower == QLatin1String("date"))
            return QDate::currentDate();
        if (lower == QLatin1String("time"))
            return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        warn(QStringLiteral("Bilinmeyen ad: %1").arg(n));
        return {};
    }

    QVariant aggregate(const ExprNode& node) override
    {
        // Slots are keyed by node address, so only nodes reached by registerCollectors resolve. An
        // aggregate written in a group condition, outline text or chart expression gets a warning
        // and an invalid value.
        const int index = m_slotOf.value(&node, -1);
        if (index < 0) {
            warn(QStringLiteral("Toplam hesaplanamadı: %1").arg(node.name));
            return {};
        }
        const AggregateSlot& slot = m_aggregates[index];
        return scoped(slot.group, slot.page, slot.report, node.aggregateFlags).value(node.aggregate);
    }

    // ScriptCallbacks --------------------------------------------------------------------
    QVariant scriptField(const QString& dataset, const QString& fieldName) override { return field(dataset, fieldName); }
    int scriptCount(const QString& bandName) override { return m_bandCount.value(bandName.toLower()); }
    int scriptLine() override { return m_line; }
    int scriptLineAll() override { return m_lineAll; }
    int scriptPage() override { return m_pageNo; }

private:
    template <typename T>
    const T& scoped(const QList<T>& group, const T& page, const T& report, int flags) const
    {
        // Bit 2 of the flags, or evaluation outside any band build, selects report totals. Group
        // headers and footers read the accumulator of their own level, falling back to report when
        // the level is outside the list. Page and column bands read page totals, and other bands
        // read report totals. A group header is built right after its level is reset, so a Sum
        // there shows 0.
        if (flags & 2 || !m_currentBand)
            return report;
        switch (m_currentBand->kind) {
        case BandKind::GroupHeader:
        case BandKind::GroupFooter:
            return m_currentLevel >= 0 && m_currentLevel < group.size() ? group[m_currentLevel] : report;
        case BandKind::PageHeader:
        case BandKind::PageFooter:
        case BandKind::ColumnHeader:
        case BandKind::ColumnFooter:
            return page;
        default:
            return report;
        }
    }

    void warn(const QString& text)
    {
        // Each distinct text is kept once, so a problem hit on every row is reported only once.
        if (!m_warnings.contains(text))
            m_warnings.append(text);
    }

    /// Names are matched without regard to case; the same few names (fields, datasets, bands)
    /// are looked up for every row, so their lower-case forms are kept.
    QString lower(const QString& text)
    {
        const auto it = m_lowerOf.constFind(text);
        if (it != m_lowerOf.cend())
            return *it;
        // Clearing everything only costs recomputing the lower-case forms; each call still returns
        // the right value.
        if (m_lowerOf.size() >= 4096) // names built at run time do not pile up
            m_lowerOf.clear();
        return *m_lowerOf.insert(text, text.toLower());
    }

    bool isWalked(const QString& key) const
    {
        for (const Walk& w : m_walks)
            if (w.key == key)
                return true;
        return false;
    }

    // True when the report has a non-empty script handler: a page's onStart, or onBeforePrint on
    // any band or object. run creates the script host only if this or the report script asks for
    // it.
    bool hasHandlers() const
    {
        for (const Page& p : m_report.pages) {
            if (!p.onStart.isEmpty())
                return true;
            for (const ReportObject& o : p.objects)
                if (!o.onBeforePrint.isEmpty())
                    return true;
        }
        for (const Band* b : m_report.allBands()) {
            if (!b->onBeforePrint.isEmpty())
                return true;
            for (const ReportObject& o : b->objects)
                if (!o.onBeforePrint.isEmpty())
                    return true;
        }
        return false;
    }

    const QList<TextSegment>& segments(const ReportObject& o)
    {
        // Parsed text is cached by its text, so memos with equal text share one parsed list. A
        // parse error is not cached: it is rethrown with the object's name added, and the next
        // call parses and throws again.
        auto it = m_segments.find(o.text);
        if (it == m_segments.end()) {
            try {
                it = m_segments.insert(o.text, parseMemoText(o.text));
            } catch (const core::Error& e) {
                throw core::Error(QStringLiteral("'%1' nesnesinde %2").arg(o.name, e.message()));
            }
        }
        return *it;
    }

    // Collectors -------------------------------------------------------------------------
    void registerCollectors()
    {
        // firstMaster, the page's first master data band, feeds every chart and aggregate that
        // names no band, except objects on a master band itself, which default to that band.
        for (const Page& page : m_report.pages) {
            QString firstMaster;
            for (const Band& b : page.bands)
                if (b.kind == BandKind::MasterData && firstMaster.isEmpty())
                    firstMaster = b.name.toLower();
            auto scan = [&](const QList<ReportObject>& objects, const QString& master) {
                for (const ReportObject& o : objects) {
                    if (o.kind == ObjectKind::Chart) {
                        ChartSlot slot;
                        slot.design = &o;
                        slot.band = o.sourceBand.isEmpty() ? master : o.sourceBand.toLower();
                        m_chartOf.insert(&o, int(m_charts.size()));
                        m_charts.append(slot);
                        continue;
                    }
                    if (o.kind != ObjectKind::Memo || !o.allowExpressions)
                        continue;
                    for (const TextSegment& s : segments(o))
                        forEachAggregate(s.expr, [&](const ExprPtr& node) {
                            AggregateSlot slot;
                            slot.node = node;
                            slot.band = node->aggregateBand.isEmpty() ? master : node->aggregateBand.toLower();
                            m_slotOf.insert(node.get(), int(m_aggregates.size()));
                            m_aggregates.append(slot);
                        });
                }
            };
            scan(page.objects, firstMaster);
            for (const Band& b : page.bands) {
                const QString master = b.kind == BandKind::MasterData ? b.name.toLower() : firstMaster;
                scan(b.objects, master);
                for (const Group& g : b.groups) {
                    scan(g.header.objects, master);
                    scan(g.footer.objects, master);
                }
            }
        }
        // Group lists are sized to each master band's group count. A slot whose band names no
        // master band keeps an empty list, so scoped falls back to report totals for it.
        for (const Band* b : m_report.allBands())
            if (b->kind == BandKind::MasterData) {
                for (AggregateSlot& s : m_aggregates)
                    if (s.band == b->name.toLower())
                        s.group = QList<Accumulator>(qsizetype(b->groups.size()));
                for (ChartSlot& c : m_charts)
                    if (c.band == b->name.toLower())
                        c.group = QList<ChartData>(qsizetype(b->groups.size()));
            }
    }

    // Runs after build for each data row. Group and report totals get the value now, while the
    // instance keeps it for the page total. Because build runs first, a memo on the data band
    // showing a report Sum excludes its own row: on the third row it shows the first two rows'
    // total.
    void accumulate(const Band& dataBand, Instance& inst)
    {
        const QString name = lower(dataBand.name);
        for (int i = 0; i < m_aggregates.size(); ++i) {
            AggregateSlot& s = m_aggregates[i];
            if (s.band != name)
                continue;
            // Count needs no argument value, so only its row is counted, as the value 1.
            const bool counting = s.node->aggregate == AggregateFunc::Count;
            const QVariant v = counting ? QVariant(1) : evaluate(*s.node->args[0], *this);
            for (Accumulator& g : s.group)
                g.add(v, counting);
            s.report.add(v, counting);
            inst.aggregates.append({i, v});
        }
        for (int i = 0; i < m_charts.size(); ++i) {
            ChartSlot& c = m_charts[i];
            if (c.band != name)
                continue;
            ChartPoint point{i, {}, {}};
            // The label comes from the first series that has a label expression. Every series adds
            // one value, invalid when it has no value expression, so the values line up with the
            // series order.
            for (const ChartSeries& s : c.design->series) {
                if (point.label.isEmpty() && !s.labelExpr.isEmpty())
                    point.label = plainText(evaluate(*parseCached(s.labelExpr), *this));
                point.values.append(s.valueExpr.isEmpty() ? QVariant() : evaluate(*parseCached(s.valueExpr), *this));
            }
            for (ChartData& g : c.group)
                g.append(point.label, point.values);
            c.report.append(point.label, point.values);
            inst.charts.append(point);
        }
    }

    const ExprPtr& parseCached(const QString& text)
    {
        // Parsed expressions are cached by text; a parse error propagates and is not cached.
        auto it = m_expressions.find(text);
        if (it == m_expressions.end())
            it = m_expressions.insert(text, parseExpression(text));
        return *it;
    }

    // Clears the totals at fromLevel and deeper. openGroup passes the level it opens, so opening
    // level 1 keeps the level 0 totals running.
    void resetGroups(const Band& dataBand, int fromLevel)
    {
        const QString name = lower(dataBand.name);
        for (AggregateSlot& s : m_aggregates)
            if (s.band == name)
                for (int k = fromLevel; k < s.group.size(); ++k)
                    s.group[k] = Accumulator{};
        for (ChartSlot& c : m_charts)
            if (c.band == name)
                for (int k = fromLevel; k < c.group.size(); ++k)
                    c.group[k].clear();
    }

    // Building band instances --------------------------------------------------------------
    Instance build(const Band& band, int groupLevel = -1)
    {
        Instance inst;
        // An invisible band yields an instance with a null band and no height, which placeNow
        // skips.
        if (!band.visible)
            return inst;
        inst.band = &band;
        // The current band and level drive scoped, so they are set for this build and restored on
        // return; later lookups again see the caller's band.
        const Band* savedBand = m_currentBand;
        const int savedLevel = m_currentLevel;
        m_currentBand = &band;
        m_currentLevel = groupLevel;
        QList<ReportObject> objects = band.objects; // every instance starts from the design
        if (m_script) {
            // Handlers act on the copies bound here: the band handler runs first, then each
            // object's own handler in order.
            m_script->bindInstances(objects);
            if (!band.onBeforePrint.isEmpty())
                m_script->call(band.onBeforePrint);
        }
        for (int i = 0; i < objects.size(); ++i) {
            if (m_script && !objects[i].onBeforePrint.isEmpty())
                m_script->call(objects[i].onBeforePrint);
            // band.objects[i] and objects[i] pair up because objects started as a copy of
            // band.objects.
            if (m_options.beforePrintObject)
                m_options.beforePrintObject(band.objects[i], objects[i]);
        }
        // The band's height is the larger of its design height and the lowest bottom edge of any
        // visible object. With a band height of 20, a memo at y 5 that grows to 30 high gives 35.
        double height = band.height;
        for (const ReportObject& o : objects)
            if (o.visible)
                height = qMax(height, render(o, inst.items));
        // A memo that grew makes the band taller: the cells that end at the band's foot grow
        // with it, so the frames of one row stay one height.
        if (height > band.height + 1e-6)
            for (PageItem& it : inst.items)
                if ((it.kind == PageItem::Kind::Text || it.kind == PageItem::Kind::Rect) &&
                    qAbs(it.rect.bottom() - band.height) < 0.01)
                    it.rect.setBottom(height);
        // objects is local, so the script's bindings to it are dropped before it goes out of
        // scope.
        if (m_script)
            m_script->unbindAll();
        inst.height = height;
        m_currentBand = savedBand;
        m_currentLevel = savedLevel;
        return inst;
    }

    QString memoText(const ReportObject& o)
    {
        // Without expressions the design text is used verbatim, even if a data field is set.
        if (!o.allowExpressions)
            return o.text;
        // A data field is split at its last dot, so a dataset name may contain dots but a field
        // name may not; with no dot it is looked up as a bare field.
        if (o.text.isEmpty() && !o.dataField.isEmpty()) {
            const qsizetype dot = o.dataField.lastIndexOf(u'.');
            const QVariant v = dot < 0 ? field({}, o.dataField) : field(o.dataField.left(dot), o.dataField.mid(dot + 1));
            return formatValue(v, o.format, o.hideZeros);
        }
        QString out;
        for (const TextSegment& s : segments(o)) {
            if (!s.expr) {
                out += s.literal;
                continue;
            }
            QVariant v;
            try {
                v = evaluate(*s.expr, *this);
            } catch (const core::Error& e) {
                throw core::Error(QStringLiteral("'%1' nesnesinde %2").arg(o.name, e.message()));
            }
            // A segment's own format replaces the object's format, but the object's decimal
            // separator is always kept.
            out += formatValue(v, s.format.isEmpty() ? o.format : DisplayFormat{s.format, o.format.decimalSep}, o.hideZeros);
        }
        return out;
    }

    QByteArray pictureBytes(const ReportObject& o)
    {
        // A byte-array field value is used as is. Otherwise an unwalked bound dataset is asked for
        // the blob directly, while a walked one with a non-byte value gives no image.
        if (!o.dataField.isEmpty()) {
            const qsizetype dot = o.dataField.lastIndexOf(u'.');
            const QString ds = dot < 0 ? QString() : o.dataField.left(dot);
            const QString f = dot < 0 ? o.dataField : o.dataField.mid(dot + 1);
            const QVariant v = field(ds, f);
            if (v.typeId() == QMetaType::QByteArray)
                return v.toByteArray();
            if (ReportDataSource* src = m_sources.value(lower(ds)); src && !isWalked(lower(ds)))
                return src->blob(f);
            return {};
        }
        // Without a data field, the picture comes from the report's resources by imageId.
        return m_report.resources.value(o.imageId).data;
    }

    /// Appends the object's items; returns the bottom edge it needs (for stretching bands).
    double render(const ReportObject& o, QList<PageItem>& items)
    {
        PageItem it;
        it.rect = o.geometry;
        it.frame = o.frame;
        it.fill = o.fill;
        it.objectName = o.name;
        switch (o.kind) {
        case ObjectKind::Memo: {
            it.kind = PageItem::Kind::Text;
            it.text = memoText(o);
            it.font = o.font;
            it.color = o.textColor;
            it.hAlign = o.hAlign;
            it.vAlign = o.vAlign;
            it.rotation = o.rotation;
            const bool sideways = o.rotation == 90 || o.rotation == 270;
            // Text turned 90 or 270 degrees wraps along the box's height. Padding is removed from
            // both sides before wrapping.
            const double wrapWidth = (sideways ? o.geometry.height() : o.geometry.width()) - 2 * TextMetrics::kPadding;
            it.lines = TextMetrics::wrap(it.text, o.font, wrapWidth, o.wordWrap);
            // Stretching only grows the box downward, and never for sideways text. With 3 lines of
            // height 12 and padding 2 it needs 40, so a 30-high box becomes 40 high.
            if (o.stretch && !sideways) {
                const double needed = it.lines.size() * TextMetrics::lineHeight(o.font) + 2 * TextMetrics::kPadding;
                if (needed > it.rect.height())
                    it.rect.setHeight(needed);
            }
            break;
        }
        case ObjectKind::Picture:
            it.kind = PageItem::Kind::Image;
            it.image = pictureBytes(o);
            it.fit = o.fit;
            break;
        case ObjectKind::Line:
            it.kind = PageItem::Kind::Line;
            it.p1 = o.geometry.topLeft();
            it.p2 = o.geometry.bottomRight();
            // A line with no frame sides set gets all of them turned on.
            if (!o.frame.any())
                it.frame.setAll(true);
            break;
        case ObjectKind::Shape:
            it.kind = o.shape == ShapeKind::Ellipse ? PageItem::Kind::Ellipse : PageItem::Kind::Rect;
            it.rounded = o.shape == ShapeKind::RoundRect;
            it.gradientEnd = o.gradientEnd;
            break;
        case ObjectKind::Chart: {
            // The instance is a copy, so its address is not a key in m_chartOf; the design is
            // found by name. The chart takes its totals scope from the band being built, with no
            // flags.
            const int index = m_chartOf.value(findDesign(o), -1);
            static const ChartData empty;
            const ChartData* data = &empty;
            if (index >= 0) {
                const ChartSlot& c = m_charts[index];
                data = &scoped(c.group, c.page, c.report, 0);
            }
            for (PageItem& p : layoutBarChart(o, o.geometry, *data)) {
                p.objectName = o.name;
                items.append(std::move(p));
            }
            // The chart's items are already appended, so it returns here without adding the text
            // item.
            return o.geometry.bottom();
        }
        }
        const double bottom = it.rect.bottom();
        items.append(std::move(it));
        return bottom;
    }

    const ReportObject* findDesign(const ReportObject& instance) const
    {
        // The match is by name only, so charts that share a name resolve to the same slot.
        for (auto it = m_chartOf.cbegin(); it != m_chartOf.cend(); ++it)
            if (it.key()->name == instance.name)
                return it.key();
        return nullptr;
    }

    // Placing ----------------------------------------------------------------------------
    PreparedPage& page() { return m_openPage; }

    /// The page being laid out is finished: it goes to the sink, or is kept.
    void flushPage()
    {
        // m_hasPage makes a second flush with no new page in between do nothing.
        if (!m_hasPage)
            return;
        m_hasPage = false;
        const qsizetype items = m_openPage.items.size();
        // The sink gets a zero-based page index. Pages handed to a sink are not kept in the
        // result.
        if (m_options.pageSink)
            m_options.pageSink(m_openPage, m_pageNo - 1);
        else
            m_out.pages.append(std::move(m_openPage));
        m_openPage = PreparedPage{};
        // Pages of a report are much alike: the next one gets room for as many items at once.
        m_openPage.items.reserve(items);
    }
    // Page and column headers sit above m_bodyTop, so only body bands placed on the page count as
    // content.
    bool pageHasContent() const { return m_y > m_bodyTop + kEpsilon; }

    /// Places the instance's items at @p y; @p height is the band's height there (a band cut at
    /// the page's foot is shorter than it was built). The items move to the page: @p inst keeps
    /// the rest (height, aggregates, chart points).
    void put(Instance& inst, double y, double height = -1)
    {
        PreparedPage& p = page();
        PlacedBand placed;
        placed.bandName = inst.band->name;
        placed.kind = inst.band->kind;
        // A negative height means the instance's full built height.
        placed.rect = QRectF(m_left, y, m_width, height < 0 ? inst.height : height);
        placed.firstItem = int(p.items.size());
        for (PageItem& source : inst.items) {
            PageItem& item = p.items.emplaceBack(std::move(source));
            item.rect.translate(m_left, y);
            // Points are shifted for every item kind along with the rectangles, so line ends
            // follow their band too.
            item.p1 += QPointF(m_left, y);
            item.p2 += QPointF(m_left, y);
            item.bandName = inst.band->name;
        }
        placed.itemCount = int(p.items.size()) - placed.firstItem;
        p.bands.append(placed);
        inst.items.clear();
    }

    void place(Instance inst)
    {
        // While a keep-together group is open, instances and break markers queue until flushBuffer
        // runs.
        if (m_buffering) {
            m_buffer.append(std::move(inst));
            return;
        }
        placeNow(inst, true);
    }

    void placeNow(Instance& inst, bool allowBreak)
    {
        if (inst.pageBreak) {
            // A break requested at the top of a fresh page is dropped, so it never makes an empty
            // page.
            if (pageHasContent())
                breakPage();
            return;
        }
        if (!inst.band)
            return;
        double h = inst.height;
        // A band taller than the space left moves to a new page. If it is taller than a whole page
        // body, only its placed height and the advance of y are clipped, and a warning is given;
        // its items are not cut.
        if (allowBreak && m_y + h > m_bottom + kEpsilon) {
            if (pageHasContent())
                breakPage();
            if (m_y + h > m_bottom + kEpsilon) {
                warn(QStringLiteral("'%1' bandı sayfaya sığmıyor; kesildi.").arg(inst.band->name));
                h = qMax(0.0, m_bottom - m_y);
            }
        }
        // The outline entry records the zero-based page index and the band's top.
        if (!inst.outline.isEmpty())
            m_out.outline.append(OutlineEntry{inst.outline, inst.outlineLevel, m_pageNo - 1, m_y});
        put(inst, m_y, h);
        m_y += h;
        // The page totals are fed after any break here, so the page footer of the page just closed
        // never counts a row that moved to the next one.
        for (const Contribution& c : inst.aggregates) {
            const bool counting = m_aggregates[c.slot].node->aggregate == AggregateFunc::Count;
            m_aggregates[c.slot].page.add(c.value, counting);
        }
        for (const ChartPoint& c : inst.charts)
            m_charts[c.slot].page.append(c.label, c.values);
    }

    void newPage()
    {
        flushPage();
        m_openPage.size = m_page->size();
        m_hasPage = true;
        ++m_pageNo;
        m_columnFooterDone = false;
        for (AggregateSlot& s : m_aggregates)
            s.page = Accumulator{};
        for (ChartSlot& c : m_charts)
            c.page.clear();
        // The design page's top margin, not the body top, is where page objects and headers start.
        m_y = m_page->margins.top();
        // Page objects form a zero-height pseudo band, so they overlay the page without pushing
        // the body down.
        if (!m_pageObjects.objects.isEmpty()) {
            Instance inst = build(m_pageObjects);
            put(inst, m_y);
        }
        // On the first page the page header prints only if printOnFirstPage is set; the column
        // header prints on every page.
        if (m_pageHeader && m_pageHeader->visible && (m_pageNo > 1 || m_pageHeader->printOnFirstPage)) {
            Instance inst = build(*m_pageHeader);
            put(inst, m_y);
            m_y += inst.height;
        }
        if (m_columnHeader && m_columnHeader->visible) {
            Instance inst = build(*m_columnHeader);
            put(inst, m_y);
            m_y += inst.height;
        }
        m_bodyTop = m_y;
        // The body's bottom leaves room for the design heights of the page and column footers.
        // With a page height of 297, a bottom margin of 10, a footer of 15 and a column footer of
        // 8, m_bottom is 264.
        const double pageBottom = m_openPage.size.height() - m_page->margins.bottom();
        m_bottom = pageBottom - (m_pageFooter && m_pageFooter->visible ? m_pageFooter->height : 0)
            - (m_columnFooter && m_columnFooter->visible ? m_columnFooter->height : 0);
    }

    void printColumnFooter()
    {
        // Prints at most once per page, right below the last body band rather than at the page's
        // foot. The flag is set even when there is no column footer, and newPage clears it.
        if (m_columnFooter && !m_columnFooterDone) {
            Instance inst = build(*m_columnFooter);
            if (inst.band) {
                put(inst, m_y);
                m_y += inst.height;
            }
        }
        m_columnFooterDone = true;
    }

    void finishPage(bool last)
    {
        printColumnFooter();
        // The page footer is anchored to the page's foot above the bottom margin, using its built,
        // possibly stretched, height. On the last page it prints only if printOnLastPage is set.
        if (m_pageFooter && (!last || m_pageFooter->printOnLastPage)) {
            Instance inst = build(*m_pageFooter);
            if (inst.band)
                put(inst, page().size.height() - m_page->margins.bottom() - inst.height);
        }
    }

    void breakPage()
    {
        finishPage(false);
        newPage();
        if (m_walks.isEmpty())
            return;
        // Open groups that ask for it repeat their header on the new page.
        const Walk& w = m_walks.last();
        // Headers of the innermost walk's open levels are repeated from level 0 down. allowBreak
        // is false so that a repeated header cannot start another break.
        for (int k = 0; k < w.openLevels; ++k) {
            const Band& header = w.band->groups[k].header;
            if (header.reprintOnNewPage) {
                Instance inst = build(header, k);
                placeNow(inst, false);
            }
        }
    }

    void flushBuffer()
    {
        // The buffer is taken out and the flag is cleared first, so the same queue is not placed
        // twice.
        m_buffering = false;
        QList<Instance> buffer = std::move(m_buffer);
        m_buffer.clear();
        qsizetype i = 0;
        // Leading break markers are placed first, so the fit test below measures against the page
        // they lead to.
        while (i < buffer.size() && buffer[i].pageBreak)
            placeNow(buffer[i++], true);
        double total = 0;
        for (qsizetype j = i; j < buffer.size(); ++j)
            total += buffer[j].height;
        // Fits a fresh page but not the rest of this one: move it whole. The instances were
        // evaluated once already; moving them runs no event again.
        if (m_y + total > m_bottom + kEpsilon && pageHasContent() && total <= m_bottom - m_bodyTop + kEpsilon)
            breakPage();
        for (; i < buffer.size(); ++i)
            placeNow(buffer[i], true);
    }

    // Walking data -----------------------------------------------------------------------
    QHash<QString, QVariant> readRow(ReportDataSource* src)
    {
        // Field names per source are cached as pairs of the name as given and its lower-case key.
        // Each row is a full snapshot keyed by lower-case name.
        auto names = m_rowFields.find(src);
        if (names == m_rowFields.end()) {
            QList<std::pair<QString, QString>> pairs;
            for (const QString& f : src->fieldNames())
                pairs.append({f, f.toLower()});
            names = m_rowFields.insert(src, pairs);
        }
        QHash<QString, QVariant> row;
        row.reserve(names->size());
        for (const auto& [name, lower] : *names)
            row.insert(lower, src->value(name));
        return row;
    }

    void openGroup(const Band& dataBand, int level, bool firstRow)
    {
        const Band& header = dataBand.groups[level].header;
        // This level and all deeper ones restart their totals.
        resetGroups(dataBand, level);
        if (header.startNewPage && !firstRow) { // the first group shares the page with the title
            Instance brk;
            brk.pageBreak = true;
            place(brk);
        }
        // Buffering starts only if none is running, so an outer keep-together group also holds its
        // inner groups. m_bufferLevel records which level's close ends it.
        if (header.keepTogether && !m_buffering) {
            m_buffering = true;
            m_bufferLevel = level;
        }
        // Line restarts when the innermost level opens, so it numbers rows within the innermost
        // group.
        if (level == int(dataBand.groups.size()) - 1)
            m_line = 0;
        m_walks.last().openLevels = level + 1;
        Instance inst = build(header, level);
        // The outline text is evaluated against the first row of the new group.
        if (!header.outlineText.isEmpty())
            inst.outline = plainText(evaluate(*parseCached(header.outlineText), *this));
        inst.outlineLevel = level;
        place(std::move(inst));
    }

    void closeGroups(const Band& dataBand, int downTo)
    {
        // Levels close from the innermost one up to downTo. Each footer is built, openLevels is
        // lowered, and then the buffer is flushed when the level that started it closes.
        for (int k = int(dataBand.groups.size()) - 1; k >= downTo; --k) {
            const Group& g = dataBand.groups[k];
            if (g.hasFooter)
                place(build(g.footer, k));
            m_walks.last().openLevels = k;
            if (m_buffering && m_bufferLevel == k)
                flushBuffer();
        }
    }

    QVariantList groupKeys(const Band& dataBand)
    {
        QVariantList keys;
        // One key per group level; a header without a condition gives an invalid key, which never
        // differs from the next row's by itself.
        for (const Group& g : dataBand.groups)
            keys.append(g.header.condition.isEmpty() ? QVariant() : evaluate(*parseCached(g.header.condition), *this));
        return keys;
    }

    static bool sameKey(const QVariant& a, const QVariant& b)
    {
        // Nulls equal only nulls, and numbers compare by value, so 1 and 1.0 match. Values of the
        // same type use ==, and mixed types compare as text.
        const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
        if (an || bn)
            return an == bn;
        if (isNumber(a) && isNumber(b))
            return a.toDouble() == b.toDouble();
        return a.typeId() == b.typeId() ? a == b : a.toString() == b.toString();
    }

    void walk(const Band& dataBand)
    {
        ReportDataSource* src = nullptr;
        const QString key = dataBand.dataset.toLower();
        if (!dataBand.dataset.isEmpty()) {
            src = m_sources.value(key);
            // An unbound dataset name only warns. The band is then driven by rowCount, printing
            // rows that have no fields.
            if (!src)
                warn(QStringLiteral("Bilinmeyen veri kümesi: %1").arg(dataBand.dataset));
        }
        if (!src && dataBand.rowCount <= 0) {
            if (dataBand.printIfEmpty)
                place(build(dataBand));
            return;
        }
        m_walks.append(Walk{key, src, &dataBand, 0});
        m_line = 0;
        const int levels = int(dataBand.groups.size());
        QVariantList keys;
        bool started = false;
        int n = 0;
        if (src)
            src->first();
        // A source is read until eof; without one, the band prints rowCount times.
        while (src ? !src->eof() : n < dataBand.rowCount) {
            QHash<QString, QVariant> row = src ? readRow(src) : QHash<QString, QVariant>{};
            QHash<QString, QVariant> previous = m_rows.value(key);
            m_rows.insert(key, row);
            const QVariantList newKeys = groupKeys(dataBand);
            // On the first row changed is 0, so every level opens. After that it is the first
            // level whose key differs, or levels when none does. Keys (A,1) then (A,2) give 1:
            // level 1's footer closes and its header reopens. Keys (A,2) then (B,2) give 0: both
            // close and reopen.
            int changed = started ? levels : 0;
            for (int k = 0; started && k < levels; ++k)
                if (!sameKey(keys[k], newKeys[k])) {
                    changed = k;
                    break;
                }
            if (started && changed < levels) {
                m_rows.insert(key, previous); // footers show the group's last row
                closeGroups(dataBand, changed);
                m_rows.insert(key, row);
            }
            for (int k = changed; k < levels; ++k)
                openGroup(dataBand, k, n == 0);
            keys = newKeys;
            started = true;
            // m_line counts rows in this walk or innermost group, m_lineAll counts them across the
            // whole report, and m_bandCount counts them per band name for scripts.
            ++m_line;
            ++m_lineAll;
            m_bandCount[lower(dataBand.name)] += 1;
            // A data band that starts a new page does so before every row but the first.
            if (dataBand.startNewPage && n > 0) {
                Instance brk;
                brk.pageBreak = true;
                place(brk);
            }
            Instance inst = build(dataBand);
            accumulate(dataBand, inst);
            place(std::move(inst));
            ++n;
            if (src)
                src->next();
        }
        // Closing every group also flushes a pending keep-together buffer. A band that got no rows
        // prints one empty instance when printIfEmpty is set.
        if (started)
            closeGroups(dataBand, 0);
        else if (dataBand.printIfEmpty)
            place(build(dataBand));
        m_walks.removeLast();
        m_rows.remove(key);
    }

    void runPage(const Page& page)
    {
        m_page = &page;
        m_left = page.margins.left();
        m_width = page.size().width() - page.margins.left() - page.margins.right();
        // For each special kind only the first band on the page is used; later ones of that kind
        // are ignored. Master data bands are walked in design order, and other kinds only warn.
        m_pageHeader = m_pageFooter = m_columnHeader = m_columnFooter = m_title = m_summary = nullptr;
        QList<const Band*> masters;
        for (const Band& b : page.bands) {
            switch (b.kind) {
            case BandKind::PageHeader: m_pageHeader = m_pageHeader ? m_pageHeader : &b; break;
            case BandKind::PageFooter: m_pageFooter = m_pageFooter ? m_pageFooter : &b; break;
            case BandKind::ColumnHeader: m_columnHeader = m_columnHeader ? m_columnHeader : &b; break;
            case BandKind::ColumnFooter: m_columnFooter = m_columnFooter ? m_columnFooter : &b; break;
            case BandKind::ReportTitle: m_title = m_title ? m_title : &b; break;
            case BandKind::ReportSummary: m_summary = m_summary ? m_summary : &b; break;
            case BandKind::MasterData: masters.append(&b); break;
            default: warn(QStringLiteral("'%1' bandı bir veri bandına bağlı değil; basılmadı.").arg(b.name)); break;
            }
        }
        m_pageObjects = Band{};
        // Giving page objects the page header kind makes their aggregates read page totals in
        // scoped.
        m_pageObjects.kind = BandKind::PageHeader;
        m_pageObjects.name = page.name;
        m_pageObjects.height = 0;
        m_pageObjects.objects = page.objects;
        if (m_script && !page.onStart.isEmpty())
            m_script->call(page.onStart);
        newPage();
        if (m_title)
            place(build(*m_title));
        for (const Band* master : masters)
            walk(*master);
        // The end order is column footer, summary, then the footer of the last page. The next
        // page's newPage flushes this one.
        printColumnFooter();
        if (m_summary)
            place(build(*m_summary));
        finishPage(true);
    }

    const Report& m_report;
    const PrepareOptions& m_options;
    // 0 unless a counting pass supplied the page count.
    const int m_totalPages;
    QHash<QString, ReportDataSource*> m_sources;
    QHash<QString, QSet<QString>> m_fieldNames;
    QHash<QString, QString> m_lowerOf;
    QHash<const ReportDataSource*, QList<std::pair<QString, QString>>> m_rowFields; ///< names as given, lower-cased
    std::unique_ptr<ScriptHost> m_script;
    QHash<QString, QVariant> m_vars;
    QStringList m_warnings;

    QHash<QString, QList<TextSegment>> m_segments;
    QHash<QString, ExprPtr> m_expressions;
    QList<AggregateSlot> m_aggregates;
    QHash<const ExprNode*, int> m_slotOf;
    QList<ChartSlot> m_charts;
    QHash<const ReportObject*, int> m_chartOf;

    PreparedReport m_out;
    PreparedPage m_openPage; ///< the page being laid out
    bool m_hasPage = false;
    const Page* m_page = nullptr;
    const Band* m_pageHeader = nullptr;
    const Band* m_pageFooter = nullptr;
    const Band* m_columnHeader = nullptr;
    const Band* m_columnFooter = nullptr;
    const Band* m_title = nullptr;
    const Band* m_summary = nullptr;
    Band m_pageObjects;
    double m_left = 0, m_width = 0, m_y = 0, m_bodyTop = 0, m_bottom = 0;
    bool m_columnFooterDone = false;

    QList<Walk> m_walks;
    // Row snapshots of walked datasets, keyed by lower-case dataset name; field reads for walked
    // datasets come only from here.
    QHash<QString, QHash<QString, QVariant>> m_rows;
    QHash<QString, int> m_bandCount;
    const Band* m_currentBand = nullptr;
    int m_currentLevel = -1;
    int m_line = 0, m_lineAll = 0, m_pageNo = 0;
    bool m_buffering = false;
    int m_bufferLevel = -1;
    QList<Instance> m_buffer;
};

} // namespace

PreparedReport prepareReport(const Report& report, const DataBindings& data, const PrepareOptions& options)
{
    keepLargeBuffersInHeap(); // every page's model is freed and the next one built alike
    if (!needsPageCount(report))
        return Builder(report, data, options, 0).run();
    // [TotalPages] needs the page count: a first pass lays out and only counts the pages.
    PrepareOptions counting = options;
    // The no-op sink drops every page, so the counting pass keeps no pages but still sets
    // pageCount. Scripts and the beforePrintObject hook run in both passes. Each walk calls
    // first() on its source, so the second pass reads the same rows again.
    counting.pageSink = [](const PreparedPage&, int) {};
    const int pages = Builder(report, data, counting, 0).run().pageCount;
    return Builder(report, data, options, pages).run();
}

} // namespace report
