/*
 * Reads an .xlsx zip package into a Workbook. Package indexes the archive's entry names once,
 * case-insensitively, and reads parts under a per-part and a running total size cap. Parser
 * follows the package relationships to the workbook part and takes from it the sheet names, their
 * relationship ids and the date system. It then loads styles and shared strings before any sheet,
 * because cells refer to both by index. Each worksheet is streamed cell by cell into a Sheet, with
 * one cell count for the whole workbook checked against maxCells.
 */
#include "office/XlsxReader.h"

#include "office/NumberFormat.h"
#include "office/ReadErrors.h"
#include "office/ZipLibrary.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::StringLiterals;

namespace office {
namespace {

// The largest row and column a cell may have; parseReference and readCell reject anything beyond
// them.
constexpr int MaxRows = 1048576;
constexpr int MaxCols = 16384;

// Part names compared the way Office does: case-insensitive, '/' separated, no leading '/'.
QString normalisedPartName(QString name)
{
    // Example: "\xl\Workbook.xml" becomes "/xl/Workbook.xml", then "xl/Workbook.xml", then
    // "xl/workbook.xml".
    name.replace(u'\\', u'/');
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    return name.toLower();
}

// Resolves a relationship target against the folder of the part that holds the relationship.
QString resolveTarget(const QString& baseFolder, const QString& target)
{
    QString t = target;
    t.replace(u'\\', u'/');
    // An absolute target ignores the base folder. Example: base "xl" and target "../media/a.png"
    // split into xl, .., media, a.png; the ".." pops "xl" and the result is "media/a.png". A ".."
    // with nothing left to pop is dropped.
    const QStringList raw = t.startsWith(u'/')
                                ? t.split(u'/', Qt::SkipEmptyParts)
                                : QString(baseFolder + u'/' + t).split(u'/', Qt::SkipEmptyParts);
    QStringList parts;
    for (const QString& p : raw) {
        if (p == u".")
            continue;
        if (p == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(p);
    }
    return parts.join(u'/');
}

// Example: "xl/workbook.xml" gives "xl"; a part at the package root gives "".
QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// Text values may carry _xHHHH_ escapes for characters XML cannot hold; _x005F_ escapes '_'.
QString decodeEscapes(const QString& s)
{
    // Text without "_x" cannot hold an escape and is returned as it is.
    if (!s.contains(u"_x"))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape spans seven characters, so s[i + 6] must exist. Example: in "a_x000D_b" at i =
        // 1 the hex "000D" becomes one character and i moves to 7, so the loop resumes at 'b'.
        // When the four characters are not hex, the '_' is copied and scanning goes on.
        if (s.at(i) == u'_' && i + 6 < s.size() && s.at(i + 1) == u'x' && s.at(i + 6) == u'_') {
            bool ok = false;
            const uint code = QStringView(s).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(s.at(i));
    }
    return out;
}

// Only "1" or "true" in any letter case count; anything else, "" included, is false.
bool attrIsTrue(QStringView v)
{
    return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
}

// Deleter for Package::m_zip: the archive is closed without writing, also when the constructor
// throws after taking ownership.
struct ZipCloser
{
    void operator()(zip_t* z) const { zipLibrary().discard(z); }
};

// Read-only access to the zip archive. The constructor maps every normalised entry name to its
// index; read() looks parts up through that map, so a part matches whatever case and slash style
// the archive stores.
class Package final
{
public:
    Package(const QString& path, const ReadLimits& limits) : m_path(path), m_limits(limits)
    {
        int err = 0;
        zip_t* z = zipLibrary().open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!z) {
            zip_error_t ze;
            zipLibrary().error_init_with_code(&ze, err);
            const QString detail = QString::fromUtf8(zipLibrary().error_strerror(&ze));
            zipLibrary().error_fini(&ze);
            // Failing to open or read the file counts as a file-open error; any other libzip code
            // means the file is no usable zip archive.
            if (err == ZIP_ER_OPEN || err == ZIP_ER_READ)
                throw fileOpenError(path, detail);
            throw corruptWorkbookError(path, u"zip arşivi: "_s + detail);
        }
        m_zip.reset(z);
        const zip_int64_t n = zipLibrary().get_num_entries(z, 0);
        // A negative count is a libzip failure; too many entries is refused before any name is
        // read.
        if (n < 0 || n > m_limits.maxEntries)
            throw tooLargeWorkbookError(path, u"%1 parça"_s.arg(n));
        for (zip_int64_t i = 0; i < n; ++i) {
            // Entries whose name libzip cannot return stay out of the index; two names that
            // normalise alike keep the later index.
            const char* name = zipLibrary().get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            if (name)
                m_index.insert(normalisedPartName(QString::fromUtf8(name)), i);
        }
    }

    bool has(const QString& part) const { return m_index.contains(normalisedPartName(part)); }

    /// The part's bytes; an empty array for a missing optional part.
    QByteArray read(const QString& part, bool required)
    {
        // A missing required part is a corrupt-workbook error; a missing optional part reads as an
        // empty array.
        const auto it = m_index.constFind(normalisedPartName(part));
        if (it == m_index.cend()) {
            if (required)
                throw corruptWorkbookError(m_path, u"\"%1\" parçası yok"_s.arg(part));
            return QByteArray();
        }
        zip_stat_t st;
        zipLibrary().stat_init(&st);
        // A declared size above maxPartSize is refused before anything is decompressed; a smaller
        // or absent declared size still goes through the capped loop below.
        if (zipLibrary().stat_index(m_zip.get(), zip_uint64_t(*it), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            st.size > zip_uint64_t(m_limits.maxPartSize))
            throw tooLargeWorkbookError(m_path, part);
        zip_file_t* f = zipLibrary().fopen_index(m_zip.get(), zip_uint64_t(*it), 0);
        if (!f)
            throw corruptWorkbookError(m_path, QString::fromUtf8(zipLibrary().strerror(m_zip.get())));
        // The declared size is not trusted: read in chunks and stop at the cap.
        QByteArray data;
        char buf[65536];
        for (;;) {
            const zip_int64_t got = zipLibrary().fread(f, buf, sizeof buf);
            if (got < 0) {
                const QString detail = QString::fromUtf8(zipLibrary().file_strerror(f));
                // The part handle is closed before each throw.
                zipLibrary().fclose(f);
                throw corruptWorkbookError(m_path, part + u": "_s + detail);
            }
            if (got == 0)
                break;
            m_total += got;
            // m_total adds up every part this package has read, so maxTotalPartSize caps the whole
            // workbook. Example: two parts of 60 MB, each within maxPartSize, fail on the second
            // when the total cap is 100 MB.
            if (data.size() + got > m_limits.maxPartSize || m_total > m_limits.maxTotalPartSize) {
                zipLibrary().fclose(f);
                throw tooLargeWorkbookError(m_path, part);
            }
            data.append(buf, qsizetype(got));
        }
        zipLibrary().fclose(f);
        return data;
    }

private:
    QString m_path;
    ReadLimits m_limits;
    std::unique_ptr<zip_t, ZipCloser> m_zip;
    // Normalised part name to libzip entry index.
    QHash<QString, zip_int64_t> m_index;
    qint64 m_total = 0;
};

struct Relationship
{
    QString type;
    QString target; // resolved part name
};

// The steps share state: run() fills the style lists and shared strings before readSheet, because
// makeCell indexes into them by a cell's style number and shared string number.
class Parser final
{
public:
    // Building m_pkg opens and indexes the archive, so constructing a Parser can already throw.
    Parser(const QString& path, const ReadLimits& limits)
        : m_path(path), m_limits(limits), m_pkg(path, limits)
    {
    }

    Workbook run()
    {
        const QString workbookPart = findWorkbookPart();
        const QHash<QString, Relationship> rels = readRelationships(workbookPart);
        // Matching on the last segment of the relationship type accepts whatever namespace prefix
        // comes before it.
        for (const Relationship& r : rels) {
            if (r.type.endsWith(u"/sharedStrings"))
                m_sharedStringsPart = r.target;
            else if (r.type.endsWith(u"/styles"))
                m_stylesPart = r.target;
        }
        const QString base = folderOf(workbookPart);
        // When no relationship names them, the usual file names beside the workbook part are
        // tried. With base "" the path "/sharedStrings.xml" is tried, which has() normalises to
        // "sharedstrings.xml".
        if (m_sharedStringsPart.isEmpty() && m_pkg.has(base + u"/sharedStrings.xml"))
            m_sharedStringsPart = base + u"/sharedStrings.xml";
        if (m_stylesPart.isEmpty() && m_pkg.has(base + u"/styles.xml"))
            m_stylesPart = base + u"/styles.xml";

        struct SheetRef
        {
            QString name;
            QString relId;
        };
        QList<SheetRef> sheetRefs;
        {
            // The workbook part is required; sheets are listed in <sheet> order, which is tab
            // order.
            QXmlStreamReader x(m_pkg.read(workbookPart, true));
            while (!x.atEnd()) {
                x.readNext();
                if (!x.isStartElement())
                    continue;
                const auto n = x.name();
                if (n == u"workbookPr") {
                    if (attrIsTrue(x.attributes().value(QLatin1String("date1904"))))
                        m_dateSystem = DateSystem::From1904;
                } else if (n == u"sheet") {
                    sheetRefs.append(SheetRef{x.attributes().value(QLatin1String("name")).toString(),
                                              relationshipId(x.attributes())});
                }
            }
            // The workbook part must be well-formed as a whole; any XML error here aborts the
            // read.
            checkXml(x, workbookPart);
        }
        // Both must be loaded before readSheet, which turns style and string indices into values.
        readStyles();
        readSharedStrings();

        Workbook wb;
        // A sheet whose id has no relationship, or whose relationship is no worksheet, adds no
        // Sheet at all.
        for (const SheetRef& ref : sheetRefs) {
            const auto rel = rels.constFind(ref.relId);
            // Only worksheets count: chart and dialog sheets hold no cells to import.
            if (rel == rels.cend() || !rel->type.endsWith(u"/worksheet"))
                continue;
            // The sheet is added before its cells are read, so a worksheet without cells still
            // appears by name.
            readSheet(rel->target, wb.addSheet(ref.name));
        }
        return wb;
    }

private:
    void checkXml(const QXmlStreamReader& x, const QString& part) const
    {
        if (x.hasError())
            throw corruptWorkbookError(m_path, part + u": "_s + x.errorString());
    }

    // The r:id is found by local name "id" in any namespace; an "id" attribute without a namespace
    // is not taken. Returns "" when there is none.
    static QString relationshipId(const QXmlStreamAttributes& attrs)
    {
        for (const QXmlStreamAttribute& a : attrs) {
            if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                return a.value().toString();
        }
        return QString();
    }

    QString findWorkbookPart()
    {
        // Entries are tried in QHash iteration order; the first officeDocument target that exists
        // in the package wins, else the usual "xl/workbook.xml".
        const QHash<QString, Relationship> root = readRelationships(QString());
        for (const Relationship& r : root) {
            if (r.type.endsWith(u"/officeDocument") && m_pkg.has(r.target))
                return r.target;
        }
        if (m_pkg.has(u"xl/workbook.xml"_s))
            return u"xl/workbook.xml"_s;
        throw corruptWorkbookError(m_path, u"çalışma kitabı parçası bulunamadı"_s);
    }

    // The relationships of `part` ("" for the package itself), by id.
    QHash<QString, Relationship> readRelationships(const QString& part)
    {
        const QString folder = folderOf(part);
        // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", a root part "book.xml"
        // gives "_rels/book.xml.rels", and "" gives the package's "_rels/.rels".
        const QString relsPart = part.isEmpty()
                                     ? u"_rels/.rels"_s
                                     : (folder.isEmpty() ? QString() : folder + u'/') + u"_rels/"_s +
                                           part.mid(folder.isEmpty() ? 0 : folder.size() + 1) + u".rels"_s;
        QHash<QString, Relationship> out;
        // Relationships are optional: a missing relationships part is read as empty data.
        QXmlStreamReader x(m_pkg.read(relsPart, false));
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != u"Relationship")
                continue;
            const QXmlStreamAttributes a = x.attributes();
            // External targets point outside the package and are no parts.
            if (a.value(QLatin1String("TargetMode")).compare(u"External", Qt::CaseInsensitive) == 0)
                continue;
            // A duplicate Id replaces the earlier entry; a relationship without an Id is stored
            // under "".
            out.insert(a.value(QLatin1String("Id")).toString(),
                       {a.value(QLatin1String("Type")).toString(),
                        resolveTarget(folder, a.value(QLatin1String("Target")).toString())});
        }
        // A truncated relationships part keeps the entries read before the cut; every other XML
        // error is thrown.
        if (x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            checkXml(x, relsPart);
        return out;
    }

    // Builds two lists indexed by a cell's style number s: whether its <xf> shows a date, and its
    // format code. codes holds the custom <numFmt> codes by id.
    void readStyles()
    {
        if (m_stylesPart.isEmpty())
            return;
        QHash<int, QString> codes;
        QList<int> xfFormats;
        QXmlStreamReader x(m_pkg.read(m_stylesPart, false));
        // The value is 1 inside <cellXfs> and one higher for each open element below it, so only
        // direct <xf> children are listed, not the <xf> of <cellStyleXfs>. Example:
        // <cellXfs><xf><alignment/></xf></cellXfs> goes 1, 2, 3, 2, 1, 0.
        int depthInCellXfs = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == u"numFmt") {
                    codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                 x.attributes().value(QLatin1String("formatCode")).toString());
                } else if (n == u"cellXfs") {
                    depthInCellXfs = 1;
                } else if (n == u"xf" && depthInCellXfs == 1) {
                    // A missing or unreadable numFmtId gives 0.
                    xfFormats.append(x.attributes().value(QLatin1String("numFmtId")).toInt());
                    ++depthInCellXfs;
                } else if (depthInCellXfs > 0) {
                    ++depthInCellXfs;
                }
            } else if (x.isEndElement() && depthInCellXfs > 0) {
                --depthInCellXfs;
            }
        }
        checkXml(x, m_stylesPart);
        m_xfIsDate.reserve(xfFormats.size());
        for (int id : xfFormats) {
            m_xfIsDate.append(isDateFormat(id, codes.value(id)));
            // A custom code for an id takes precedence over the built-in code for that id.
            m_xfNumberFormat.append(codes.contains(id) ? codes.value(id) : builtInNumberFormat(id));
        }
    }

    // Text of an <si> or <is> element: its <t> and the <t> of its runs; phonetic runs skipped.
    QString readRichText(QXmlStreamReader& x)
    {
        // Called with the reader on the <si> or <is> start tag; depth counts the open elements so
        // the loop ends at its matching end tag. readElementText and skipCurrentElement each
        // consume their own end tag, so <t> and <rPh> do not change depth, while wrappers such as
        // <r> do.
        QString text;
        int depth = 1;
        while (depth > 0 && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == u"rPh") {
                    x.skipCurrentElement();
                } else if (x.name() == u"t") {
                    text += x.readElementText(QXmlStreamReader::IncludeChildElements);
                } else {
                    ++depth;
                }
            } else if (x.isEndElement()) {
                --depth;
            }
        }
        // Escapes are decoded once, on the joined text of all runs.
        return decodeEscapes(text);
    }

    void readSharedStrings()
    {
        if (m_sharedStringsPart.isEmpty())
            return;
        // The position in m_sharedStrings is the number a cell of type "s" holds.
        QXmlStreamReader x(m_pkg.read(m_sharedStringsPart, false));
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != u"si")
                continue;
            // Checked before each append, so at most maxCells strings are kept; this limit is
            // separate from the cell count.
            if (m_sharedStrings.size() >= m_limits.maxCells)
                throw tooLargeWorkbookError(m_path, u"%1 metinden fazla"_s.arg(m_limits.maxCells));
            m_sharedStrings.append(readRichText(x));
        }
        checkXml(x, m_sharedStringsPart);
    }

    // Letters are read as base 26 with A = 1, in either case. Example: "AB12" gives 1 * 26 + 2 =
    // 28, so column 27 and row 11, both 0-based. Only ASCII letters count; a reference without
    // letters, with a non-numeric tail or with a row outside 1..MaxRows is rejected.
    static bool parseReference(QStringView ref, int* row, int* col)
    {
        qsizetype i = 0;
        qint64 c = 0;
        while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
            c = c * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
            // Checking after each letter keeps a long letter run from overflowing c.
            if (c > MaxCols)
                return false;
            ++i;
        }
        bool ok = false;
        const int r = ref.mid(i).toInt(&ok);
        if (i == 0 || !ok || r < 1 || r > MaxRows)
            return false;
        *row = r - 1;
        *col = int(c - 1);
        return true;
    }

    Cell makeCell(QStringView type, int style, const QString& value, bool hasValue, const QString& inlineText,
                  bool hasInline)
    {
        // Inline text has precedence; without <is>, a <v> is taken as text.
        if (type == u"inlineStr")
            return hasInline ? Cell::fromText(inlineText)
                             : (hasValue ? Cell::fromText(decodeEscapes(value)) : Cell());
        // For every other type, a missing or blank value gives an empty cell.
        if (!hasValue || value.trimmed().isEmpty())
            return Cell();
        if (type == u"s") {
            bool ok = false;
            const int idx = value.trimmed().toInt(&ok);
            if (!ok || idx < 0 || idx >= m_sharedStrings.size())
                throw corruptWorkbookError(m_path, u"paylaşılan metin %1 yok"_s.arg(value.left(20)));
            return Cell::fromText(m_sharedStrings.at(idx));
        }
        // Formula string results ("str") and error values ("e") are kept as text.
        if (type == u"str" || type == u"e")
            return Cell::fromText(decodeEscapes(value));
        if (type == u"b")
            return Cell::fromBool(attrIsTrue(QStringView(value).trimmed()));
        // An ISO date and time at exactly midnight becomes a date without a time, a bare ISO date
        // becomes a date, and a bare time becomes a Date cell with a null date. Any other text is
        // kept as text.
        if (type == u"d") {
            const QString v = value.trimmed();
            const QDateTime dt = QDateTime::fromString(v, Qt::ISODateWithMs);
            if (dt.isValid())
                return Cell::fromDate(dt.date(), dt.time() == QTime(0, 0) ? QTime() : dt.time());
            const QDate d = QDate::fromString(v, Qt::ISODate);
            if (d.isValid())
                return Cell::fromDate(d);
            const QTime t = QTime::fromString(v, Qt::ISODateWithMs);
            return t.isValid() ? Cell::fromDate(QDate(), t) : Cell::fromText(v);
        }
        bool ok = false;
        // Untyped cells and type "n" end here: text that does not parse as a number is kept
        // untrimmed as text.
        const double number = value.trimmed().toDouble(&ok);
        if (!ok)
            return value.trimmed().isEmpty() ? Cell() : Cell::fromText(value);
        // A style number outside the cellXfs list gives a plain number with no format code.
        if (style < 0 || style >= m_xfIsDate.size())
            return numberOrDateCell(number, false, m_dateSystem);
        return numberOrDateCell(number, m_xfIsDate.at(style), m_dateSystem, m_xfNumberFormat.at(style));
    }

    // Only <row> and <c> inside <sheetData> are read. A row without a usable r follows the
    // previous row; col is reset so that cells without r start at column 0.
    void readSheet(const QString& part, Sheet& sheet)
    {
        QXmlStreamReader x(m_pkg.read(part, true));
        int row = -1;
        int col = -1;
        bool inSheetData = false;
        while (!x.atEnd()) {
            x.readNext();
            // Checked before the start-element test, so cells after </sheetData> are ignored.
            if (x.isEndElement() && x.name() == u"sheetData")
                inSheetData = false;
            if (!x.isStartElement())
                continue;
            const auto n = x.name();
            if (n == u"sheetData") {
                inSheetData = true;
            } else if (inSheetData && n == u"row") {
                bool ok = false;
                const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
                row = ok && r >= 1 && r <= MaxRows ? r - 1 : row + 1;
                col = -1;
            } else if (inSheetData && n == u"c") {
                readCell(x, sheet, &row, &col);
            }
        }
        checkXml(x, part);
    }

    void readCell(QXmlStreamReader& x, Sheet& sheet, int* row, int* col)
    {
        const QXmlStreamAttributes a = x.attributes();
        int r = 0, c = 0;
        const QStringView ref = a.value(QLatin1String("r"));
        // A cell without a usable r goes one column right of the previous one, on row 0 when no
        // row has been seen. Example: <row><c/><c/></row> without attributes fills (0,0) and
        // (0,1).
        if (!ref.isEmpty() && parseReference(ref, &r, &c)) {
            *row = r;
            *col = c;
        } else {
            *row = std::max(*row, 0);
            ++*col;
        }
        // The fallback counting can pass the sheet limits even when each reference parsed.
        if (*row >= MaxRows || *col >= MaxCols)
            throw corruptWorkbookError(m_path, u"hücre adresi sınır dışında"_s);
        const QString type = a.value(QLatin1String("t")).toString();
        bool styleOk = false;
        // A missing or non-numeric s means style 0, the first cellXfs entry.
        int style = a.value(QLatin1String("s")).toInt(&styleOk);
        if (!styleOk)
            style = 0;
        QString value, inlineText;
        bool hasValue = false, hasInline = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == u"c")
                break;
            if (!x.isStartElement())
                continue;
            if (x.name() == u"v") {
                value = x.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
            } else if (x.name() == u"is") {
                inlineText = readRichText(x);
                hasInline = true;
            } else {
                // Other children, such as a formula <f>, are skipped whole, so a formula cell
                // keeps only its cached value.
                x.skipCurrentElement();
            }
        }
        const Cell cell = makeCell(type, style, value, hasValue, inlineText, hasInline);
        // Empty cells are not stored and do not count toward maxCells.
        if (cell.isEmpty())
            return;
        // m_cellCount spans all sheets, so maxCells limits the workbook as a whole.
        if (++m_cellCount > m_limits.maxCells)
            throw tooLargeWorkbookError(m_path, u"%1 hücreden fazla"_s.arg(m_limits.maxCells));
        sheet.setCell(*row, *col, cell);
    }

    QString m_path;
    ReadLimits m_limits;
    Package m_pkg;
    QString m_sharedStringsPart;
    QString m_stylesPart;
    QStringList m_sharedStrings;
    QList<bool> m_xfIsDate;
    QList<QString> m_xfNumberFormat; // format code per cell format; empty for General
    DateSystem m_dateSystem = DateSystem::From1900;
    qint64 m_cellCount = 0;
};

} // namespace

Workbook XlsxReader::read(const QString& path, const ReadLimits& limits)
{
    // Each call builds its own Parser, so no state carries over between reads.
    return Parser(path, limits).run();
}

} // namespace office
