#include "office/BiffScan.h"

#include "core/Cp1254.h"
#include "office/NumberFormat.h"

#include <QHash>

#include <cstring>

using namespace Qt::StringLiterals;

namespace office {
namespace {

enum : quint16 {
    RecFormula = 0x0006,
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecCodePage = 0x0042,
    RecBoundSheet = 0x0085,
    RecMulRk = 0x00BD,
    RecXf = 0x00E0,
    RecNumber = 0x0203,
    RecBoolErr = 0x0205,
    RecString = 0x0207,
    RecRk = 0x027E,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

quint16 u16(const char* p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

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

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return u"#NULL!"_s;
    case 0x07: return u"#DIV/0!"_s;
    case 0x0F: return u"#VALUE!"_s;
    case 0x17: return u"#REF!"_s;
    case 0x1D: return u"#NAME?"_s;
    case 0x24: return u"#NUM!"_s;
    case 0x2A: return u"#N/A"_s;
    default: return u"#ERR"_s;
    }
}

struct Record
{
    quint16 type;
    const char* data;
    int size;
};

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
        return pos + 4 + r->size <= m_s.size();
    }

private:
    const QByteArray& m_s;
};

class Scanner
{
public:
    explicit Scanner(const QByteArray& stream) : m_walk(stream) {}

    BiffScan run()
    {
        BiffScan out;
        Record r;
        if (!m_walk.at(0, &r) || r.type != RecBof || r.size < 4)
            return out;
        const quint16 version = u16(r.data);
        if (version != 0x0600 && version != 0x0500)
            return out;
        m_biff8 = version == 0x0600;
        QList<QPair<quint32, bool>> sheetStarts;
        qsizetype pos = 4 + r.size;
        for (;;) {
            if (!m_walk.at(pos, &r))
                return out;
            pos += 4 + r.size;
            if (r.type == RecEof)
                break;
            switch (r.type) {
            case RecCodePage:
                if (r.size >= 2)
                    m_codePage = u16(r.data);
                break;
            case RecDateMode:
                if (r.size >= 2 && u16(r.data) == 1)
                    m_dates = DateSystem::From1904;
                break;
            case RecFormat: readFormat(r); break;
            case RecXf:
                if (r.size >= 4)
                    m_xfFormats.append(u16(r.data + 2));
                break;
            case RecBoundSheet:
                if (r.size >= 6)
                    sheetStarts.append({u32(r.data), quint8(r.data[5]) == 0});
                break;
            default: break;
            }
        }
        for (quint16 id : m_xfFormats) {
            const QString code = m_formats.value(id);
            m_xfKind.append(isDateFormat(id, code) ? Kind::Date : isElapsed(code) ? Kind::Elapsed : Kind::Number);
        }
        for (const auto& [start, isWorksheet] : sheetStarts) {
            BiffScan::SheetCells sheet;
            sheet.isWorksheet = isWorksheet;
            if (isWorksheet && !readSheet(start, &sheet))
                return out;
            out.sheets.append(sheet);
        }
        out.valid = true;
        return out;
    }

private:
    enum class Kind { Number, Date, Elapsed };

    static bool isElapsed(const QString& code)
    {
        const QString c = code.section(u';', 0, 0).toLower();
        return c.contains(u"[h") || c.contains(u"[m") || c.contains(u"[s");
    }

    QString bytesText(const char* p, int n) const
    {
        const QByteArray b(p, n);
        return m_codePage == 1254 ? core::fromCp1254(b) : QString::fromLatin1(b);
    }

    // A string with a 16-bit (BIFF8 text, BIFF5 formula result) or 8-bit character count.
    QString readString(const char* p, int size, bool count16) const
    {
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
        if (at > size)
            return QString();
        QString out;
        if (flags & 0x01) {
            const int chars = std::min(n, (size - at) / 2);
            for (int i = 0; i < chars; ++i)
                out.append(QChar(u16(p + at + 2 * i)));
        } else {
            out = QString::fromLatin1(p + at, std::min(n, size - at));
        }
        return out;
    }

    void readFormat(const Record& r)
    {
        if (r.size < 3)
            return;
        m_formats.insert(u16(r.data), readString(r.data + 2, r.size - 2, m_biff8));
    }

    Kind kindOf(quint16 xf) const { return xf < m_xfKind.size() ? m_xfKind[xf] : Kind::Number; }

    Cell numberCell(double v, quint16 xf) const
    {
        if (kindOf(xf) == Kind::Date) {
            Cell c;
            if (serialToDateTime(v, m_dates, &c.date, &c.time)) {
                c.type = Cell::Type::Date;
                c.number = v;
                return c;
            }
        }
        return Cell::fromNumber(v);
    }

    bool readSheet(quint32 start, BiffScan::SheetCells* sheet)
    {
        Record r;
        if (!m_walk.at(start, &r) || r.type != RecBof)
            return false;
        qsizetype pos = start + 4 + r.size;
        qint64 pendingString = -1; // cell waiting for the STRING record of its formula
        for (;;) {
            if (!m_walk.at(pos, &r))
                return false;
            pos += 4 + r.size;
            if (r.type == RecEof)
                return true;
            if (r.type == RecBof)
                return false; // a nested substream is not expected in a worksheet
            const quint32 key = r.size >= 4 ? quint32(u16(r.data)) << 16 | u16(r.data + 2) : 0;
            switch (r.type) {
            case RecFormula: {
                if (r.size < 14)
                    break;
                const quint16 xf = u16(r.data + 4);
                const char* res = r.data + 6;
                if (u16(res + 6) != 0xFFFF) {
                    sheet->cells.append({key, numberCell(f64(res), xf)});
                } else if (res[0] == 0) {
                    pendingString = key;
                } else if (res[0] == 1) {
                    sheet->cells.append({key, Cell::fromBool(res[2] != 0)});
                } else if (res[0] == 2) {
                    sheet->cells.append({key, Cell::fromText(errorText(quint8(res[2])))});
                }
                break;
            }
            case RecString:
                if (pendingString >= 0)
                    sheet->cells.append({quint32(pendingString), Cell::fromText(readString(r.data, r.size, true))});
                pendingString = -1;
                break;
            case RecBoolErr:
                if (r.size >= 8)
                    sheet->cells.append({key, r.data[7] ? Cell::fromText(errorText(quint8(r.data[6])))
                                                        : Cell::fromBool(r.data[6] != 0)});
                break;
            case RecNumber:
                if (r.size >= 14 && kindOf(u16(r.data + 4)) == Kind::Elapsed)
                    sheet->cells.append({key, Cell::fromNumber(f64(r.data + 6))});
                break;
            case RecRk:
                if (r.size >= 10 && kindOf(u16(r.data + 4)) == Kind::Elapsed)
                    sheet->cells.append({key, Cell::fromNumber(rkValue(u32(r.data + 6)))});
                break;
            case RecMulRk: {
                if (r.size < 6)
                    break;
                const quint16 row = u16(r.data);
                const quint16 first = u16(r.data + 2);
                const int count = (r.size - 6) / 6;
                for (int i = 0; i < count; ++i) {
                    const char* p = r.data + 4 + 6 * i;
                    if (kindOf(u16(p)) == Kind::Elapsed)
                        sheet->cells.append({quint32(row) << 16 | quint16(first + i), Cell::fromNumber(rkValue(u32(p + 2)))});
                }
                break;
            }
            default: break;
            }
        }
    }

    Walker m_walk;
    bool m_biff8 = true;
    quint16 m_codePage = 1252;
    DateSystem m_dates = DateSystem::From1900;
    QHash<quint16, QString> m_formats;
    QList<quint16> m_xfFormats;
    QList<Kind> m_xfKind;
};

} // namespace

BiffScan BiffScan::scan(const QByteArray& stream)
{
    return Scanner(stream).run();
}

} // namespace office
