/*
 * Builds a reduced TrueType font that keeps the outlines of chosen glyphs, and checks whether JPEG
 * bytes have a header suitable for embedding. subsetTrueType reads the glyph count, outline
 * offsets and outlines from the given tables and collects the glyphs to keep, including the
 * components of composites. It then writes new glyf and loca tables with four-byte offsets and
 * serializes every table behind a fresh table directory. Both paths share the big-endian read and
 * write helpers. jpegComponents walks the JPEG marker segments up to the first scan and reports
 * the component count from the frame header.
 */
#include "report/FontSubset.h"

#include <QList>

namespace report {

namespace {

// Reads a big-endian 16-bit value. The caller must ensure that at + 1 is inside the array.
quint32 be16(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at])) << 8 | quint8(b[at + 1]);
}

quint32 be32(const QByteArray& b, qsizetype at)
{
    return be16(b, at) << 16 | be16(b, at + 2);
}

void put16(QByteArray& out, quint32 v)
{
    out.append(char(v >> 8 & 0xff));
    out.append(char(v & 0xff));
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, v >> 16);
    put16(out, v & 0xffff);
}

// Sums the table as big-endian 32-bit words, padding the last partial word with zero bytes. The
// sum wraps modulo 2^32.
quint32 tableChecksum(const QByteArray& table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = word << 8 | (i + k < table.size() ? quint8(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

/// The glyph numbers a composite glyph is built from; none for a simple or broken glyph.
QList<quint32> components(const QByteArray& glyph)
{
    QList<quint32> out;
    // A composite glyph starts with a negative contour count, and its records begin after the
    // 10-byte header.
    if (glyph.size() < 10 || qint16(be16(glyph, 0)) >= 0)
        return out;
    qsizetype at = 10;
    for (;;) {
        if (at + 4 > glyph.size())
            break;
        // Each record holds flags and a glyph number, followed by 4 or 2 bytes of arguments
        // depending on bit 0x0001. Then come 2, 4, 8 or 0 further bytes chosen by bits 0x0008,
        // 0x0040 and 0x0080. Bit 0x0020 says another record follows.
        const quint32 flags = be16(glyph, at);
        out.append(be16(glyph, at + 2));
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008)
            at += 2;
        else if (flags & 0x0040)
            at += 4;
        else if (flags & 0x0080)
            at += 8;
        if (!(flags & 0x0020))
            break;
    }
    return out;
}

} // namespace

QByteArray subsetTrueType(const FontTables& tables, const QSet<quint32>& glyphs)
{
    const QByteArray head = tables.value("head");
    const QByteArray maxp = tables.value("maxp");
    const QByteArray loca = tables.value("loca");
    const QByteArray glyf = tables.value("glyf");
    if (head.size() < 54 || maxp.size() < 6 || glyf.isEmpty())
        return {};
    // A value of 1 at head offset 50 selects 4-byte loca entries. Otherwise entries are 2 bytes
    // holding half the offset, so a short entry of 0x0010 means byte 32.
    const bool longLoca = be16(head, 50) == 1;
    const quint32 count = be16(maxp, 4);
    // loca must hold count + 1 entries, because glyph i spans from entry i to entry i + 1.
    if (count == 0 || loca.size() < qsizetype(count + 1) * (longLoca ? 4 : 2))
        return {};
    auto offset = [&](quint32 i) -> qsizetype { return longLoca ? qsizetype(be32(loca, i * 4)) : qsizetype(be16(loca, i * 2)) * 2; };
    auto outline = [&](quint32 i) -> QByteArray {
        const qsizetype from = offset(i), to = offset(i + 1);
        // An empty or out-of-range span gives no outline. A glyph with no contours or a bad offset
        // is therefore kept with zero length.
        if (from < 0 || to <= from || to > glyf.size())
            return {};
        return glyf.mid(from, to - from);
    };

    // Glyph 0 and every requested glyph, then the components they are made of.
    QList<bool> kept(count, false);
    // Works through a stack. The kept check skips glyphs already taken, so shared or cyclic
    // component references terminate, and glyph numbers at or above count are ignored.
    QList<quint32> todo{0};
    for (const quint32 g : glyphs)
        todo.append(g);
    while (!todo.isEmpty()) {
        const quint32 g = todo.takeLast();
        if (g >= count || kept[g])
            continue;
        kept[g] = true;
        todo.append(components(outline(g)));
    }

    QByteArray newGlyf, newLoca;
    // Every glyph gets a loca entry, and a dropped glyph gets the same offset as the next one,
    // i.e. zero length. This keeps glyph numbers where they were. Each kept outline is padded to
    // four bytes.
    for (quint32 g = 0; g < count; ++g) {
        put32(newLoca, quint32(newGlyf.size()));
        if (kept[g]) {
            newGlyf += outline(g);
            while (newGlyf.size() % 4)
                newGlyf.append('\0');
        }
    }
    put32(newLoca, quint32(newGlyf.size()));
    QByteArray newHead = head;
    newHead[8] = newHead[9] = newHead[10] = newHead[11] = '\0'; // checkSumAdjustment: not kept up
    newHead[50] = '\0';
    newHead[51] = '\1'; // long offsets

    FontTables out = tables;
    out.insert("glyf", newGlyf);
    out.insert("loca", newLoca);
    out.insert("head", newHead);

    // With n = 9 tables, power becomes 8 and log2 becomes 3, so the three directory search fields
    // written next are 128, 3 and 16.
    const quint32 n = quint32(out.size());
    quint32 power = 1, log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray file;
    put32(file, 0x00010000);
    put16(file, n);
    put16(file, power * 16);
    put16(file, log2);
    put16(file, n * 16 - power * 16);
    // Table data starts after the 12-byte header and one 16-byte entry per table. Each offset
    // advances by the table length rounded up to four, which matches the padding added in the
    // second loop.
    quint32 at = 12 + 16 * n;
    // QMap iterates tags in ascending order, and both loops walk the same map, so directory
    // entries and table data line up. Tags shorter than four bytes are padded with spaces.
    for (auto it = out.cbegin(); it != out.cend(); ++it) {
        QByteArray tag = it.key().left(4);
        tag.resize(4, ' ');
        file += tag;
        put32(file, tableChecksum(it.value()));
        put32(file, at);
        put32(file, quint32(it.value().size()));
        at += quint32((it.value().size() + 3) / 4 * 4);
    }
    for (const QByteArray& table : out) {
        file += table;
        while (file.size() % 4)
            file.append('\0');
    }
    return file;
}

// Returns the component count only when a frame header with marker 0xc0, 0xc1 or 0xc2 was read
// before the scan starts, and 0 otherwise. Width and height are written only when such a header is
// accepted.
int jpegComponents(const QByteArray& bytes, int* width, int* height)
{
    if (bytes.size() < 4 || quint8(bytes[0]) != 0xff || quint8(bytes[1]) != 0xd8)
        return 0;
    // A file cut short would show a broken picture: the end marker must be there.
    const qsizetype end = bytes.lastIndexOf("\xff\xd9");
    // The last end marker must lie within the final 64 bytes; a file with more trailing bytes than
    // that is rejected.
    if (end < 0 || end < bytes.size() - 64)
        return 0;
    int components = 0;
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (quint8(bytes[at]) != 0xff)
            return 0;
        const quint8 marker = quint8(bytes[at + 1]);
        // A 0xff following another 0xff is fill and is skipped one byte at a time. Markers 0x01
        // and 0xd0 to 0xd7 carry no length.
        if (marker == 0xff) {
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker, so the next segment starts 2 +
        // length bytes on.
        const qsizetype length = be16(bytes, at + 2);
        if (length < 2 || at + 2 + length > bytes.size())
            return 0;
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2) {
            // Precision sits at at + 4, height at at + 5, width at at + 7 and the component count
            // at at + 9. A length of at least 8 keeps all of these inside the segment. A second
            // frame header is rejected.
            if (length < 8 || components != 0)
                return 0;
            const int precision = quint8(bytes[at + 4]);
            const int h = int(be16(bytes, at + 5)), w = int(be16(bytes, at + 7));
            const int n = quint8(bytes[at + 9]);
            if (precision != 8 || w == 0 || h == 0 || (n != 1 && n != 3))
                return 0;
            components = n;
            if (width)
                *width = w;
            if (height)
                *height = h;
        } else if ((marker >= 0xc3 && marker <= 0xcf) && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            return 0; // lossless, hierarchical or arithmetic coding
        } else if (marker == 0xda) {
            return components; // scan data follows: the header is complete
        }
        at += 2 + length;
    }
    return 0;
}

} // namespace report
