/*
 * Parses a compound file held in memory to pull out one named stream. Reader::open checks the
 * header and pads the image to whole sectors. It then gathers the FAT from the header's list and
 * the DIFAT chain, and follows chains for the directory, the mini stream held by the root entry,
 * and the mini FAT. find scans directory entries by name and reads a stream through the FAT or,
 * below the mini cutoff, through the mini FAT. chain bounds every step by table length and sector
 * count.
 */
#include "office/CompoundFile.h"

#include <QList>
#include <QStringList>

#include <cstring>

namespace office {
namespace {

// FAT markers for the end of a chain and for an unused sector.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;

quint16 u16(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

class Reader
{
public:
    explicit Reader(const QByteArray& f) : m_f(f) {}

    bool open()
    {
        // The 512-byte header and the eight-byte signature at its start are both required.
        if (m_f.size() < 512 || !m_f.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
            return false;
        const int shift = u16(m_f, 0x1E);
        const int miniShift = u16(m_f, 0x20);
        // Sector sizes of 512 or 4096 bytes (shift 9 or 12) are accepted, and mini sectors must be
        // 64 bytes.
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sector = 1 << shift;
        // Counts the sectors after the 512-byte header, rounding a partial last one up: a
        // 1500-byte file with 512-byte sectors has (988 + 511) / 512 = 2.
        m_sectorCount = quint32((m_f.size() - 512 + m_sector - 1) / m_sector);
        // A truncated last sector reads as zeros rather than past the end.
        m_f.append(QByteArray(512 + qsizetype(m_sectorCount) * m_sector - m_f.size(), '\0'));
        // Streams smaller than this many bytes live in the mini stream.
        m_miniCutoff = u32(m_f, 0x38);

        // FAT sector numbers: 109 in the header, then the DIFAT chain.
        QList<quint32> fatSectors;
        const quint32 fatCount = u32(m_f, 0x2C);
        // A FAT sector count larger than the sectors present is rejected before it drives any
        // loop.
        if (fatCount > m_sectorCount)
            return false;
        for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(u32(m_f, 0x4C + 4 * i));
        quint32 difat = u32(m_f, 0x44);
        // DIFAT sectors chain through their last slot, and a number outside the file ends the
        // chain. guard caps the hops at the sector count, so a looping chain fails.
        for (quint32 guard = 0; quint32(fatSectors.size()) < fatCount && difat < m_sectorCount; ++guard) {
            if (guard > m_sectorCount)
                return false;
            const qsizetype at = offset(difat);
            // Each DIFAT sector holds m_sector / 4 − 1 FAT sector numbers, 127 for 512-byte
            // sectors.
            const int perSector = m_sector / 4 - 1;
            for (int i = 0; i < perSector && quint32(fatSectors.size()) < fatCount; ++i)
                fatSectors.append(u32(m_f, at + 4 * i));
            difat = u32(m_f, at + 4 * perSector);
        }
        for (quint32 s : fatSectors) {
            if (s >= m_sectorCount)
                return false;
            const qsizetype at = offset(s);
            // Each FAT sector adds m_sector / 4 entries, 128 for 512-byte sectors.
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat.append(u32(m_f, at + 4 * i));
        }

        if (!chain(u32(m_f, 0x30), m_fat, m_sectorCount, &m_dirSectors))
            return false;
        QByteArray root;
        if (!entry(0, &root))
            return false;
        // The mini stream lives in the root entry's chain.
        if (!readChain(u32(root, 116), u32(root, 120), &m_miniStream))
            return false;
        QList<quint32> miniFatSectors;
        const quint32 miniFatStart = u32(m_f, 0x3C);
        // A mini FAT start holding either marker means there is none, so the mini FAT stays empty.
        if (miniFatStart != EndOfChain && miniFatStart != FreeSector && !chain(miniFatStart, m_fat, m_sectorCount, &miniFatSectors))
            return false;
        for (quint32 s : miniFatSectors) {
            const qsizetype at = offset(s);
            for (int i = 0; i < m_sector / 4; ++i)
                m_miniFat.append(u32(m_f, at + 4 * i));
        }
        return true;
    }

    std::optional<QByteArray> find(const QString& wanted)
    {
        // Each directory sector holds m_sector / 128 entries of 128 bytes; entry 0 is the root and
        // is skipped.
        const qsizetype entries = m_dirSectors.size() * (m_sector / 128);
        for (qsizetype i = 1; i < entries; ++i) {
            QByteArray e;
            if (!entry(i, &e) || e[66] != 2) // 2: a stream
                continue;
            // The byte length at 64 is clipped to the 64-byte name field, and names also stop at a
            // null character.
            const int nameBytes = std::min<int>(u16(e, 64), 64);
            QString name;
            for (int k = 0; k + 1 < nameBytes; k += 2) {
                const QChar c(u16(e, k));
                if (c.isNull())
                    break;
                name.append(c);
            }
            if (name.compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(e, 116);
            const quint32 size = u32(e, 120);
            QByteArray data;
            // The stated size against the mini cutoff chooses the mini stream or the regular
            // chain.
            const bool ok =
                size < m_miniCutoff ? readMini(start, size, &data) : readChain(start, size, &data);
            // A matching stream that fails to read does not end the search; a later entry with the
            // same name may still succeed.
            if (ok)
                return data;
        }
        return std::nullopt;
    }

private:
    qsizetype offset(quint32 sector) const { return 512 + qsizetype(sector) * m_sector; }

    // Every sector named by a chain must lie in its table and in the data it points into
    // (the file's sectors, or the mini stream's 64-byte sectors): a FAT sector holds more
    // entries than a short file has sectors.
    bool chain(quint32 start, const QList<quint32>& table, quint32 sectorCount,
               QList<quint32>* out) const
    {
        // limit is the smaller of table length and data sectors. out growing past it means the
        // chain loops, as with a sector pointing at itself.
        const quint32 limit = std::min(quint32(table.size()), sectorCount);
        for (quint32 s = start; s != EndOfChain; s = table[s]) {
            if (s >= limit || quint32(out->size()) > limit)
                return false;
            out->append(s);
        }
        return true;
    }

    bool readChain(quint32 start, quint32 size, QByteArray* out) const
    {
        if (size == 0)
            return true;
        QList<quint32> sectors;
        // The chain must cover size bytes: three 512-byte sectors allow up to 1536.
        if (!chain(start, m_fat, m_sectorCount, &sectors) || qint64(sectors.size()) * m_sector < size)
            return false;
        for (quint32 s : sectors) {
            if (s >= m_sectorCount)
                return false;
            const qsizetype at = offset(s);
            const qsizetype n = std::min<qsizetype>(m_sector, m_f.size() - at);
            out->append(m_f.constData() + at, n);
            if (out->size() >= qsizetype(size))
                break;
        }
        if (out->size() < qsizetype(size))
            return false;
        // A chain longer than needed is cut to the stated size.
        out->truncate(size);
        return true;
    }

    bool readMini(quint32 start, quint32 size, QByteArray* out) const
    {
        QList<quint32> sectors;
        // The mini stream is addressed in 64-byte mini sectors, so its length bounds the mini
        // chain.
        const quint32 miniSectors = quint32(m_miniStream.size() / 64);
        if (!chain(start, m_miniFat, miniSectors, &sectors) || qint64(sectors.size()) * 64 < size)
            return false;
        for (quint32 s : sectors) {
            // Mini sector s starts at byte s × 64 of the mini stream.
            const qsizetype at = qsizetype(s) * 64;
            if (at + 64 > m_miniStream.size())
                return false;
            out->append(m_miniStream.constData() + at, 64);
        }
        out->truncate(size);
        return true;
    }

    bool entry(qsizetype index, QByteArray* out) const
    {
        const qsizetype perSector = m_sector / 128;
        const qsizetype s = index / perSector;
        // An index whose directory sector is missing or outside the file reads as no entry.
        if (s >= m_dirSectors.size() || m_dirSectors[s] >= m_sectorCount)
            return false;
        const qsizetype at = offset(m_dirSectors[s]) + (index % perSector) * 128;
        if (at + 128 > m_f.size())
            return false;
        *out = m_f.mid(at, 128);
        return true;
    }

    QByteArray m_f;
    int m_sector = 512;
    quint32 m_sectorCount = 0;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat, m_miniFat, m_dirSectors;
    QByteArray m_miniStream;
};

} // namespace

// Every call parses the file afresh. Reader pads its own copy, so m_file stays as given, and names
// are tried in order with the first found winning.
std::optional<QByteArray> CompoundFile::stream(const QStringList& names) const
{
    Reader r(m_file);
    if (!r.open())
        return std::nullopt;
    for (const QString& name : names) {
        if (std::optional<QByteArray> found = r.find(name))
            return found;
    }
    return std::nullopt;
}

} // namespace office
