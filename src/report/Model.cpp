/*
 * Implements the template model: paper sizes, page setup across pages, loading and saving through
 * the XML template reader and writer, and lookups of objects and bands by name. Object lookup
 * walks page objects and band objects, groups included. Band lookup goes either through allBands,
 * which lists bands in print order, or through forEachBand, which visits them with write access.
 * One table maps band kinds to their template names and Turkish captions. setMemoText and
 * setChartSources change a named object in place and report whether one of the right kind was
 * found.
 */
#include "report/Model.h"

#include "report/TemplateXml.h"

#include <QFont>

#include <functional>

namespace report {

bool Band::operator==(const Band&) const = default;

bool Group::operator==(const Group& other) const
{
    // Groups compare equal only when header, footer and hasFooter all agree, so a footer's content
    // counts even while hasFooter is off.
    return header == other.header && footer == other.footer && hasFooter == other.hasFooter;
}

void applyPageSetup(Report& report, const Page& setup)
{
    // Only paper, custom size, orientation and margins are copied. Each page keeps its name,
    // handler, objects and bands.
    for (Page& page : report.pages) {
        page.paper = setup.paper;
        page.customSize = setup.customSize;
        page.landscape = setup.landscape;
        page.margins = setup.margins;
    }
}

QSizeF Page::size() const
{
    // Named papers override customSize; any other paper name, such as "Custom", uses customSize.
    // Landscape swaps the sides, so landscape A4 gives 297 x 210.
    QSizeF s = customSize;
    if (paper == QLatin1String("A4"))
        s = QSizeF(210, 297);
    else if (paper == QLatin1String("A5"))
        s = QSizeF(148, 210);
    else if (paper == QLatin1String("A3"))
        s = QSizeF(297, 420);
    else if (paper == QLatin1String("Letter"))
        s = QSizeF(215.9, 279.4);
    return landscape ? s.transposed() : s;
}

Report::Report()
{
    // A new report starts with one default page: A4 portrait with 10 mm margins.
    pages.append(Page{});
}

void Report::load(const QByteArray& bytes)
{
    Report fresh = readTemplate(bytes); // throws before anything of ours changes
    *this = std::move(fresh);
}

QByteArray Report::save() const
{
    return writeTemplate(*this);
}

namespace {

// The tag pointer only picks constness, so both findObject overloads share this walk. Names
// compare case-insensitively and the first match wins. Page objects come before band objects, and
// a band's own objects come before those of its groups' headers and footers.
template <typename R, typename B>
auto* findIn(R& report, const QString& objectName, B* /*tag*/)
{
    using Obj = std::conditional_t<std::is_const_v<B>, const ReportObject, ReportObject>;
    Obj* found = nullptr;
    auto scan = [&](auto& objects) {
        for (auto& o : objects)
            if (!found && o.name.compare(objectName, Qt::CaseInsensitive) == 0)
                found = &o;
    };
    // Held in a std::function so the lambda can call itself for the nested group bands.
    std::function<void(B&)> scanBand = [&](B& band) {
        scan(band.objects);
        for (auto& g : band.groups) {
            scanBand(g.header);
            scanBand(g.footer);
        }
    };
    for (auto& page : report.pages) {
        scan(page.objects);
        for (auto& band : page.bands)
            scanBand(band);
    }
    return found;
}

void collectBands(const Band& band, QList<const Band*>& out)
{
    // A non-data band stands alone. A data band sits between its groups: headers outer to inner,
    // then the band, then footers inner to outer, only those with hasFooter. For groups G1 (outer)
    // and G2 the order is G1 header, G2 header, band, G2 footer, G1 footer.
    if (band.kind != BandKind::MasterData) {
        out.append(&band);
        return;
    }
    for (const Group& g : band.groups)
        out.append(&g.header);
    out.append(&band);
    for (auto it = band.groups.rbegin(); it != band.groups.rend(); ++it)
        if (it->hasFooter)
            out.append(&it->footer);
}

} // namespace

ReportObject* Report::findObject(const QString& objectName)
{
    return findIn(*this, objectName, static_cast<Band*>(nullptr));
}

const ReportObject* Report::findObject(const QString& objectName) const
{
    return findIn(*this, objectName, static_cast<const Band*>(nullptr));
}

QList<const Band*> Report::allBands() const
{
    QList<const Band*> out;
    for (const Page& page : pages)
        for (const Band& band : page.bands)
            collectBands(band, out);
    return out;
}

void Report::forEachBand(const std::function<void(Band&)>& visit)
{
    // Non-const walk on purpose: a copied report shares its lists until written, and a
    // pointer taken through a const walk would write into every copy.
    for (Page& page : pages)
        for (Band& band : page.bands) {
            // Each group's header, then its footer if hasFooter is set, is visited before the data
            // band itself. This order differs from allBands.
            for (Group& g : band.groups) {
                visit(g.header);
                if (g.hasFooter)
                    visit(g.footer);
            }
            visit(band);
        }
}

Band* Report::findBand(const QString& bandName)
{
    Band* found = nullptr;
    forEachBand([&](Band& b) {
        // The first visited band whose name matches exactly (case-sensitive) is kept.
        if (!found && b.name == bandName)
            found = &b;
    });
    return found;
}

const Band* Report::findBand(const QString& bandName) const
{
    // The const lookup searches in allBands' print order, also case-sensitively.
    for (const Band* b : allBands())
        if (b->name == bandName)
            return b;
    return nullptr;
}

QString Report::uniqueName(const QString& prefix) const
{
    // Counts up from 1 until a name is free among both objects and bands, each compared
    // case-insensitively. With "Memo1" and "memo2" taken, the prefix "Memo" gives "Memo3".
    for (int i = 1;; ++i) {
        const QString candidate = prefix + QString::number(i);
        bool used = findObject(candidate) != nullptr;
        for (const Band* b : allBands())
            used = used || b->name.compare(candidate, Qt::CaseInsensitive) == 0;
        if (!used)
            return candidate;
    }
}

QFont toQFont(const FontSpec& spec)
{
    QString family = spec.family;
    // Arial, Courier New and Times New Roman become the Liberation faces; other families pass
    // unchanged.
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("Liberation Sans");
    else if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("Liberation Mono");
    else if (family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("Liberation Serif");
    QFont font(family);
    // A size of 0 or less falls back to 10 points.
    font.setPointSizeF(spec.size > 0 ? spec.size : 10);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Hinting is turned off for the same reason as kerning below.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false); // measuring and painting must agree on every device
    return font;
}

namespace {
struct KindName
{
    BandKind kind;
    const char* name;
    const char* caption;
};
// One row per band kind, holding the name written in templates and the Turkish caption. A kind
// missing from the table gets empty strings.
const KindName kKindNames[] = {
    {BandKind::ReportTitle, "ReportTitle", "Rapor Başlığı"},
    {BandKind::ReportSummary, "ReportSummary", "Rapor Özeti"},
    {BandKind::PageHeader, "PageHeader", "Sayfa Başlığı"},
    {BandKind::PageFooter, "PageFooter", "Sayfa Altlığı"},
    {BandKind::ColumnHeader, "ColumnHeader", "Sütun Başlığı"},
    {BandKind::ColumnFooter, "ColumnFooter", "Sütun Altlığı"},
    {BandKind::MasterData, "MasterData", "Ana Veri"},
    {BandKind::GroupHeader, "GroupHeader", "Grup Başlığı"},
    {BandKind::GroupFooter, "GroupFooter", "Grup Altlığı"},
};
} // namespace

QString bandKindName(BandKind kind)
{
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return QLatin1String(k.name);
    return {};
}

// Needs an exact, case-sensitive match; on false, kind is left untouched.
bool bandKindFromName(const QString& name, BandKind& kind)
{
    for (const KindName& k : kKindNames)
        if (name == QLatin1String(k.name)) {
            kind = k.kind;
            return true;
        }
    return false;
}

QString bandKindCaption(BandKind kind)
{
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return QString::fromUtf8(k.caption);
    return {};
}

bool setMemoText(Report& report, const QString& objectName, const QString& text)
{
    ReportObject* o = report.findObject(objectName);
    // Returns false for a missing name or an object that is not a memo, leaving the report
    // unchanged.
    if (!o || o->kind != ObjectKind::Memo)
        return false;
    o->text = text;
    o->allowExpressions = false; // user data is shown as it stands, never evaluated
    return true;
}

bool setChartSources(Report& report, const QString& objectName, const QString& xExpr, const QString& yExpr)
{
    ReportObject* o = report.findObject(objectName);
    if (!o || o->kind != ObjectKind::Chart)
        return false;
    // A chart with no series gets a default one so its sources can be set. Any further series keep
    // their expressions.
    if (o->series.isEmpty())
        o->series.append(ChartSeries{});
    o->series[0].labelExpr = xExpr;
    o->series[0].valueExpr = yExpr;
    return true;
}

} // namespace report
