/*
 * Writes a PDF 1.4 file to a QIODevice page by page, without keeping earlier pages in memory. Each
 * addPage turns a prepared page's items into a content stream in StreamBuffer, compresses it with
 * Deflater, and writes it at once together with its page dictionary. Pictures and gradient
 * shadings are written as objects on first use. Fonts get an object number at first use but are
 * written only by finish, once every glyph they need is known. finish then writes the page tree,
 * catalogue, information dictionary, cross-reference table and trailer. Private records each
 * object's byte offset by number, and State suppresses repeated colour, width and alpha settings
 * within a page.
 */
#include "report/PdfWriter.h"

#include "report/FontSubset.h"
#include "report/HeapTuning.h"
#include "report/PagePainter.h"
#include "report/TextMetrics.h"

#include <QBuffer>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QRawFont>
#include <QSet>
#include <QVarLengthArray>

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace report {

namespace {

// Page model units are millimetres, and multiplying by this gives PDF points, so 210 mm becomes
// about 595.28 pt.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kTolerance = 0.01 * 25.4 / TextMetrics::kReferenceDpi; // PagePainter's 0.01 unit, in mm
constexpr double kKappa = 0.5522847498; // control point distance of a quarter circle
// How many distinct pictures picture() remembers for reuse.
constexpr qsizetype kRecentPictures = 16;

/// The page stream being written. A page is tens of thousands of small pieces (numbers,
/// operators, glyphs): they are copied in without the checks of QByteArray's general insert,
/// and the buffer is kept from page to page.
class StreamBuffer final
{
public:
    // Keeps the allocated capacity, so the next page reuses it.
    void clear() { m_used = 0; }
    /// The bytes written, valid until the next append.
    QByteArray bytes() const { return QByteArray::fromRawData(m_bytes.data(), qsizetype(m_used)); }
    // Returns where the next n bytes go, growing only when they would pass the end. The pointer
    // stays valid until the next growth.
    char* room(size_t n)
    {
        if (m_used + n > m_bytes.size()) [[unlikely]]
            grow(n);
        return m_bytes.data() + m_used;
    }
    [[gnu::always_inline]] void append(const char* s, size_t n)
    {
        std::memcpy(room(n), s, n);
        m_used += n;
    }
    /// Appends @p n (at most 32) bytes; 32 may be read from @p s.
    void appendShort(const char* s, size_t n)
    {
        // Copies a fixed 32 bytes but advances only by n. The surplus lies past m_used and is
        // overwritten by the next append.
        std::memcpy(room(32), s, 32);
        m_used += n;
    }

private:
    // At least doubles the size, or makes room for the request plus 4096 bytes, so repeated
    // appends cost amortised constant time.
    [[gnu::noinline]] void grow(size_t n) { m_bytes.resize(std::max(m_bytes.size() * 2, m_used + n + 4096)); }

    std::string m_bytes;
    size_t m_used = 0;
};

// These two overloads let num, lit and hex4 write either into the page stream or into dictionaries
// built as QByteArray.
inline void appendRaw(StreamBuffer& out, const char* bytes, qsizetype n)
{
    out.append(bytes, size_t(n));
}
inline void appendRaw(QByteArray& out, const char* bytes, qsizetype n)
{
    out.append(bytes, n);
}

template <typename Out, size_t N>
inline void lit(Out& out, const char (&text)[N])
{
    // N counts the literal's terminating zero, which is left out.
    appendRaw(out, text, qsizetype(N - 1));
}

/// Appends a number and a space, as short as four decimals allow.
template <typename Out>
void num(Out& out, double v)
{
    if (!(std::abs(v) < 1e12)) { // out of the page's range (or not a number): kept valid
        const QByteArray text = std::isfinite(v) ? QByteArray::number(v, 'f', 0) : QByteArray("0");
        appendRaw(out, text.constData(), text.size());
        lit(out, " ");
        return;
    }
    // Four decimals are kept by rounding to an integer count of ten-thousandths: -3.25 becomes
    // -32500 and 12 becomes 120000.
    const long long scaled = std::llround(v * 10000.0);
    char buf[64];
    // The digits are written backwards towards buf, which holds 64 bytes, so the 32 bytes
    // appendShort copies from p stay inside buf.
    char* const end = buf + 32; // the digits end here: 32 bytes from any start can be read
    char* p = end;
    *--p = ' ';
    // Negating in unsigned arithmetic also works for the most negative value, whose magnitude does
    // not fit in long long.
    unsigned long long u = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
    // Two digits at a time: a page stream is mostly such numbers.
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    // Continuing with -3.25: frac is 2500 and u becomes 3. Trailing zeros are dropped to give
    // "25", then '.', "3" and '-' are added in front, so "-3.25 " is written.
    const unsigned frac = unsigned(u % 10000);
    u /= 10000;
    // A whole number gets no decimal point at all: 12 is written as "12 " and 0 as "0 ".
    if (frac) {
        char four[4];
        std::memcpy(four, kPairs + 2 * (frac / 100), 2);
        std::memcpy(four + 2, kPairs + 2 * (frac % 100), 2);
        int digits = 4;
        while (four[digits - 1] == '0')
            --digits;
        p -= digits;
        std::memcpy(p, four, size_t(digits));
        *--p = '.';
    }
    // Each step copies the pair at offset 2 × (u mod 100) in kPairs, filling two digits from the
    // right.
    while (u >= 100) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (u % 100), 2);
        u /= 100;
    }
    if (u >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * u, 2);
    } else {
        *--p = char('0' + u);
    }
    if (scaled < 0)
        *--p = '-';
    if constexpr (std::is_same_v<Out, StreamBuffer>)
        out.appendShort(p, size_t(end - p));
    else
        appendRaw(out, p, end - p);
}

template <typename Out>
void hex4(Out& out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    // Writes four uppercase hex digits of the low 16 bits, the form in which glyph ids and UTF-16
    // units go into PDF hex strings: 0x41 gives "0041".
    const char four[4] = {digits[v >> 12 & 15], digits[v >> 8 & 15], digits[v >> 4 & 15], digits[v & 15]};
    appendRaw(out, four, 4);
}

QByteArray utf16Hex(const QString& text)
{
    // Produces a hex UTF-16 text string with a byte order mark, the form PDF uses for Unicode text
    // such as the title.
    QByteArray out("<FEFF");
    for (const QChar c : text)
        hex4(out, c.unicode());
    out.append('>');
    return out;
}

/// A name for the font dictionary: printable ASCII without PDF delimiters.
QByteArray pdfName(const QString& text)
{
    QByteArray out;
    for (const QChar c : text)
        if (c.unicode() > 32 && c.unicode() < 127 && !std::strchr("()<>[]{}/%#", char(c.unicode())))
            out.append(char(c.unicode()));
    // A family or style name from which no characters remain falls back to this name.
    return out.isEmpty() ? QByteArray("Font") : out;
}

/// Compresses the document's streams (zlib format, as FlateDecode reads it). A whole-buffer
/// compressor: at its fastest level it takes about 60 % of zlib's time for a smaller result,
/// and the page streams are most of a long report's writing time.
class Deflater final
{
public:
    // Level 1 is libdeflate's fastest level. A failed allocation leaves m_c null, and then every
    // call falls back to Qt.
    Deflater() : m_c(libdeflate_alloc_compressor(1)) {}
    ~Deflater()
    {
        if (m_c)
            libdeflate_free_compressor(m_c);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    QByteArray operator()(const QByteArray& data)
    {
        if (!m_c)
            return qCompress(data).mid(4); // without Qt's length prefix it is a plain zlib stream
        // The bound is the largest size the compressed data can take, so compression into this
        // buffer cannot run out of room. A result of 0 still means failure.
        QByteArray out(qsizetype(libdeflate_zlib_compress_bound(m_c, size_t(data.size()))), Qt::Uninitialized);
        const size_t n = libdeflate_zlib_compress(m_c, data.constData(), size_t(data.size()), out.data(), size_t(out.size()));
        if (n == 0)
            return qCompress(data).mid(4);
        out.truncate(qsizetype(n));
        return out;
    }

private:
    libdeflate_compressor* m_c;
};

// Holds one font per family and style, shared by every size. It keeps its glyph map, widths and
// Unicode text until finish writes it.
struct Font
{
    QRawFont raw; ///< sized to its em, so advances come in font units
    double unitsPerEm = 1000;
    // Reserved at first use so that pages can refer to it. Its body waits for finish because the
    // widths and glyph list keep growing with every page.
    int object = 0; ///< the Type0 font, written when the document is finished
    QByteArray resource;
    // Compared with the index of the page being written, so the font enters each page's resources
    // once.
    int page = -1; ///< the page (index) whose resources list it last
    double ascentRatio = 0.8; ///< ascent over line spacing
    double underlineOffset = 0.1, underlineThickness = 0.05; ///< in em
    // Maps each character to its glyph id, cached. Unmapped characters map to glyph 0.
    QHash<char32_t, quint32> glyphOf;
    QMap<quint32, double> widths; ///< used glyphs, in 1/1000 em
    // Holds the first character text seen for each non-zero glyph, for the ToUnicode map that lets
    // viewers copy and search text.
    QHash<quint32, QString> textOf;

    /// A line of text as the page stream writes it: its glyphs in hex and its width.
    struct Run
    {
        QByteArray hex;
        double width = 0; ///< in 1/1000 em
    };
    /// Reports repeat the same texts on every page (headings, column titles, small numbers):
    /// each distinct line is looked up glyph by glyph once. Emptied when it grows large, so a
    /// report of unique names does not keep them all.
    QHash<QString, Run> runs;
    static constexpr qsizetype kMaxRuns = 4096;

    const Run& run(const QString& line)
    {
        const auto it = runs.constFind(line);
        if (it != runs.cend())
            return *it;
        // A returned Run is valid only until the next call, since inserting may clear or rehash
        // the table. text() therefore copies from it at once.
        if (runs.size() >= kMaxRuns)
            runs.clear();
        Run r;
        r.hex.reserve(line.size() * 4);
        const auto* u = reinterpret_cast<const char16_t*>(line.constData());
        const qsizetype n = line.size();
        for (qsizetype i = 0; i < n; ++i) {
            // Surrogate pairs are joined into one code point, so a character outside the BMP looks
            // up a single glyph.
            char32_t c = u[i];
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1]))
                c = QChar::surrogateToUcs4(char16_t(c), u[++i]);
            else if (QChar::isSurrogate(c))
                c = QChar::ReplacementCharacter; // a lone half, as QString::toUcs4 gives it
            // Control characters, tabs and line breaks among them, produce no glyph and add no
            // width.
            if (c < 0x20)
                continue;
            const quint32 g = glyph(c);
            hex4(r.hex, g);
            // Widths are summed in 1/1000 em, and text() multiplies them by the font size to get
            // millimetres.
            r.width += widths.value(g);
        }
        return *runs.insert(line, r);
    }

    quint32 glyph(char32_t c)
    {
        const auto it = glyphOf.constFind(c);
        if (it != glyphOf.cend())
            return *it;
        QChar units[2];
        int n = 1;
        if (QChar::requiresSurrogates(c)) {
            units[0] = QChar(QChar::highSurrogate(c));
            units[1] = QChar(QChar::lowSurrogate(c));
            n = 2;
        } else {
            units[0] = QChar(char16_t(c));
        }
        quint32 g[2] = {0, 0};
        int count = 2;
        // A failed lookup or an empty result becomes glyph 0. Its advance is still recorded, so
        // every glyph that is used has a width.
        if (!raw.glyphIndexesForChars(units, n, g, &count) || count < 1)
            g[0] = 0;
        QPointF advance;
        raw.advancesForGlyphIndexes(g, &advance, 1);
        // The raw font is sized to unitsPerEm pixels, so an advance in font units times 1000 /
        // unitsPerEm gives 1/1000 em: 1229 units at 2048 per em is about 600.
        widths.insert(g[0], advance.x() * 1000.0 / unitsPerEm);
        // Only the first character mapped to a glyph is kept, and glyph 0 is left out of the text
        // map.
        if (g[0] != 0 && !textOf.contains(g[0]))
            textOf.insert(g[0], QString(units, n));
        glyphOf.insert(c, g[0]);
        return g[0];
    }
};

struct Picture
{
    QByteArray bytes;
    int object = 0; ///< 0: not decodable, draws nothing
    QSize size;
};

/// What a content stream has set last, so unchanged settings are not written again. A
/// restore makes it unknown.
struct State
{
    QColor stroke, fill;
    // The value -1 and the invalid default colours mean "unknown", so the first use of each
    // setting writes it.
    double width = -1;
    int alpha = -1;
    bool capsSet = false;
};

} // namespace

// Everything the writer shares between pages: the output and its object offsets, the document's
// fonts and recent pictures, and the resources of the page being written.
struct PdfWriter::Private
{
    QIODevice& out;
    // Counts every byte handed to write, even after a failure, so offsets stay consistent with the
    // intended file.
    qint64 position = 0;
    bool failed = false;
    // Each entry stays -1 from reserve until beginObject records where the object starts.
    QList<qint64> offsets; ///< by object number - 1
    // Holds the object numbers of the written pages, in order. Its size is also the index of the
    // page currently being written.
    QList<int> pages;
    int infoObject = 0;
    QString title, creator;

    QHash<QString, Font*> fontOf;
    FontSpec lastSpec;
    Font* lastFont = nullptr;
    QList<Font*> fonts;
    QList<Picture> recent; ///< most recent last
    Deflater deflated;

    // The page being written.
    StreamBuffer content;
    State state;
    // Maps the resource names used by the current page to object numbers. The QMap keeps them
    // ordered in the page dictionary.
    QMap<QByteArray, int> pageFonts, pageImages, pageShadings;
    QSet<int> pageAlphas;

    explicit Private(QIODevice& device) : out(device) {}
    ~Private() { qDeleteAll(fonts); }

    void write(const QByteArray& bytes)
    {
        // After the first failed write nothing more is written, and finish reports the failure.
        if (failed)
            return;
        if (out.write(bytes) != bytes.size())
            failed = true;
        position += bytes.size();
    }
    int reserve()
    {
        offsets.append(-1);
        // Object numbers start at 1, so the new number equals the list's size.
        return int(offsets.size());
    }
    void beginObject(int object)
    {
        // The offset is taken before the header is written, because the cross-reference table
        // needs the position where "n 0 obj" starts.
        offsets[object - 1] = position;
        write(QByteArray::number(object) + " 0 obj\n");
    }
    void writeObject(int object, const QByteArray& body)
    {
        beginObject(object);
        write(body + "\nendobj\n");
    }
    void writeStream(int object, QByteArray dictionary, const QByteArray& data)
    {
        beginObject(object);
        // The length is known in advance because data is already complete, and already compressed
        // wherever a filter is named.
        dictionary += " /Length " + QByteArray::number(data.size()) + " >>\nstream\n";
        write(dictionary);
        write(data);
        write("\nendstream\nendobj\n");
    }

    // Resources --------------------------------------------------------------------------
    Font& font(const FontSpec& spec)
    {
        // Texts mostly come in the font of the text before: found without building a key.
        if (lastFont && spec.bold == lastSpec.bold && spec.italic == lastSpec.italic && spec.family == lastSpec.family)
            return *lastFont;
        // For a different family or style, the key joins family, bold and italic, so a bold,
        // upright "Sans" gives "Sans|10". Size is not part of the key, because each text sets its
        // size with Tf.
        lastSpec = spec;
        const QString key = spec.family + u'|' + QString::number(spec.bold) + QString::number(spec.italic);
        if (Font* f = fontOf.value(key))
            return *(lastFont = f);
        auto* f = new Font;
        QFont qfont = toQFont(spec);
        qfont.setUnderline(false);
        f->raw = QRawFont::fromFont(qfont);
        f->unitsPerEm = f->raw.isValid() && f->raw.unitsPerEm() > 0 ? f->raw.unitsPerEm() : 1000;
        if (f->raw.isValid()) {
            // A pixel size equal to the em makes every metric read below come out in font units.
            f->raw.setPixelSize(f->unitsPerEm);
            const double spacing = f->raw.ascent() + f->raw.descent() + f->raw.leading();
            if (spacing > 0)
                f->ascentRatio = f->raw.ascent() / spacing;
            // Underline offset and thickness become fractions of the em, which text() multiplies
            // by the font size. A thickness below one unit is raised to one.
            f->underlineOffset = qAbs(f->raw.underlinePosition()) / f->unitsPerEm;
            f->underlineThickness = qMax(1.0, f->raw.lineThickness()) / f->unitsPerEm;
        }
        f->object = reserve();
        // Resource names run F1, F2 and so on in order of first use. They are separate from the
        // object number.
        f->resource = "F" + QByteArray::number(fonts.size() + 1);
        fonts.append(f);
        fontOf.insert(key, f);
        return *(lastFont = f);
    }

    /// The picture's image object, written on its first use; recent pictures are reused.
    const Picture& picture(const QByteArray& bytes)
    {
        // Searches newest first. The pointer-and-size check finds a shared QByteArray without
        // comparing its bytes, and the full comparison catches equal copies.
        for (qsizetype i = recent.size() - 1; i >= 0; --i)
            if ((recent[i].bytes.constData() == bytes.constData() && recent[i].bytes.size() == bytes.size()) || recent[i].bytes == bytes) {
                // A hit moves to the end, so the entry dropped when the list passes
                // kRecentPictures is the least recently used one.
                recent.move(i, recent.size() - 1);
                return recent.last();
            }
        Picture p;
        p.bytes = bytes;
        int w = 0, h = 0;
        // JPEG data goes in unchanged with the DCTDecode filter. A component count of 1 is written
        // as grey, any other as RGB.
        if (const int components = jpegComponents(bytes, &w, &h)) {
            p.size = QSize(w, h);
            p.object = reserve();
            QByteArray dict = "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(w) + " /Height "
                + QByteArray::number(h) + (components == 1 ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB")
                + " /BitsPerComponent 8 /Filter /DCTDecode";
            writeStream(p.object, dict, bytes);
        } else if (const QImage image = QImage::fromData(bytes); !image.isNull()) {
            p.size = image.size();
            p.object = reserve();
            int mask = 0;
            // An alpha channel becomes a separate greyscale soft mask, which the image references
            // through /SMask.
            if (image.hasAlphaChannel()) {
                const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
                QByteArray data;
                data.reserve(qsizetype(alpha.width()) * alpha.height());
                for (int y = 0; y < alpha.height(); ++y)
                    data.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
                mask = reserve();
                writeStream(mask,
                            "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(alpha.width()) + " /Height "
                                + QByteArray::number(alpha.height())
                                + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                            deflated(data));
            }
            const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
            QByteArray data;
            data.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
            for (int y = 0; y < rgb.height(); ++y)
                data.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
            QByteArray dict = "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height "
                + QByteArray::number(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";
            if (mask)
                dict += " /SMask " + QByteArray::number(mask) + " 0 R";
            writeStream(p.object, dict, deflated(data));
        }
        recent.append(p);
        if (recent.size() > kRecentPictures)
            recent.removeFirst();
        return recent.last();
    }

    // Drawing state ----------------------------------------------------------------------
    void color(const QColor& c, const char* op)
    {
        // Writes the three components in the range 0..1 followed by the operator: rg sets the fill
        // colour and RG the stroke colour.
        num(content, c.redF());
        num(content, c.greenF());
        num(content, c.blueF());
        appendRaw(content, op, qsizetype(std::strlen(op)));
        lit(content, "\n");
    }
    void alpha(int a)
    {
        // Alpha is set through a named graphics state /GA<alpha>. Each value used is collected in
        // pageAlphas so that the page dictionary can define it.
        if (state.alpha == a)
            return;
        state.alpha = a;
        pageAlphas.insert(a);
        lit(content, "/GA");
        const QByteArray n = QByteArray::number(a);
        appendRaw(content, n.constData(), n.size());
        lit(content, " gs\n");
    }
    void fillColor(const QColor& c)
    {
        alpha(c.alpha());
        // Colours are compared by RGB only, since alpha is handled above.
        if (state.fill.rgb() == c.rgb() && state.fill.isValid())
            return;
        state.fill = c;
        color(c, "rg");
    }
    void pen(const FrameSpec& f)
    {
        const QColor c = f.color.isValid() ? f.color : QColor(Qt::black);
        alpha(c.alpha());
        if (!state.stroke.isValid() || state.stroke.rgb() != c.rgb()) {
            state.stroke = c;
            color(c, "RG");
        }
        // Widths under 0.05 mm are raised to 0.05, so a zero or negative width still gets a
        // definite stroke width.
        const double w = qMax(0.05, f.width);
        if (state.width != w) {
            state.width = w;
            num(content, w);
            lit(content, "w\n");
        }
        if (!state.capsSet) {
            state.capsSet = true;
            lit(content, "2 J 2 j\n"); // square caps, bevelled joins: the painter's pen
        }
    }
    void save() { lit(content, "q\n"); }
    void restore()
    {
        lit(content, "Q\n");
        // Q brings back the state saved by q, so anything set since then is no longer known and
        // must be written again.
        state = State{};
    }

    // Paths ------------------------------------------------------------------------------
    void rectPath(const QRectF& r)
    {
        num(content, r.x());
        num(content, r.y());
        num(content, r.width());
        num(content, r.height());
        lit(content, "re\n");
    }
    void moveTo(double x, double y)
    {
        num(content, x);
        num(content, y);
        lit(content, "m\n");
    }
    void lineTo(double x, double y)
    {
        num(content, x);
        num(content, y);
        lit(content, "l\n");
    }
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        for (double v : {x1, y1, x2, y2, x3, y3})
            num(content, v);
        lit(content, "c\n");
    }
    void ellipsePath(const QRectF& r)
    {
        // Draws four cubic Bézier quarter arcs, whose control points lie kKappa times the radius
        // from their ends. The path starts at the right and passes through the bottom, since y
        // grows downward in page units.
        const double cx = r.center().x(), cy = r.center().y();
        const double rx = r.width() / 2, ry = r.height() / 2, kx = rx * kKappa, ky = ry * kKappa;
        moveTo(cx + rx, cy);
        curveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
        curveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
        curveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
        curveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
        lit(content, "h\n");
    }
    void roundedPath(const QRectF& r, double radius)
    {
        // The radius is limited to half of each side, so a 3 mm high box with radius 2 gets 1.5 mm
        // vertical corners.
        const double rx = qMin(radius, r.width() / 2), ry = qMin(radius, r.height() / 2);
        // kx and ky give how far each control point lies from its corner, producing the same
        // quarter-circle approximation as ellipsePath.
        const double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
        const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
        moveTo(l + rx, t);
        lineTo(rt - rx, t);
        curveTo(rt - kx, t, rt, t + ky, rt, t + ry);
        lineTo(rt, b - ry);
        curveTo(rt, b - ky, rt - kx, b, rt - rx, b);
        lineTo(l + rx, b);
        curveTo(l + kx, b, l, b - ky, l, b - ry);
        lineTo(l, t + ry);
        curveTo(l, t + ky, l + kx, t, l + rx, t);
        lit(content, "h\n");
    }
    void line(const QPointF& a, const QPointF& b)
    {
        moveTo(a.x(), a.y());
        lineTo(b.x(), b.y());
        lit(content, "S\n");
    }

    // Items ------------------------------------------------------------------------------
    void shape(const PageItem& item)
    {
        const QRectF& r = item.rect;
        auto path = [&] {
            if (item.kind == PageItem::Kind::Ellipse)
                ellipsePath(r);
            else if (item.rounded)
                roundedPath(r, 2);
            else
                rectPath(r);
        };
        bool filled = false;
        // A fill with a valid gradientEnd becomes an axial shading from the left edge to the right
        // edge, clipped to the shape. It is drawn inside q/Q so that the clip ends with it.
        if (item.fill.isValid() && item.gradientEnd.isValid()) {
            // The shading object is written at once, one per item, and named Sh plus its object
            // number, so the name is unique in the document.
            const int object = reserve();
            QByteArray dict = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Extend [true true] /Coords [";
            num(dict, r.left());
            num(dict, r.top());
            num(dict, r.right());
            num(dict, r.top());
            dict += "] /Function << /FunctionType 2 /Domain [0 1] /N 1 /C0 [";
            for (double v : {item.fill.redF(), item.fill.greenF(), item.fill.blueF()})
                num(dict, v);
            dict += "] /C1 [";
            for (double v : {item.gradientEnd.redF(), item.gradientEnd.greenF(), item.gradientEnd.blueF()})
                num(dict, v);
            dict += "] >> >>";
            writeObject(object, dict);
            const QByteArray name = "Sh" + QByteArray::number(object);
            pageShadings.insert(name, object);
            save();
            path();
            lit(content, "W n /");
            appendRaw(content, name.constData(), name.size());
            lit(content, " sh\n");
            restore();
        } else if (item.fill.isValid()) {
            fillColor(item.fill);
            filled = true;
        }
        if (item.frame.any()) {
            pen(item.frame);
            path();
            // B fills and then strokes the same path. A gradient shape leaves filled false and
            // only strokes its outline over the shading.
            if (filled)
                lit(content, "B\n");
            else
                lit(content, "S\n");
        } else if (filled) {
            path();
            lit(content, "f\n");
        }
    }

    void image(const PageItem& item)
    {
        const QRectF& r = item.rect;
        if (item.fill.isValid()) {
            fillColor(item.fill);
            rectPath(r);
            lit(content, "f\n");
        }
        if (item.image.isEmpty())
            return;
        const Picture& p = picture(item.image);
        if (!p.object)
            return; // an undecodable picture draws only its frame
        QRectF target = r;
        // Pictures are measured at 96 pixels per inch, so 192 px become 50.8 mm. KeepAspect, or a
        // picture larger than the box, is scaled to fit while keeping its proportions; a smaller
        // one keeps its natural size. In both cases the picture is centred.
        if (item.fit != PictureFit::Stretch) {
            QSizeF s = p.size;
            if (item.fit == PictureFit::KeepAspect || s.width() * 25.4 / 96 > r.width() || s.height() * 25.4 / 96 > r.height())
                s.scale(r.size(), Qt::KeepAspectRatio);
            else
                s *= 25.4 / 96;
            target = QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
        }
        const QByteArray name = "Im" + QByteArray::number(p.object);
        pageImages.insert(name, p.object);
        save();
        // Image space is the unit square. This matrix stretches it to the target and flips it,
        // since y grows downward on the page but upward in the image.
        for (double v : {target.width(), 0.0, 0.0, -target.height(), target.left(), target.bottom()})
            num(content, v);
        lit(content, "cm /");
        appendRaw(content, name.constData(), name.size());
        lit(content, " Do\n");
        restore();
    }

    void text(const PageItem& item)
    {
        // Nothing is written for no lines or a single empty line, so such items add no font to the
        // page.
        if (item.lines.isEmpty() || (item.lines.size() == 1 && item.lines[0].isEmpty()))
            return;
        Font& f = font(item.font);
        // The font size is in points, 10 when unset, and is converted to millimetres: 10 pt is
        // about 3.53 mm.
        const double size = (item.font.size > 0 ? item.font.size : 10) / kPointsPerMm; // mm
        const double lineH = TextMetrics::lineHeight(item.font);
        const double pad = TextMetrics::kPadding;
        const QRectF& r = item.rect;

        QVarLengthArray<QByteArray, 4> glyphs(item.lines.size());
        QVarLengthArray<double, 4> widths(item.lines.size());
        for (qsizetype i = 0; i < item.lines.size(); ++i) {
            const Font::Run& run = f.run(item.lines[i]);
            glyphs[i] = run.hex;
            widths[i] = run.width / 1000.0 * size;
        }
        const QRectF straightInner = r.adjusted(pad, pad, -pad, -pad);
        // A clip is needed only when the text is rotated or its lines overflow the padded box by
        // more than kTolerance. Text that fits therefore costs no q/Q and no clip path.
        bool clip = item.rotation != 0 || lineH * item.lines.size() > straightInner.height() + kTolerance;
        for (qsizetype i = 0; i < widths.size() && !clip; ++i)
            clip = widths[i] > straightInner.width() + kTolerance;

        const bool saved = clip;
        if (saved)
            save();
        if (item.rotation != 0) {
            // The angle is negated because the page matrix flips the y axis. The matrix also moves
            // the origin to the item's centre.
            const double a = -item.rotation * M_PI / 180.0;
            for (double v : {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), r.center().x(), r.center().y()})
                num(content, v);
            lit(content, "cm\n");
        }
        const TextPlacement place = placeText(item, r, pad, lineH);
        if (clip) {
            rectPath(place.box.adjusted(-pad, -pad / 2, pad, pad / 2));
            lit(content, "W n\n");
        }
        fillColor(item.color.isValid() ? item.color : QColor(Qt::black));
        double y = place.firstTop;
        const double ascent = f.ascentRatio * lineH;
        // The font is registered here rather than in font(), so only pages that show text in this
        // font list it.
        if (f.page != pages.size()) { // once a page is enough
            f.page = int(pages.size());
            pageFonts.insert(f.resource, f.object);
        }
        lit(content, "BT /");
        appendRaw(content, f.resource.constData(), f.resource.size());
        lit(content, " ");
        num(content, size);
        lit(content, "Tf\n");
        QList<QRectF> underlines;
        for (qsizetype i = 0; i < item.lines.size(); ++i) {
            const double x = lineLeft(item.hAlign, place.inner, widths[i]);
            if (!glyphs[i].isEmpty()) {
                // The text matrix flips y again so glyphs stand upright in the flipped page space.
                // The baseline is the line's top plus the ascent.
                lit(content, "1 0 0 -1 ");
                num(content, x);
                num(content, y + ascent);
                lit(content, "Tm <");
                appendRaw(content, glyphs[i].constData(), glyphs[i].size());
                lit(content, "> Tj\n");
                if (item.font.underline)
                    underlines.append(QRectF(x, y + ascent + f.underlineOffset * size, widths[i],
                                             f.underlineThickness * size));
            }
            y += lineH;
        }
        lit(content, "ET\n");
        // Underlines are filled after ET because painting paths is not allowed inside a text
        // object.
        for (const QRectF& u : underlines) {
            rectPath(u);
            lit(content, "f\n");
        }
        if (saved)
            restore();
    }

    void frame(const PageItem& item)
    {
        if (!item.frame.any())
            return;
        const QRectF& r = item.rect;
        pen(item.frame);
        // Each side is drawn as its own line, so any combination of sides can be set.
        if (item.frame.left)
            line(r.topLeft(), r.bottomLeft());
        if (item.frame.top)
            line(r.topLeft(), r.topRight());
        if (item.frame.right)
            line(r.topRight(), r.bottomRight());
        if (item.frame.bottom)
            line(r.bottomLeft(), r.bottomRight());
    }

    void page(const PreparedPage& p)
    {
        // Every per-page cache is reset first, since State and the resource maps describe only the
        // current stream.
        content.clear();
        state = State{};
        pageFonts.clear();
        pageImages.clear();
        pageShadings.clear();
        pageAlphas.clear();
        // An invalid or empty size falls back to 210 × 297 mm.
        const QSizeF size = p.size.isValid() && !p.size.isEmpty() ? p.size : QSizeF(210, 297);
        // Millimetres from the top left corner, as the page model measures.
        save();
        // Scales millimetres to points and flips y with the origin at the top edge: page point (0,
        // 0) maps to (0, 841.89) on a 297 mm high page.
        for (double v : {kPointsPerMm, 0.0, 0.0, -kPointsPerMm, 0.0, size.height() * kPointsPerMm})
            num(content, v);
        lit(content, "cm\n");
        for (const PageItem& item : p.items) {
            switch (item.kind) {
            // Lines and shapes continue past frame(), because their frame is their stroke. Images
            // and texts break so that their side borders are drawn.
            case PageItem::Kind::Line: {
                FrameSpec f = item.frame;
                pen(f);
                line(item.p1, item.p2);
                continue;
            }
            case PageItem::Kind::Rect:
            case PageItem::Kind::Ellipse:
                shape(item);
                continue;
            case PageItem::Kind::Image:
                image(item);
                break;
            case PageItem::Kind::Text:
                // A text's background is filled before its glyphs.
                if (item.fill.isValid()) {
                    fillColor(item.fill);
                    rectPath(item.rect);
                    lit(content, "f\n");
                }
                text(item);
                break;
            }
            frame(item);
        }
        restore();

        const int contents = reserve();
        // The stream is compressed and written now, so the page's content is not kept once the
        // next page starts.
        writeStream(contents, "<< /Filter /FlateDecode", deflated(content.bytes()));
        const int object = reserve();
        // The parent is object 2, reserved by the constructor for the page tree that finish
        // writes.
        QByteArray dict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
        num(dict, size.width() * kPointsPerMm);
        num(dict, size.height() * kPointsPerMm);
        dict += "] /Contents " + QByteArray::number(contents) + " 0 R /Resources << /ProcSet [/PDF /Text /ImageB /ImageC]";
        auto names = [&dict](const char* kind, const QMap<QByteArray, int>& map) {
            if (map.isEmpty())
                return;
            dict += QByteArray(" /") + kind + " <<";
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                dict += " /" + it.key() + ' ' + QByteArray::number(it.value()) + " 0 R";
            dict += " >>";
        };
        names("Font", pageFonts);
        names("XObject", pageImages);
        names("Shading", pageShadings);
        if (!pageAlphas.isEmpty()) {
            dict += " /ExtGState <<";
            for (const int a : pageAlphas) {
                dict += " /GA" + QByteArray::number(a) + " << /ca ";
                // Opacity in the range 0..255 becomes 0..1 for both fill (ca) and stroke (CA), so
                // 128 gives 0.502.
                num(dict, a / 255.0);
                dict += "/CA ";
                num(dict, a / 255.0);
                dict += ">>";
            }
            dict += " >>";
        }
        dict += " >> >>";
        writeObject(object, dict);
        pages.append(object);
    }

    // Writes the font program subset, its descriptor, the CID font with its widths and the
    // ToUnicode map, and finally the Type0 font under its reserved number.
    void writeFont(Font& f, int index)
    {
        // Subset fonts carry a six-letter tag of their own before the name.
        QByteArray tag;
        // Writes the index in base 26, least significant letter first: font 0 gets AAAAAA and font
        // 27 gets BBAAAA.
        for (int k = 0, n = index; k < 6; ++k, n /= 26)
            tag.append(char('A' + n % 26));
        const QByteArray name = tag + '+' + pdfName(f.raw.familyName()) + '-' + pdfName(f.raw.styleName());
        const double scale = 1000.0 / f.unitsPerEm;

        int fontFile = 0;
        if (f.raw.isValid()) {
            FontTables tables;
            // These are the TrueType tables passed to subsetTrueType. Any table the font lacks is
            // left out.
            for (const char* t : {"head", "hhea", "maxp", "loca", "glyf", "hmtx", "cvt ", "fpgm", "prep", "cmap", "OS/2"}) {
                const QByteArray table = f.raw.fontTable(t);
                if (!table.isEmpty())
                    tables.insert(QByteArray(t), table);
            }
            // The glyphs with a recorded width are the ones the pages used, including glyph 0 when
            // a character was missing.
            QSet<quint32> used;
            for (auto it = f.widths.cbegin(); it != f.widths.cend(); ++it)
                used.insert(it.key());
            const QByteArray file = subsetTrueType(tables, used);
            if (!file.isEmpty()) {
                fontFile = reserve();
                // Length1 gives the uncompressed size of the font program, as FontFile2 requires.
                writeStream(fontFile, "<< /Filter /FlateDecode /Length1 " + QByteArray::number(file.size()), deflated(file));
            }
        }
        const QByteArray head = f.raw.isValid() ? f.raw.fontTable("head") : QByteArray();
        // Reads a big-endian signed 16-bit value from the head table.
        auto s16 = [&head](int at) { return double(qint16(quint16(quint8(head[at])) << 8 | quint8(head[at + 1]))); };
        const int descriptor = reserve();
        QByteArray d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
        // Bytes 36 to 43 of head hold the font's bounding box (xMin, yMin, xMax, yMax) in font
        // units. 54 bytes is the table's full size.
        if (head.size() >= 54)
            for (int at : {36, 38, 40, 42})
                num(d, s16(at) * scale);
        else
            d += "0 -200 1000 900 ";
        d += "] /ItalicAngle 0 /Ascent ";
        num(d, f.raw.isValid() ? f.raw.ascent() * scale : 800);
        d += "/Descent ";
        num(d, f.raw.isValid() ? -f.raw.descent() * scale : -200);
        d += "/CapHeight ";
        num(d, f.raw.isValid() ? f.raw.capHeight() * scale : 700);
        d += "/StemV 80";
        if (fontFile)
            d += " /FontFile2 " + QByteArray::number(fontFile) + " 0 R";
        d += " >>";
        writeObject(descriptor, d);

        const int cidFont = reserve();
        // The Identity CIDToGIDMap makes the two-byte codes in the content stream glyph ids
        // directly.
        QByteArray c = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
            + QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /W [";
        // Writes one entry per used glyph, in glyph order as the QMap keeps them. The widths are
        // already in 1/1000 em.
        for (auto it = f.widths.cbegin(); it != f.widths.cend(); ++it) {
            c += QByteArray::number(it.key()) + " [";
            num(c, it.value());
            c += "] ";
        }
        c += "] >>";
        writeObject(cidFont, c);

        QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                          "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                          "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                          "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        QList<quint32> mapped(f.textOf.keyBegin(), f.textOf.keyEnd());
        std::sort(mapped.begin(), mapped.end());
        // Writes groups of at most 100 mappings, the limit for a single beginbfchar block.
        for (qsizetype i = 0; i < mapped.size(); i += 100) {
            const qsizetype n = qMin<qsizetype>(100, mapped.size() - i);
            cmap += QByteArray::number(n) + " beginbfchar\n";
            for (qsizetype k = i; k < i + n; ++k) {
                cmap += '<';
                hex4(cmap, mapped[k]);
                cmap += "> <";
                for (const QChar u : f.textOf.value(mapped[k]))
                    hex4(cmap, u.unicode());
                cmap += ">\n";
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        const int toUnicode = reserve();
        writeStream(toUnicode, "<< /Filter /FlateDecode", deflated(cmap));

        // Written under the number reserved at first use, which the pages already refer to.
        writeObject(f.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts ["
                                  + QByteArray::number(cidFont) + " 0 R] /ToUnicode " + QByteArray::number(toUnicode)
                                  + " 0 R >>");
    }
};

PdfWriter::PdfWriter(QIODevice& out, const QString& title, const QString& creator) : d(std::make_unique<Private>(out))
{
    keepLargeBuffersInHeap();
    d->title = title;
    d->creator = creator;
    d->reserve(); // 1: the catalogue
    d->reserve(); // 2: the page tree
    // Object 3 is the information dictionary, which finish writes.
    d->infoObject = d->reserve();
    d->write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::addPage(const PreparedPage& page)
{
    d->page(page);
}

int PdfWriter::pageCount() const
{
    return int(d->pages.size());
}

bool PdfWriter::finish()
{
    // A document with no pages gets one blank 210 × 297 mm page, so the page tree is never empty.
    if (d->pages.isEmpty()) {
        PreparedPage blank;
        blank.size = QSizeF(210, 297);
        d->page(blank);
    }
    // Fonts are written after all pages, when each one's glyphs are final. The index gives each
    // font its subset tag.
    for (int i = 0; i < d->fonts.size(); ++i)
        d->writeFont(*d->fonts[i], i);
    QByteArray kids;
    for (const int p : d->pages)
        kids += QByteArray::number(p) + " 0 R ";
    d->writeObject(2, "<< /Type /Pages /Count " + QByteArray::number(d->pages.size()) + " /Kids [" + kids + "] >>");
    d->writeObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    d->writeObject(d->infoObject, "<< /Title " + utf16Hex(d->title) + " /Creator " + utf16Hex(d->creator) + " /Producer "
                                      + utf16Hex(d->creator) + " >>");
    // The cross-reference table starts here, and startxref points to it.
    const qint64 xref = d->position;
    // Entry 0 is the head of the free list. It is followed by one 20-byte entry per object holding
    // that object's byte offset.
    QByteArray index = "xref\n0 " + QByteArray::number(d->offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : d->offsets)
        index += QByteArray::number(qMax<qint64>(0, offset)).rightJustified(10, '0') + " 00000 n \n";
    index += "trailer\n<< /Size " + QByteArray::number(d->offsets.size() + 1) + " /Root 1 0 R /Info "
        + QByteArray::number(d->infoObject) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    d->write(index);
    // Any failed write since the constructor makes this false. PdfFile::commit then throws and
    // leaves the target as it was.
    return !d->failed;
}

} // namespace report
