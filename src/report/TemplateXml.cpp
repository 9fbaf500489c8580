/*
 * Converts a Report to and from its XML template form. writeTemplate runs a Writer that emits the
 * report's datasets, variables, script, base64 resources and pages with nested bands, groups and
 * objects, leaving out each attribute that equals the model default. readTemplate runs a Reader
 * that walks the same structure, fills in the same defaults for missing attributes, range-checks
 * every number against the limits below, and throws core::Error with the current XML line on any
 * malformed part. Because a missing attribute means its default, the defaults assumed in Writer
 * and in Reader must stay identical.
 */
#include "report/TemplateXml.h"

#include "core/Error.h"
#include "report/Model.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace report {

namespace {

// Written as formatVersion. A file with a higher number is refused with its own message, and one
// with none or below 1 is rejected as broken.
constexpr int kFormatVersion = 1;

// Limits of what a template may ask for. Sizes are in millimetres; anything beyond them is a
// damaged or hostile file (a band of two billion rows, a rotation past int's range).
constexpr double kMaxLength = 10000;
constexpr double kMaxFrameWidth = 100;
constexpr double kMaxFontSize = 1000;
// rowCount is read through integer(), so a fractional count fails as well as one beyond this
// limit.
constexpr int kMaxRowCount = 10000;
// Rotation is accepted from -360 to 360 degrees inclusive.
constexpr int kMaxRotation = 360;
// Bands nest through groups; a file nesting thousands of them would exhaust the stack.
constexpr int kMaxBandNesting = 32;

QString num(double v)
{
    return QString::number(v, 'g', 12);
}

// An invalid colour is written as "none", which Reader::color turns back into an invalid QColor;
// valid colours become upper-case #RRGGBB with alpha dropped.
QString colorText(const QColor& c)
{
    return c.isValid() ? c.name(QColor::HexRgb).toUpper() : QStringLiteral("none");
}

// Bold 10-point Arial becomes "Arial;10;b--". Reader::readFont requires exactly three
// ';'-separated parts and looks for the letters b, i and u in the last one.
QString fontText(const FontSpec& f)
{
    return f.family + u';' + num(f.size) + u';' + (f.bold ? u'b' : u'-') + (f.italic ? u'i' : u'-')
        + (f.underline ? u'u' : u'-');
}

// XML readers turn a CR of element text into a line feed; memo texts keep their "\r\n", so
// a CR goes out as the reference &#13;, which readers keep. The writer has no raw output:
// a private-use stand-in is swapped for the reference after writing.
constexpr char16_t kCrStandIn = 0xE00D;

// Applied only to the script and memo text; other attribute values are written as they are.
QString protectCr(QString text)
{
    return text.replace(u'\r', QChar(kCrStandIn));
}

// Four space-separated numbers, x y width height, read back by Reader::numbers with a count of 4.
QString rectText(const QRectF& r)
{
    return num(r.x()) + u' ' + num(r.y()) + u' ' + num(r.width()) + u' ' + num(r.height());
}

// ---- writing ----------------------------------------------------------------------------

class Writer
{
public:
    // Nested elements are indented by one space each.
    explicit Writer(QByteArray* out) : m_xml(out) { m_xml.setAutoFormatting(true); m_xml.setAutoFormattingIndent(1); }

    // Optional sections are written only when non-empty, followed by the pages. Reader accepts the
    // sections in any order and skips unknown ones.
    void write(const Report& r)
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("report"));
        m_xml.writeAttribute(QStringLiteral("formatVersion"), QString::number(kFormatVersion));
        attr(QStringLiteral("name"), r.name);
        if (!r.datasets.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("datasets"));
            for (const QString& d : r.datasets) {
                m_xml.writeEmptyElement(QStringLiteral("use"));
                m_xml.writeAttribute(QStringLiteral("name"), d);
            }
            m_xml.writeEndElement();
        }
        if (!r.variables.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("variables"));
            for (const Variable& v : r.variables) {
                m_xml.writeEmptyElement(QStringLiteral("var"));
                m_xml.writeAttribute(QStringLiteral("name"), v.name);
                attr(QStringLiteral("initial"), v.initial);
            }
            m_xml.writeEndElement();
        }
        if (!r.script.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("script"));
            m_xml.writeAttribute(QStringLiteral("language"), QStringLiteral("javascript"));
            m_xml.writeCharacters(protectCr(r.script));
            m_xml.writeEndElement();
        }
        if (!r.resources.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("resources"));
            for (auto it = r.resources.cbegin(); it != r.resources.cend(); ++it) {
                m_xml.writeStartElement(QStringLiteral("image"));
                m_xml.writeAttribute(QStringLiteral("id"), it.key());
                m_xml.writeAttribute(QStringLiteral("mime"), it->mime);
                // Image bytes go out as base64 element text; the reader decodes them with
                // AbortOnBase64DecodingErrors, so damaged data fails the whole read.
                m_xml.writeCharacters(QString::fromLatin1(it->data.toBase64()));
                m_xml.writeEndElement();
            }
            m_xml.writeEndElement();
        }
        for (const Page& p : r.pages)
            writePage(p);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    // Leaves the attribute out when the value equals def, so with the empty default an empty
    // string is never written. Reader::str returns the same def for a missing attribute.
    void attr(const QString& name, const QString& value, const QString& def = {})
    {
        if (value != def)
            m_xml.writeAttribute(name, value);
    }
    // Written as "1" or "0" only when it differs from def; the reader treats any present value
    // other than "1" as false.
    void flag(const QString& name, bool value, bool def = false)
    {
        if (value != def)
            m_xml.writeAttribute(name, value ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Exact double comparison: any value that differs from the default, however slightly, is
    // written.
    void number(const QString& name, double value, double def)
    {
        if (value != def)
            m_xml.writeAttribute(name, num(value));
    }

    void writePage(const Page& p)
    {
        // Compares against a default-constructed Page, so paper and margins are written only when
        // changed.
        const Page def;
        m_xml.writeStartElement(QStringLiteral("page"));
        attr(QStringLiteral("name"), p.name);
        attr(QStringLiteral("paper"), p.paper, def.paper);
        // size is written only for Custom paper, the only case in which Reader::readPage parses
        // it.
        if (p.paper == QLatin1String("Custom"))
            m_xml.writeAttribute(QStringLiteral("size"), num(p.customSize.width()) + u' ' + num(p.customSize.height()));
        if (p.landscape)
            m_xml.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
        if (p.margins != def.margins)
            m_xml.writeAttribute(QStringLiteral("margins"), num(p.margins.left()) + u' ' + num(p.margins.top()) + u' '
                                     + num(p.margins.right()) + u' ' + num(p.margins.bottom()));
        attr(QStringLiteral("onStart"), p.onStart);
        if (!p.objects.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("objects"));
            for (const ReportObject& o : p.objects)
                writeObject(o);
            m_xml.writeEndElement();
        }
        for (const Band& b : p.bands)
            writeBand(b);
        m_xml.writeEndElement();
    }

    void writeBand(const Band& b)
    {
        // kind and height are always written. Group header and optional footer bands go inside a
        // <group> element ahead of this band's objects, recursing for nested groups.
        const Band def;
        m_xml.writeStartElement(QStringLiteral("band"));
        m_xml.writeAttribute(QStringLiteral("kind"), bandKindName(b.kind));
        attr(QStringLiteral("name"), b.name);
        m_xml.writeAttribute(QStringLiteral("height"), num(b.height));
        flag(QStringLiteral("visible"), b.visible, true);
        attr(QStringLiteral("onBeforePrint"), b.onBeforePrint);
        flag(QStringLiteral("startNewPage"), b.startNewPage);
        flag(QStringLiteral("keepTogether"), b.keepTogether);
        attr(QStringLiteral("dataset"), b.dataset);
        // A row count of 0 is omitted and read back as 0.
        if (b.rowCount != 0)
            m_xml.writeAttribute(QStringLiteral("rowCount"), QString::number(b.rowCount));
        flag(QStringLiteral("printIfEmpty"), b.printIfEmpty);
        attr(QStringLiteral("condition"), b.condition);
        flag(QStringLiteral("reprintOnNewPage"), b.reprintOnNewPage);
        attr(QStringLiteral("outlineText"), b.outlineText);
        flag(QStringLiteral("printOnFirstPage"), b.printOnFirstPage, true);
        flag(QStringLiteral("printOnLastPage"), b.printOnLastPage, true);
        for (const Group& g : b.groups) {
            m_xml.writeStartElement(QStringLiteral("group"));
            writeBand(g.header);
            if (g.hasFooter)
                writeBand(g.footer);
            m_xml.writeEndElement();
        }
        for (const ReportObject& o : b.objects)
            writeObject(o);
        m_xml.writeEndElement();
    }

    void writeObject(const ReportObject& o)
    {
        static const ReportObject def;
        // Element names are indexed by the enum's integer value, so this list must follow
        // ObjectKind's declaration order.
        static const char* const kinds[] = {"memo", "picture", "line", "shape", "chart"};
        m_xml.writeStartElement(QLatin1String(kinds[int(o.kind)]));
        m_xml.writeAttribute(QStringLiteral("name"), o.name);
        m_xml.writeAttribute(QStringLiteral("rect"), rectText(o.geometry));
        flag(QStringLiteral("visible"), o.visible, true);
        // Lines and shapes get their frame width and colour written even with no side set; other
        // kinds only when a side is set. The sides string itself is omitted when it is "----".
        if (o.frame.any() || o.kind == ObjectKind::Line || o.kind == ObjectKind::Shape) {
            QString sides;
            sides += o.frame.left ? u'l' : u'-';
            sides += o.frame.top ? u't' : u'-';
            sides += o.frame.right ? u'r' : u'-';
            sides += o.frame.bottom ? u'b' : u'-';
            attr(QStringLiteral("frame"), sides, QStringLiteral("----"));
            number(QStringLiteral("frameWidth"), o.frame.width, def.frame.width);
            attr(QStringLiteral("frameColor"), colorText(o.frame.color), colorText(def.frame.color));
        }
        attr(QStringLiteral("fill"), colorText(o.fill), colorText(def.fill));
        attr(QStringLiteral("onBeforePrint"), o.onBeforePrint);
        attr(QStringLiteral("dataField"), o.dataField);
        // Only kind-specific attributes are written here. Reader::readObject reads all of them for
        // every kind, and defaults fill whatever is absent.
        switch (o.kind) {
        case ObjectKind::Memo: {
            flag(QStringLiteral("allowExpressions"), o.allowExpressions, true);
            attr(QStringLiteral("font"), fontText(o.font), fontText(def.font));
            attr(QStringLiteral("color"), colorText(o.textColor), colorText(def.textColor));
            // Indexed by the enum value like kinds above; the defaults "left" and "top" match the
            // reader's fallbacks.
            static const char* const h[] = {"left", "center", "right"};
            static const char* const v[] = {"top", "center", "bottom"};
            attr(QStringLiteral("hAlign"), QLatin1String(h[int(o.hAlign)]), QStringLiteral("left"));
            attr(QStringLiteral("vAlign"), QLatin1String(v[int(o.vAlign)]), QStringLiteral("top"));
            flag(QStringLiteral("wordWrap"), o.wordWrap, true);
            flag(QStringLiteral("stretch"), o.stretch);
            if (o.rotation != 0)
                m_xml.writeAttribute(QStringLiteral("rotation"), QString::number(o.rotation));
            attr(QStringLiteral("format"), o.format.pattern);
            // Written as a single character; the reader takes the first character of the
            // attribute.
            if (o.format.decimalSep != def.format.decimalSep)
                m_xml.writeAttribute(QStringLiteral("decimalSep"), QString(o.format.decimalSep));
            flag(QStringLiteral("hideZeros"), o.hideZeros);
            if (!o.text.isEmpty())
                m_xml.writeTextElement(QStringLiteral("text"), protectCr(o.text));
            break;
        }
        case ObjectKind::Picture: {
            attr(QStringLiteral("image"), o.imageId);
            static const char* const fits[] = {"stretch", "keepAspect", "center"};
            // "keepAspect" is left out because the reader falls back to KeepAspect for a missing
            // or unknown fit.
            attr(QStringLiteral("fit"), QLatin1String(fits[int(o.fit)]), QStringLiteral("keepAspect"));
            break;
        }
        case ObjectKind::Shape: {
            static const char* const shapes[] = {"rect", "roundRect", "ellipse"};
            attr(QStringLiteral("shape"), QLatin1String(shapes[int(o.shape)]), QStringLiteral("rect"));
            // "none" as default matches the reader's invalid QColor default for gradientEnd.
            attr(QStringLiteral("gradientEnd"), colorText(o.gradientEnd), QStringLiteral("none"));
            break;
        }
        case ObjectKind::Chart: {
            flag(QStringLiteral("valueMarks"), o.valueMarks, true);
            flag(QStringLiteral("legend"), o.legend, true);
            attr(QStringLiteral("title"), o.chartTitle);
            attr(QStringLiteral("sourceBand"), o.sourceBand);
            attr(QStringLiteral("font"), fontText(o.font), fontText(def.font));
            for (const ChartSeries& s : o.series) {
                m_xml.writeEmptyElement(QStringLiteral("series"));
                attr(QStringLiteral("title"), s.title);
                // A series colour is always written, even "none", so the reader never falls back
                // to the model's default series colour.
                m_xml.writeAttribute(QStringLiteral("color"), colorText(s.color));
                attr(QStringLiteral("value"), s.valueExpr);
                attr(QStringLiteral("label"), s.labelExpr);
            }
            break;
        }
        case ObjectKind::Line:
            break;
        }
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
};

// ---- reading ----------------------------------------------------------------------------

class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_xml(bytes) {}

    Report read()
    {
        Report r;
        // Drops whatever pages a default Report may start with, so the empty check at the end
        // counts only pages read from the file.
        r.pages.clear();
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("kök öğe <report> değil"));
        // A missing attribute converts to 0 and fails as "no version". Version 2 throws the
        // newer-program message, which carries no line number.
        const int version = m_xml.attributes().value(QLatin1String("formatVersion")).toInt();
        if (version > kFormatVersion)
            throw core::Error(QStringLiteral("Bu rapor şablonu programın daha yeni bir sürümüyle kaydedilmiş; açılamıyor."));
        if (version < 1)
            fail(QStringLiteral("biçim sürümü yok"));
        r.name = str(QStringLiteral("name"));
        // Each root child is dispatched by name; unknown elements are skipped with their whole
        // subtree.
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("datasets")) {
                // Every child of <datasets> is taken as a dataset name, whatever its element name;
                // the same holds for <variables>.
                while (m_xml.readNextStartElement()) {
                    r.datasets.append(str(QStringLiteral("name")));
                    m_xml.skipCurrentElement();
                }
            } else if (n == QLatin1String("variables")) {
                while (m_xml.readNextStartElement()) {
                    r.variables.append(Variable{str(QStringLiteral("name")), str(QStringLiteral("initial"))});
                    m_xml.skipCurrentElement();
                }
            } else if (n == QLatin1String("script")) {
                // The &#13; references written by writeTemplate come back here as real CR
                // characters.
                r.script = m_xml.readElementText();
            } else if (n == QLatin1String("resources")) {
                while (m_xml.readNextStartElement()) {
                    const QString id = str(QStringLiteral("id"));
                    Resource res;
                    res.mime = str(QStringLiteral("mime"));
                    const QByteArray b64 = m_xml.readElementText().toLatin1();
                    // The base64 text must decode cleanly, or the read fails naming the resource
                    // id.
                    auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
                    if (!decoded)
                        fail(QStringLiteral("gömülü resim bozuk: ") + id);
                    res.data = *decoded;
                    r.resources.insert(id, res);
                }
            } else if (n == QLatin1String("page")) {
                r.pages.append(readPage());
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // readNextStartElement stops quietly on a parse error, so the error is checked only after
        // the loop.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        while (!m_xml.atEnd()) { // trailing garbage after the root is a broken file too
            m_xml.readNext();
            if (m_xml.hasError())
                fail(m_xml.errorString());
        }
        // A template needs at least one page, even when everything else parsed.
        if (r.pages.isEmpty())
            fail(QStringLiteral("sayfa yok"));
        return r;
    }

private:
    // Every read failure is reported with the line the reader has reached, so the message points
    // near the broken element.
    [[noreturn]] void fail(const QString& why)
    {
        throw core::Error(QStringLiteral("Rapor şablonu okunamadı (satır %1): %2").arg(m_xml.lineNumber()).arg(why));
    }

    // Tells a missing attribute from an empty one: missing gives def, while name="" gives an empty
    // string.
    QString str(const QString& name, const QString& def = {}) const
    {
        const auto a = m_xml.attributes();
        return a.hasAttribute(name) ? a.value(name).toString() : def;
    }
    bool flag(const QString& name, bool def = false) const
    {
        const auto a = m_xml.attributes();
        return a.hasAttribute(name) ? a.value(name) == QLatin1String("1") : def;
    }
    // Rejects text that is not a number, infinities and values outside [min, max].
    // frameWidth="150" fails against its limit of 100, and the quoted value is cut to 40
    // characters.
    double number(const QString& name, double def, double min, double max)
    {
        const auto a = m_xml.attributes();
        if (!a.hasAttribute(name))
            return def;
        bool ok = false;
        const double v = a.value(name).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("sayı beklenen değer: ") + name);
        if (v < min || v > max)
            fail(QStringLiteral("%1 değeri %2 ile %3 arasında olmalı: %4")
                     .arg(name, num(min), num(max), a.value(name).toString().left(40)));
        return v;
    }
    // Range checking happens in number(); then fractions fail: rowCount="3" gives 3, while "2.5"
    // fails.
    int integer(const QString& name, int def, int min, int max)
    {
        const double v = number(name, def, min, max);
        if (v != std::floor(v))
            fail(QStringLiteral("tam sayı beklenen değer: ") + name);
        return int(v);
    }
    // Parsing stops at the first token that is not a finite number, so stray text shows up as a
    // wrong count. "10 20 30" with count 4 fails, as does "10 20 x 30".
    QList<double> numbers(const QString& text, int count, double min, double max)
    {
        const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
        QList<double> out;
        for (const QString& p : parts) {
            bool ok = false;
            const double v = p.toDouble(&ok);
            if (!ok || !std::isfinite(v))
                break;
            if (v < min || v > max)
                fail(QStringLiteral("ölçü %1 ile %2 arasında olmalı: %3").arg(num(min), num(max), text.left(80)));
            out.append(v);
        }
        if (out.size() != count)
            fail(QStringLiteral("hatalı ölçü: ") + text.left(80));
        return out;
    }
    // Both a missing and an empty attribute give def, "none" gives an invalid colour, and anything
    // QColor cannot parse fails.
    QColor color(const QString& name, const QColor& def)
    {
        const QString t = str(name);
        if (t.isEmpty())
            return def;
        if (t == QLatin1String("none"))
            return {};
        QColor c(t);
        if (!c.isValid())
            fail(QStringLiteral("hatalı renk: ") + t);
        return c;
    }

    Page readPage()
    {
        Page p;
        p.name = str(QStringLiteral("name"));
        // A missing paper keeps the Page default. Custom paper needs a two-number size of 1 to
        // kMaxLength millimetres.
        p.paper = str(QStringLiteral("paper"), p.paper);
        if (p.paper == QLatin1String("Custom")) {
            const auto s = numbers(str(QStringLiteral("size")), 2, 1, kMaxLength);
            p.customSize = QSizeF(s[0], s[1]);
        }
        p.landscape = str(QStringLiteral("orientation")) == QLatin1String("landscape");
        // Margins are optional, but when present they need exactly four numbers from 0 to
        // kMaxLength.
        if (m_xml.attributes().hasAttribute(QLatin1String("margins"))) {
            const auto m = numbers(str(QStringLiteral("margins")), 4, 0, kMaxLength);
            p.margins = QMarginsF(m[0], m[1], m[2], m[3]);
        }
        p.onStart = str(QStringLiteral("onStart"));
        // Objects sit inside an <objects> container and bands follow as siblings; other children
        // are skipped.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("objects")) {
                while (m_xml.readNextStartElement())
                    p.objects.append(readObject());
            } else if (m_xml.name() == QLatin1String("band")) {
                p.bands.append(readBand(0));
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return p;
    }

    Band readBand(int nesting)
    {
        // Top-level bands start at 0 and each group level adds one, so a chain nested more than
        // kMaxBandNesting groups deep is refused before it can exhaust the stack.
        if (nesting > kMaxBandNesting)
            fail(QStringLiteral("bantlar %1 düzeyden fazla iç içe").arg(kMaxBandNesting));
        Band b;
        // The kind must be one that bandKindFromName accepts; there is no fallback kind.
        if (!bandKindFromName(str(QStringLiteral("kind")), b.kind))
            fail(QStringLiteral("bilinmeyen bant türü: ") + str(QStringLiteral("kind")));
        b.name = str(QStringLiteral("name"));
        b.height = number(QStringLiteral("height"), b.height, 0, kMaxLength);
        b.visible = flag(QStringLiteral("visible"), true);
        b.onBeforePrint = str(QStringLiteral("onBeforePrint"));
        b.startNewPage = flag(QStringLiteral("startNewPage"));
        b.keepTogether = flag(QStringLiteral("keepTogether"));
        b.dataset = str(QStringLiteral("dataset"));
        b.rowCount = integer(QStringLiteral("rowCount"), 0, 0, kMaxRowCount);
        b.printIfEmpty = flag(QStringLiteral("printIfEmpty"));
        b.condition = str(QStringLiteral("condition"));
        b.reprintOnNewPage = flag(QStringLiteral("reprintOnNewPage"));
        b.outlineText = str(QStringLiteral("outlineText"));
        b.printOnFirstPage = flag(QStringLiteral("printOnFirstPage"), true);
        b.printOnLastPage = flag(QStringLiteral("printOnLastPage"), true);
        // Any child other than <group> is read as an object. readObject fails on unknown element
        // names, so unknown band children are errors, unlike unknown page children.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("group")) {
                if (b.kind != BandKind::MasterData)
                    fail(QStringLiteral("grup yalnız veri bandında olabilir"));
                Group g;
                // A group holds exactly one header band and at most one footer band; a third child
                // fails.
                if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("band"))
                    fail(QStringLiteral("grubun başlık bandı yok"));
                g.header = readBand(nesting + 1);
                if (m_xml.readNextStartElement()) {
                    g.footer = readBand(nesting + 1);
                    g.hasFooter = true;
                    if (m_xml.readNextStartElement())
                        fail(QStringLiteral("grupta fazla bant"));
                }
                // Band kinds are checked only after both bands are read, so a wrong kind is
                // reported at the group's end rather than its start.
                if (g.header.kind != BandKind::GroupHeader || (g.hasFooter && g.footer.kind != BandKind::GroupFooter))
                    fail(QStringLiteral("grup bantlarının türü hatalı"));
                b.groups.push_back(std::move(g));
            } else {
                b.objects.append(readObject());
            }
        }
        return b;
    }

    ReportObject readObject()
    {
        // Every attribute is read whatever the kind, and absent ones keep the defaults Writer
        // omitted. A memo can thus carry picture or chart values without harm.
        ReportObject o;
        const auto n = m_xml.name();
        if (n == QLatin1String("memo"))
            o.kind = ObjectKind::Memo;
        else if (n == QLatin1String("picture"))
            o.kind = ObjectKind::Picture;
        else if (n == QLatin1String("line"))
            o.kind = ObjectKind::Line;
        else if (n == QLatin1String("shape"))
            o.kind = ObjectKind::Shape;
        else if (n == QLatin1String("chart"))
            o.kind = ObjectKind::Chart;
        else
            fail(QStringLiteral("bilinmeyen nesne: ") + n.toString());
        o.name = str(QStringLiteral("name"));
        if (o.name.isEmpty())
            fail(QStringLiteral("nesnenin adı yok"));
        // Negative values up to -kMaxLength are accepted for every component of the rectangle,
        // sizes included.
        const auto r = numbers(str(QStringLiteral("rect")), 4, -kMaxLength, kMaxLength);
        o.geometry = QRectF(r[0], r[1], r[2], r[3]);
        o.visible = flag(QStringLiteral("visible"), true);
        // Each side is set by the presence of its letter anywhere in the text, so order and the
        // dashes do not matter.
        const QString sides = str(QStringLiteral("frame"), QStringLiteral("----"));
        o.frame.left = sides.contains(u'l');
        o.frame.top = sides.contains(u't');
        o.frame.right = sides.contains(u'r');
        o.frame.bottom = sides.contains(u'b');
        o.frame.width = number(QStringLiteral("frameWidth"), o.frame.width, 0, kMaxFrameWidth);
        o.frame.color = color(QStringLiteral("frameColor"), o.frame.color);
        o.fill = color(QStringLiteral("fill"), o.fill);
        o.onBeforePrint = str(QStringLiteral("onBeforePrint"));
        o.dataField = str(QStringLiteral("dataField"));
        o.allowExpressions = flag(QStringLiteral("allowExpressions"), true);
        readFont(o.font);
        o.textColor = color(QStringLiteral("color"), o.textColor);
        const QString h = str(QStringLiteral("hAlign"));
        o.hAlign = h == QLatin1String("center") ? HAlign::Center : h == QLatin1String("right") ? HAlign::Right : HAlign::Left;
        const QString v = str(QStringLiteral("vAlign"));
        o.vAlign = v == QLatin1String("center") ? VAlign::Center : v == QLatin1String("bottom") ? VAlign::Bottom : VAlign::Top;
        o.wordWrap = flag(QStringLiteral("wordWrap"), true);
        o.stretch = flag(QStringLiteral("stretch"));
        // rotation goes through integer(), so "90.5" fails and "-90" is accepted.
        o.rotation = integer(QStringLiteral("rotation"), 0, -kMaxRotation, kMaxRotation);
        o.format.pattern = str(QStringLiteral("format"));
        const QString sep = str(QStringLiteral("decimalSep"));
        if (!sep.isEmpty())
            o.format.decimalSep = sep.at(0);
        o.hideZeros = flag(QStringLiteral("hideZeros"));
        o.imageId = str(QStringLiteral("image"));
        const QString fit = str(QStringLiteral("fit"));
        o.fit = fit == QLatin1String("stretch") ? PictureFit::Stretch
            : fit == QLatin1String("center")    ? PictureFit::Center
                                                : PictureFit::KeepAspect;
        const QString shape = str(QStringLiteral("shape"));
        o.shape = shape == QLatin1String("ellipse") ? ShapeKind::Ellipse
            : shape == QLatin1String("roundRect")   ? ShapeKind::RoundRect
                                                    : ShapeKind::Rectangle;
        o.gradientEnd = color(QStringLiteral("gradientEnd"), QColor());
        o.valueMarks = flag(QStringLiteral("valueMarks"), true);
        o.legend = flag(QStringLiteral("legend"), true);
        o.chartTitle = str(QStringLiteral("title"));
        o.sourceBand = str(QStringLiteral("sourceBand"));
        // A <text> child sets the memo text, and a <series> child adds a chart series from its
        // attributes. skipCurrentElement moves past the series end tag so the loop reaches the
        // next sibling.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text")) {
                o.text = m_xml.readElementText();
            } else if (m_xml.name() == QLatin1String("series")) {
                ChartSeries s;
                s.title = str(QStringLiteral("title"));
                s.color = color(QStringLiteral("color"), s.color);
                s.valueExpr = str(QStringLiteral("value"));
                s.labelExpr = str(QStringLiteral("label"));
                o.series.append(s);
                m_xml.skipCurrentElement();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return o;
    }

    // "Arial;10;b--" gives family Arial, size 10 and bold. A missing attribute leaves the FontSpec
    // defaults unchanged.
    void readFont(FontSpec& f)
    {
        const QString t = str(QStringLiteral("font"));
        if (t.isEmpty())
            return;
        const QStringList parts = t.split(u';');
        if (parts.size() != 3)
            fail(QStringLiteral("hatalı yazı tipi: ") + t);
        f.family = parts[0];
        bool ok = false;
        f.size = parts[1].toDouble(&ok);
        // The negated range test also rejects NaN, because every comparison with NaN is false.
        if (!ok || !(f.size > 0 && f.size <= kMaxFontSize))
            fail(QStringLiteral("hatalı yazı tipi boyu: ") + t);
        f.bold = parts[2].contains(u'b');
        f.italic = parts[2].contains(u'i');
        f.underline = parts[2].contains(u'u');
    }

    QXmlStreamReader m_xml;
};

} // namespace

Report readTemplate(const QByteArray& bytes)
{
    // Empty or whitespace-only input gets a plain message instead of an XML parse error.
    if (bytes.trimmed().isEmpty())
        throw core::Error(QStringLiteral("Rapor şablonu boş; okunacak tasarım yok."));
    Reader reader(bytes);
    return reader.read();
}

QByteArray writeTemplate(const Report& report)
{
    QByteArray out;
    {
        Writer writer(&out);
        writer.write(report);
    }
    return out.replace(QString(QChar(kCrStandIn)).toUtf8(), QByteArrayLiteral("&#13;"));
}

void loadReportFromBytes(const QByteArray& bytes, Report& report)
{
    // Forwards to Report::load; which format it expects is decided there.
    report.load(bytes);
}

QByteArray saveReportToBytes(const Report& report)
{
    // Forwards to Report::save.
    return report.save();
}

} // namespace report
