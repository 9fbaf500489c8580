#pragma once

// Builds small .xls files (BIFF8 records in a compound file) in the test, so each reader
// behaviour has a fixture whose every byte is visible here. Only what the reader looks at is
// written; Excel itself would want more records.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstring>

namespace xlsbuild {

inline void put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

inline void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

inline void putDouble(QByteArray& b, double v)
{
    char raw[8];
    std::memcpy(raw, &v, 8);
    b.append(raw, 8);
}

inline QByteArray record(quint16 type, const QByteArray& data)
{
    QByteArray r;
    put16(r, type);
    put16(r, quint16(data.size()));
    return r + data;
}

// A BIFF8 unicode string: 16-bit (or 8-bit) count, flags, UTF-16 characters.
inline QByteArray unicodeString(const QString& s, bool count16 = true)
{
    QByteArray b;
    if (count16)
        put16(b, quint16(s.size()));
    else
        b.append(char(s.size()));
    b.append(char(1));
    for (QChar c : s)
        put16(b, c.unicode());
    return b;
}

inline QByteArray cellHead(int row, int col, int xf)
{
    QByteArray b;
    put16(b, quint16(row));
    put16(b, quint16(col));
    put16(b, quint16(xf));
    return b;
}

inline QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    b.append(QByteArray(12, '\0'));
    return record(0x0809, b);
}

inline QByteArray eof()
{
    return record(0x000A, QByteArray());
}

inline QByteArray number(int row, int col, int xf, double v)
{
    QByteArray b = cellHead(row, col, xf);
    putDouble(b, v);
    return record(0x0203, b);
}

inline QByteArray rkInteger(int row, int col, int xf, qint32 v)
{
    QByteArray b = cellHead(row, col, xf);
    put32(b, quint32(v) << 2 | 2);
    return record(0x027E, b);
}

inline QByteArray labelSst(int row, int col, int xf, quint32 index)
{
    QByteArray b = cellHead(row, col, xf);
    put32(b, index);
    return record(0x00FD, b);
}

inline QByteArray formulaNumber(int row, int col, int xf, double v)
{
    QByteArray b = cellHead(row, col, xf);
    putDouble(b, v);
    put16(b, 0);
    put32(b, 0);
    put16(b, 0); // no formula tokens: the reader needs only the cached result
    return record(0x0006, b);
}

inline QByteArray formulaString(int row, int col, const QString& cached)
{
    QByteArray b = cellHead(row, col, 0);
    b.append(char(0)).append(QByteArray(5, '\0'));
    put16(b, 0xFFFF);
    put16(b, 0);
    put32(b, 0);
    put16(b, 0);
    return record(0x0006, b) + record(0x0207, unicodeString(cached));
}

// A formula whose cached result is a boolean (kind 1) or an error code (kind 2): the value sits in the
// third byte of the result, the others stay 0.
inline QByteArray formulaBoolOrError(int row, int col, quint8 kind, quint8 value)
{
    QByteArray b = cellHead(row, col, 0);
    b.append(char(kind)).append(char(0)).append(char(value)).append(QByteArray(3, '\0'));
    put16(b, 0xFFFF);
    put16(b, 0);
    put32(b, 0);
    put16(b, 0);
    return record(0x0006, b);
}

inline QByteArray boolErr(int row, int col, quint8 value, bool isError)
{
    QByteArray b = cellHead(row, col, 0);
    b.append(char(value)).append(char(isError ? 1 : 0));
    return record(0x0205, b);
}

struct Sheet
{
    QString name;
    quint8 type = 0; // 0 worksheet, 2 chart
    QByteArray cells;
};

// The workbook stream: globals (code page, date system, formats, cell formats, sheet list,
// the shared strings given as raw SST bytes plus CONTINUE parts) and the sheets.
inline QByteArray workbookStream(const QList<Sheet>& sheets, const QByteArray& sst,
                                 const QList<QByteArray>& sstContinues = {}, bool date1904 = false,
                                 const QByteArray& extraGlobals = QByteArray())
{
    QByteArray globals = bof(0x0005);
    QByteArray cp;
    put16(cp, 1200);
    globals += record(0x0042, cp);
    QByteArray dm;
    put16(dm, date1904 ? 1 : 0);
    globals += record(0x0022, dm);
    globals += extraGlobals;
    QByteArray fmt;
    put16(fmt, 164);
    fmt += unicodeString(QStringLiteral("dd\\.mm\\.yyyy"));
    globals += record(0x041E, fmt);
    for (quint16 id : {0, 14, 164}) { // cell formats 0, 1, 2
        QByteArray xf;
        put16(xf, 0);
        put16(xf, id);
        xf.append(QByteArray(16, '\0'));
        globals += record(0x00E0, xf);
    }
    QList<qsizetype> patch;
    for (const Sheet& s : sheets) {
        QByteArray b;
        put32(b, 0);
        b.append(char(0)).append(char(s.type));
        b += unicodeString(s.name, false);
        patch.append(globals.size() + 4);
        globals += record(0x0085, b);
    }
    if (!sst.isEmpty())
        globals += record(0x00FC, sst);
    for (const QByteArray& c : sstContinues)
        globals += record(0x003C, c);
    globals += eof();
    QByteArray stream = globals;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const quint32 at = quint32(stream.size());
        for (int k = 0; k < 4; ++k)
            stream[patch[i] + k] = char((at >> (8 * k)) & 0xFF);
        stream += bof(sheets[i].type == 2 ? 0x0020 : 0x0010) + sheets[i].cells + eof();
    }
    return stream;
}

// A compound file with the one stream "Workbook": header, one FAT sector, one directory
// sector, then the stream (padded to 4096 bytes so it lives in ordinary sectors).
inline QByteArray compoundFile(QByteArray stream)
{
    const quint32 size = quint32(std::max<qsizetype>(stream.size(), 4096));
    stream.append(QByteArray(qsizetype((size + 511) / 512 * 512) - stream.size(), '\0'));
    const quint32 sectors = quint32(stream.size() / 512);

    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 3);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(10, '\0'));
    put32(header, 1); // FAT sectors
    put32(header, 1); // first directory sector
    put32(header, 0);
    put32(header, 4096);       // mini stream cutoff
    put32(header, 0xFFFFFFFE); // no mini FAT
    put32(header, 0);
    put32(header, 0xFFFFFFFE); // no DIFAT sectors
    put32(header, 0);
    put32(header, 0); // the FAT is sector 0
    while (header.size() < 512)
        put32(header, 0xFFFFFFFF);

    QByteArray fat;
    put32(fat, 0xFFFFFFFD);
    put32(fat, 0xFFFFFFFE);
    for (quint32 s = 0; s < sectors; ++s)
        put32(fat, s + 1 < sectors ? s + 3 : 0xFFFFFFFE);
    while (fat.size() < 512)
        put32(fat, 0xFFFFFFFF);

    auto entry = [](const QString& name, quint8 type, quint32 start, quint32 length) {
        QByteArray e;
        for (QChar c : name)
            put16(e, c.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, quint16((name.size() + 1) * 2));
        e.append(char(type)).append(char(1));
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, type == 5 ? 1 : 0xFFFFFFFF);
        e.append(QByteArray(36, '\0'));
        put32(e, start);
        put32(e, length);
        put32(e, 0);
        return e;
    };
    QByteArray dir =
        entry(QStringLiteral("Root Entry"), 5, 0xFFFFFFFE, 0) + entry(QStringLiteral("Workbook"), 2, 2, size);
    dir.append(QByteArray(512 - dir.size(), '\0'));
    return header + fat + dir + stream;
}

} // namespace xlsbuild
