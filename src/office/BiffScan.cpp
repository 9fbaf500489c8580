/*
 * Decodes the cells of an .xls workbook stream in two passes over its length-prefixed records.
 * Scanner::run first walks the workbook globals up to their EOF, collecting the shared string
 * table with its CONTINUE parts, the code page, date system, number formats, cell formats and each
 * sheet's offset. It then maps every cell format to a date flag and format code, and decodes the
 * shared strings through SegmentReader. Finally it walks each worksheet's own substream with
 * readSheet. Walker bounds every record against the stream, while counters for kept cells and
 * walked bytes stop oversized or self-repeating input.
 */
#include "office/BiffScan.h"

#include "core/Cp1254.h"
#include "office/NumberFormat.h"

#include <QHash>

#include <iconv.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace office {
namespace {

// Record type codes as they appear in each record's first two bytes.
enum : quint16
{
    RecFormula = 0x0006,
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecFilePass = 0x002F,
    RecCodePage = 0x0042,
    RecContinue = 0x003C,
    RecBoundSheet = 0x0085,
    RecRString = 0x00D6,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecLabel = 0x0204,
    RecMulRk = 0x00BD,
    RecXf = 0x00E0,
    RecNumber = 0x0203,
    RecBoolErr = 0x0205,
    RecString = 0x0207,
    RecRk = 0x027E,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

// Little-endian 16-bit read; the caller must make sure both bytes lie inside the buffer.
quint16 u16(const char* p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

// Little-endian 32-bit read built from two 16-bit halves, low half first.
quint32 u32(const char* p)
{
    return quint32(u16(p)) | quint32(u16(p + 2)) << 16;
}

double f64(const char* p)
{
    double d;
    std::memcpy(&d, p, 8);
    return d; // the format and this platform are both little-endian
}

// Bit 1 set means the upper 30 bits are a signed integer, and the arithmetic shift keeps its sign.
// Otherwise those bits are the top of a double whose low 34 bits are zero. Bit 0 set divides the
// result by 100. Example: 0x197 gives 407 >> 2 = 101, then 1.01.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

// Maps a cell error code to the text shown for it; any code not listed becomes #ERR.
QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return u"#NULL!"_s;
    case 0x07:
        return u"#DIV/0!"_s;
    case 0x0F:
        return u"#VALUE!"_s;
    case 0x17:
        return u"#REF!"_s;
    case 0x1D:
        return u"#NAME?"_s;
    case 0x24:
        return u"#NUM!"_s;
    case 0x2A:
        return u"#N/A"_s;
    default:
        return u"#ERR"_s;
    }
}

// One record's type, a pointer to its payload inside the stream and the payload length; data is
// valid only while the stream buffer lives.
struct Record
{
    quint16 type;
    const char* data;
    int size;
};

// Reads record headers at byte offsets of a stream it only references, so the stream must outlive
// the walker.
class Walker
{
public:
    explicit Walker(const QByteArray& s) : m_s(s) {}

    // The record at `pos`; false at the end or when the record runs past the stream.
    bool at(qsizetype pos, Record* r) const
    {
        if (pos < 0 || pos + 4 > m_s.size())
            return false;
        r->type = u16(m_s.constData() + pos);
        r->size = u16(m_s.constData() + pos + 2);
        r->data = m_s.constData() + pos + 4;
        // A header that fits but whose payload overruns the stream still fills r, yet reports
        // false so every caller stops there.
        return pos + 4 + r->size <= m_s.size();
    }

    qsizetype size() const { return m_s.size(); }

private:
    const QByteArray& m_s;
};

// The shared string table runs on in CONTINUE records; a string cut there starts its next
// part with a fresh flags byte telling whether the characters are one or two bytes wide.
class SegmentReader
{
public:
    explicit SegmentReader(const QList<QByteArray>& segments) : m_seg(segments) {}

    // Only true once byte() has stepped past the last segment, so a reader standing at the end of
    // the final segment is not yet at its end.
    bool atEnd() const { return m_i >= m_seg.size(); }

    bool byte(quint8* out)
    {
        // Finished and empty segments are skipped before reading, so plain reads flow across
        // CONTINUE boundaries with no extra bytes.
        while (m_i < m_seg.size() && m_pos >= m_seg[m_i].size()) {
            ++m_i;
            m_pos = 0;
        }
        if (m_i >= m_seg.size())
            return false;
        *out = quint8(m_seg[m_i][m_pos++]);
        return true;
    }

    bool u16v(quint16* out)
    {
        quint8 a, b;
        if (!byte(&a) || !byte(&b))
            return false;
        *out = quint16(a | b << 8);
        return true;
    }

    // Skips byte by byte so rich-text and phonetic tails may span segments; a huge n stops as soon
    // as the segments run out.
    bool skip(qint64 n)
    {
        quint8 b;
        for (qint64 i = 0; i < n; ++i) {
            if (!byte(&b))
                return false;
        }
        return true;
    }

    bool chars(int n, bool wide, QString* out)
    {
        out->reserve(n);
        while (n > 0) {
            if (m_i < m_seg.size() && m_pos >= m_seg[m_i].size()) {
                // The string goes on in the next record, behind a new flags byte.
                ++m_i;
                m_pos = 0;
                quint8 flags;
                if (!byte(&flags))
                    return false;
                // The new flags byte may switch width mid-string: three one-byte characters, then
                // flags 0x01, make the rest two bytes each.
                wide = flags & 1;
                continue;
            }
            if (wide) {
                quint16 c;
                if (!u16v(&c))
                    return false;
                out->append(QChar(c));
            } else {
                quint8 c;
                if (!byte(&c))
                    return false;
                out->append(QChar(char16_t(c)));
            }
            --n;
        }
        return true;
    }

private:
    const QList<QByteArray>& m_seg;
    // Index of the current segment; m_pos is the offset within it.
    qsizetype m_i = 0;
    qsizetype m_pos = 0;
};

class Scanner
{
public:
    Scanner(const QByteArray& stream, qint64 maxCells) : m_walk(stream), m_maxCells(maxCells) {}

    BiffScan run()
    {
        BiffScan out;
        Record r;
        // The stream must open with a BOF record whose first field is the version: 0x0600 for
        // BIFF8 or 0x0500 for BIFF5. Anything else leaves the result invalid.
        if (!m_walk.at(0, &r) || r.type != RecBof || r.size < 4)
            return out;
        const quint16 version = u16(r.data);
        if (version != 0x0600 && version != 0x0500)
            return out;
        m_biff8 = version == 0x0600;
        struct SheetStart
        {
            quint32 pos;
            bool isWorksheet;
            QString name;
        };
        QList<SheetStart> sheetStarts;
        QList<QByteArray> sst;
        // The globals walk starts right after the BOF record's header and payload.
        qsizetype pos = 4 + r.size;
        quint16 previous = 0;
        for (;;) {
            // A globals substream that ends without its EOF leaves the result invalid.
            if (!m_walk.at(pos, &r))
                return out;
            pos += 4 + r.size;
            if (r.type == RecEof)
                break;
            // CONTINUE parts join the table only after an SST record. previous is not updated for
            // them, so a run of several CONTINUEs all append.
            if (r.type == RecContinue && previous == RecSst && !sst.isEmpty()) {
                sst.append(QByteArray(r.data, r.size));
                continue;
            }
            previous = r.type;
            if (r.type == RecFilePass) {
                out.encrypted = true;
                return out;
            }
            switch (r.type) {
            case RecSst:
                // A second SST record replaces the first rather than adding to it.
                sst = {QByteArray(r.data, r.size)};
                break;
            case RecCodePage:
                if (r.size >= 2)
                    m_codePage = u16(r.data);
                break;
            case RecDateMode:
                if (r.size >= 2 && u16(r.data) == 1)
                    m_dates = DateSystem::From1904;
                break;
            case RecFormat:
                readFormat(r);
                break;
            case RecXf:
                // XF indexes follow record order, so an XF's position in m_xfFormats is the xf
                // number that cells refer to.
                if (r.size >= 4)
                    m_xfFormats.append(u16(r.data + 2));
                break;
            case RecBoundSheet:
                if (r.size >= 7)
                    sheetStarts.append(
                        {u32(r.data), quint8(r.data[5]) == 0, readString(r.data + 6, r.size - 6, false)});
                break;
            default:
                break;
            }
        }
        // Runs after the whole globals walk, so every FORMAT record is seen whatever its order. A
        // format id with no FORMAT record falls back to the built-in code, and isDateFormat gets
        // an empty string for it.
        for (quint16 id : m_xfFormats) {
            m_xfIsDate.append(isDateFormat(id, m_formats.value(id)));
            m_xfNumberFormat.append(m_formats.contains(id) ? m_formats.value(id) : builtInNumberFormat(id));
        }
        // A broken shared string table makes the whole result invalid, since LABELSST cells index
        // into it.
        if (!readSharedStrings(sst))
            return out;
        for (const SheetStart& start : sheetStarts) {
            BiffScan::SheetCells sheet;
            sheet.name = start.name;
            sheet.isWorksheet = start.isWorksheet;
            // Other sheet kinds are kept with their name but no cells.
            if (start.isWorksheet && !readSheet(start.pos, &sheet))
                return out;
            out.sheets.append(sheet);
            // Hitting the cap returns the sheets read so far, with valid left false and
            // tooManyCells set.
            if (m_tooMany) {
                out.tooManyCells = true;
                return out;
            }
        }
        out.valid = true;
        return out;
    }

private:
    // 8-bit text of BIFF5 in the workbook's code page. 1200 (UTF-16) cannot describe 8-bit
    // text; such files are read as Windows-1252, as their writers meant.
    QString bytesText(const char* p, int n) const
    {
        const QByteArray b(p, n);
        // Code page 1254 uses the project's own decoder; every other page goes through iconv.
        if (m_codePage == 1254)
            return core::fromCp1254(b);
        // Pages 10000 and 0x8000 map to the Mac Roman name, and any other number becomes "CP" plus
        // it, e.g. 1251 gives "CP1251".
        const QByteArray name = m_codePage == 1200 || m_codePage == 367 ? QByteArrayLiteral("CP1252")
                                : m_codePage == 10000 || m_codePage == 0x8000
                                    ? QByteArrayLiteral("MACINTOSH")
                                    : "CP" + QByteArray::number(m_codePage);
        // Converts to UTF-16LE bytes so the output can be viewed directly as QChars. An encoding
        // name iconv does not know falls back to Latin-1.
        iconv_t cd = iconv_open("UTF-16LE", name.constData());
        if (cd == iconv_t(-1))
            return QString::fromLatin1(b);
        // Leaves room for two UTF-16 units per input byte.
        QByteArray out(b.size() * 4 + 4, '\0');
        char* in = const_cast<char*>(b.constData());
        size_t inLeft = size_t(b.size());
        char* dst = out.data();
        size_t outLeft = size_t(out.size());
        while (inLeft > 0) {
            // A successful call has converted all that was left. Otherwise errno separates a bad
            // or cut byte sequence from a full output buffer, and a full buffer ends the loop.
            if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                break;
            // A byte the code page lacks: U+FFFD, and go on with the next one.
            if (outLeft < 2)
                break;
            *dst++ = char(0xFD);
            *dst++ = char(0xFF);
            outLeft -= 2;
            // Exactly one offending byte is dropped before trying again, so a run of bad bytes
            // becomes a run of U+FFFD.
            ++in;
            --inLeft;
        }
        iconv_close(cd);
        // The length in QChars is the number of bytes written divided by two.
        return QString(reinterpret_cast<const QChar*>(out.constData()),
                       (out.size() - qsizetype(outLeft)) / 2);
    }

    // A string with a 16-bit (BIFF8 text, BIFF5 formula result) or 8-bit character count.
    QString readString(const char* p, int size, bool count16) const
    {
        // head is the width of the count. In BIFF5 the text follows directly as code-page bytes;
        // in BIFF8 a flags byte comes first.
        const int head = count16 ? 2 : 1;
        if (size < head)
            return QString();
        const int n = count16 ? u16(p) : quint8(p[0]);
        if (!m_biff8)
            return bytesText(p + head, std::min(n, size - head));
        if (size < head + 1)
            return QString();
        const quint8 flags = quint8(p[head]);
        int at = head + 1;
        if (flags & 0x08)
            at += 2; // rich text run count
        if (flags & 0x04)
            at += 4; // phonetic size
        // Header fields that run past the record give an empty string; the rich-text and phonetic
        // tails after the text are never read.
        if (at > size)
            return QString();
        QString out;
        if (flags & 0x01) {
            // A count larger than the bytes present is clipped: n = 10 with 7 bytes left gives 3
            // wide characters.
            const int chars = std::min(n, (size - at) / 2);
            for (int i = 0; i < chars; ++i)
                out.append(QChar(u16(p + at + 2 * i)));
        } else {
            // Flag bit 0 clear: one byte per character, each byte taken as its own code point.
            out = QString::fromLatin1(p + at, std::min(n, size - at));
        }
        return out;
    }

    // FORMAT record: a 16-bit format id, then the format code, whose count is 16-bit in BIFF8 and
    // 8-bit in BIFF5.
    void readFormat(const Record& r)
    {
        if (r.size < 3)
            return;
        m_formats.insert(u16(r.data), readString(r.data + 2, r.size - 2, m_biff8));
    }

    bool readSharedStrings(const QList<QByteArray>& segments)
    {
        // A workbook with no SST record simply has no shared strings, which is not an error.
        if (segments.isEmpty())
            return true;
        // The first part must at least hold the two 32-bit counts that are skipped below.
        if (segments.first().size() < 8)
            return false;
        SegmentReader in(segments);
        if (!in.skip(8)) // total and unique counts: not trusted, the records decide
            return false;
        while (!in.atEnd()) {
            quint16 n;
            quint8 flags;
            if (!in.u16v(&n))
                break; // padding at the very end
            if (!in.byte(&flags))
                return false;
            quint16 runs = 0;
            quint16 extLo = 0, extHi = 0;
            if ((flags & 0x08) && !in.u16v(&runs))
                return false;
            if ((flags & 0x04) && (!in.u16v(&extLo) || !in.u16v(&extHi)))
                return false;
            QString text;
            if (!in.chars(n, flags & 1, &text))
                return false;
            // Rich-text runs take four bytes each, and the phonetic block takes extHi:extLo bytes.
            // Both trail the characters and may span segments.
            if (!in.skip(qint64(runs) * 4 + (qint64(extHi) << 16 | extLo)))
                return false;
            // The string table is capped by the cell limit too, so a huge table fails instead of
            // filling memory.
            if (m_sst.size() >= m_maxCells)
                return false;
            m_sst.append(text);
        }
        return true;
    }

    // Empty cells are dropped. The counter is shared by all sheets, so the cap covers the whole
    // workbook, and the cell that crosses it is not kept.
    void add(BiffScan::SheetCells* sheet, quint32 key, const Cell& cell)
    {
        if (cell.isEmpty())
            return;
        if (++m_cells > m_maxCells) {
            m_tooMany = true;
            return;
        }
        sheet->cells.append({key, cell});
    }

    // A number, or a date when its cell format shows one.
    Cell numberCell(double v, quint16 xf) const
    {
        // An xf number beyond the XF records read gives a plain number with no format code.
        if (xf >= m_xfIsDate.size())
            return numberOrDateCell(v, false, m_dates);
        return numberOrDateCell(v, m_xfIsDate[xf], m_dates, m_xfNumberFormat[xf]);
    }

    bool readSheet(quint32 start, BiffScan::SheetCells* sheet)
    {
        Record r;
        if (!m_walk.at(start, &r) || r.type != RecBof)
            return false;
        // The walk starts after the sheet's own BOF; start comes from the sheet record, and Walker
        // checks it against the stream.
        qsizetype pos = start + 4 + r.size;
        qint64 pendingString = -1; // cell waiting for the STRING record of its formula
        int nested = 0;            // depth inside an embedded chart's own substream
        for (;;) {
            // Once the cap is crossed the sheet is cut short but counts as read; run then reports
            // tooManyCells.
            if (m_tooMany)
                return true;
            if (!m_walk.at(pos, &r))
                return false;
            pos += 4 + r.size;
            // Sheets do not overlap, so all of them together are no longer than the stream;
            // sheet records pointing at one sheet over and over would otherwise cost
            // quadratic time.
            m_walked += 4 + r.size;
            if (m_walked > m_walk.size())
                return false;
            // A BOF inside the sheet opens a nested substream, whose records are skipped up to its
            // matching EOF.
            if (r.type == RecBof) {
                ++nested;
                continue;
            }
            if (r.type == RecEof) {
                if (nested == 0)
                    return true;
                --nested;
                continue;
            }
            if (nested > 0)
                continue;
            // Cell records start with the row and column as 16-bit values, packed as row << 16 |
            // col: row 3, column 5 gives 0x00030005.
            const quint32 key = r.size >= 4 ? quint32(u16(r.data)) << 16 | u16(r.data + 2) : 0;
            switch (r.type) {
            case RecFormula: {
                if (r.size < 14)
                    break;
                const quint16 xf = u16(r.data + 4);
                const char* res = r.data + 6;
                // Two bytes 0xFFFF at the end of the eight-byte cached result mark a non-number.
                // Its kind is then the first byte: 0 string, 1 boolean, 2 error. Other kinds add
                // nothing, and any other bit pattern is a double.
                if (u16(res + 6) != 0xFFFF)
                    add(sheet, key, numberCell(f64(res), xf));
                else if (res[0] == 0)
                    pendingString = key;
                else if (res[0] == 1)
                    add(sheet, key, Cell::fromBool(res[2] != 0));
                else if (res[0] == 2)
                    add(sheet, key, Cell::fromText(errorText(quint8(res[2]))));
                break;
            }
            case RecString:
                if (pendingString >= 0)
                    add(sheet, quint32(pendingString), Cell::fromText(readString(r.data, r.size, true)));
                // Every STRING record clears the pending key, so a stray one cannot attach to a
                // later formula.
                pendingString = -1;
                break;
            case RecBoolErr:
                // BOOLERR: the value byte is at 6, and a nonzero byte 7 marks that value as an
                // error code.
                if (r.size >= 8)
                    add(sheet, key,
                        r.data[7] ? Cell::fromText(errorText(quint8(r.data[6])))
                                  : Cell::fromBool(r.data[6] != 0));
                break;
            case RecNumber:
                if (r.size >= 14)
                    add(sheet, key, numberCell(f64(r.data + 6), u16(r.data + 4)));
                break;
            case RecRk:
                if (r.size >= 10)
                    add(sheet, key, numberCell(rkValue(u32(r.data + 6)), u16(r.data + 4)));
                break;
            // MULRK: row, first column, then six bytes per cell (xf and RK). The trailing two
            // bytes are left over by the division, so a 24-byte record holds (24 − 6) / 6 = 3
            // cells.
            case RecMulRk: {
                if (r.size < 6)
                    break;
                const quint16 row = u16(r.data);
                const quint16 first = u16(r.data + 2);
                const int count = (r.size - 6) / 6;
                // Columns from 256 on are dropped.
                for (int i = 0; i < count && first + i < 256; ++i) {
                    const char* p = r.data + 4 + 6 * i;
                    add(sheet, quint32(row) << 16 | quint16(first + i),
                        numberCell(rkValue(u32(p + 2)), u16(p)));
                }
                break;
            }
            case RecLabelSst:
                if (r.size >= 10) {
                    const quint32 idx = u32(r.data + 6);
                    // An index outside the shared string table counts as damage and ends the whole
                    // scan invalid.
                    if (idx >= quint32(m_sst.size()))
                        return false;
                    add(sheet, key, Cell::fromText(m_sst[idx]));
                }
                break;
            case RecLabel:
            case RecRString:
                // LABEL and RSTRING: text with a 16-bit count at offset 6, read in the workbook's
                // code page under BIFF5.
                if (r.size >= 8)
                    add(sheet, key, Cell::fromText(readString(r.data + 6, r.size - 6, true)));
                break;
            default:
                break;
            }
        }
    }

    Walker m_walk;
    qint64 m_maxCells;
    // Cells kept across all sheets, compared with m_maxCells.
    qint64 m_cells = 0;
    qint64 m_walked = 0;
    bool m_tooMany = false;
    QStringList m_sst;
    // Set from the BOF version; it chooses how every string is read.
    bool m_biff8 = true;
    // Code page used until a CODEPAGE record says otherwise.
    quint16 m_codePage = 1252;
    DateSystem m_dates = DateSystem::From1900;
    QHash<quint16, QString> m_formats;
    // Format id of each XF record by XF number; m_xfIsDate and m_xfNumberFormat run parallel to
    // it.
    QList<quint16> m_xfFormats;
    QList<bool> m_xfIsDate;
    QList<QString> m_xfNumberFormat; // format code per cell format; empty for General
};

} // namespace

// Each call builds a fresh scanner, so no state carries over between scans.
BiffScan BiffScan::scan(const QByteArray& stream, qint64 maxCells)
{
    return Scanner(stream, maxCells).run();
}

} // namespace office
