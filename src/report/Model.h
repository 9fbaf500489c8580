#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QFont;

namespace report {

// The in-memory template. Plain values: copying a Report is its clone, which the designer's
// undo steps and the atomic load rely on. All lengths are millimetres.

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;
};

struct FrameSpec
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2; ///< mm
    QColor color = QColor(Qt::black);

    bool any() const { return left || top || right || bottom; }
    void setAll(bool on) { left = top = right = bottom = on; }
    bool operator==(const FrameSpec&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

/// How expression values of a memo print. The pattern decides the kind: "%2.2f" style
/// (w.p with f, n, d, g, e), a float picture such as "0.00" or "#,##0.0", or date tokens
/// "dd.mm.yyyy hh:nn:ss". Empty pattern: the plain form of the value.
struct DisplayFormat
{
    QString pattern;
    QChar decimalSep = QLatin1Char('.');

    bool operator==(const DisplayFormat&) const = default;
};

struct ChartSeries
{
    QString title;
    QColor color = QColor(0x4a, 0x7e, 0xbb);
    QString valueExpr;
    QString labelExpr;

    bool operator==(const ChartSeries&) const = default;
};

enum class ObjectKind { Memo, Picture, Line, Shape, Chart };
enum class ShapeKind { Rectangle, RoundRect, Ellipse };
enum class PictureFit { Stretch, KeepAspect, Center };

struct ReportObject
{
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    QRectF geometry; ///< relative to the band's top left (page content area for page objects)
    bool visible = true;
    FrameSpec frame;
    QColor fill; ///< invalid = no fill
    QString onBeforePrint; ///< script handler name

    // Memo
    QString text; ///< literal text with [expression] parts
    bool allowExpressions = true;
    QString dataField; ///< "Dataset.Field" binding; used when text is empty (memo) or as the picture blob
    FontSpec font;
    QColor textColor = QColor(Qt::black);
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool stretch = false;
    int rotation = 0; ///< 0, 90, 180, 270
    DisplayFormat format;
    bool hideZeros = false;

    // Picture
    QString imageId; ///< embedded resource id
    PictureFit fit = PictureFit::KeepAspect;

    // Shape (line uses geometry's diagonal or, when flat, its top edge; pen from frame)
    ShapeKind shape = ShapeKind::Rectangle;
    QColor gradientEnd; ///< valid = linear gradient from fill to this colour, left to right

    // Chart (bars)
    QList<ChartSeries> series;
    bool valueMarks = true;
    bool legend = true;
    QString chartTitle;
    QString sourceBand; ///< data band whose lines feed the chart; empty = the only one

    bool operator==(const ReportObject&) const = default;
};

enum class BandKind {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    ColumnHeader,
    ColumnFooter,
    MasterData,
    GroupHeader,
    GroupFooter
};

struct Group;

struct Band
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10;
    bool visible = true;
    QString onBeforePrint;
    bool startNewPage = false; ///< group header or data band: each instance begins a page
    bool keepTogether = false; ///< group header: the whole group moves to a new page when it does not fit
    QList<ReportObject> objects;

    // MasterData
    QString dataset; ///< user name of the dataset walked; empty with rowCount > 0 prints that many rows
    int rowCount = 0;
    bool printIfEmpty = false;
    std::vector<Group> groups; ///< outer to inner

    // GroupHeader
    QString condition;
    bool reprintOnNewPage = false;
    QString outlineText;

    // PageHeader / PageFooter
    bool printOnFirstPage = true;
    bool printOnLastPage = true;

    bool operator==(const Band&) const;
};

/// A data band's group: the header carries the condition; the footer is optional.
struct Group
{
    Band header;
    Band footer;
    bool hasFooter = false;

    // Written out: clang 14 crashes when it defaults the comparison of these nested types.
    bool operator==(const Group&) const;
};

struct Page
{
    QString name = QStringLiteral("Page1");
    QString paper = QStringLiteral("A4"); ///< "A4", "A5", "A3", "Letter" or "Custom"
    QSizeF customSize = QSizeF(210, 297);
    bool landscape = false;
    QMarginsF margins = QMarginsF(10, 10, 10, 10);
    QString onStart; ///< script handler run once at the start of the run
    QList<ReportObject> objects; ///< drawn on every output page behind the bands
    QList<Band> bands;

    /// Paper size in mm after orientation.
    QSizeF size() const;
    bool operator==(const Page&) const = default;
};

struct Variable
{
    QString name;
    QString initial; ///< expression text, usually a number

    bool operator==(const Variable&) const = default;
};

struct Resource
{
    QString mime;
    QByteArray data;

    bool operator==(const Resource&) const = default;
};

class Report final
{
public:
    Report();

    QString name;
    QStringList datasets; ///< user names the template uses
    QList<Variable> variables;
    QString script; ///< JavaScript
    QMap<QString, Resource> resources;
    QList<Page> pages;

    /// Replaces the content with the template in @p bytes. Atomic: on a broken, empty or
    /// newer template it throws core::Error and leaves this report as it was.
    void load(const QByteArray& bytes);
    /// Deterministic UTF-8 XML: the same model always gives the same bytes.
    QByteArray save() const;

    /// The object with this name anywhere in the template, or nullptr.
    ReportObject* findObject(const QString& objectName);
    const ReportObject* findObject(const QString& objectName) const;
    /// Every band of every page, groups included, in print order (for lookups and checks).
    QList<const Band*> allBands() const;
    Band* findBand(const QString& bandName);
    /// Calls @p visit for every band, groups included, with write access (detaches shared data).
    void forEachBand(const std::function<void(Band&)>& visit);
    const Band* findBand(const QString& bandName) const;

    /// A name not used yet by any object or band: prefix plus the first free number.
    QString uniqueName(const QString& prefix) const;

    bool operator==(const Report&) const = default;
};

/// Gives every page of the report the paper, orientation and margins of @p setup.
void applyPageSetup(Report& report, const Page& setup);

/// Font as drawn: Arial and Courier New map to the metric-compatible Liberation faces.
QFont toQFont(const FontSpec& spec);

/// Name of a band kind as written in templates ("MasterData", ...); and back (false if unknown).
QString bandKindName(BandKind kind);
bool bandKindFromName(const QString& name, BandKind& kind);
/// Turkish caption for the designer and messages.
QString bandKindCaption(BandKind kind);

/// Sets a memo's text literally (expressions off), as menus do with user data; false when
/// there is no memo of that name.
bool setMemoText(Report& report, const QString& objectName, const QString& text);
/// Points the first series of a chart at new label (x) and value (y) expressions.
bool setChartSources(Report& report, const QString& objectName, const QString& xExpr, const QString& yExpr);

} // namespace report
