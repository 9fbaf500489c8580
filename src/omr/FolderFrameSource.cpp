/*
 * Lists the picture files of a folder in natural name order and decodes one of them for each index
 * that SequenceFrameSource asks for. prepare() clears and rebuilds m_files. pictureCount() and
 * picture() read that list, so prepare() must succeed before picture() is called. naturalLess()
 * compares digit runs as numbers and other characters without case.
 */
#include "omr/FolderFrameSource.h"

#include "omr/PictureDecoding.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace omr {
namespace {

// Natural order ("2.png" before "10.png") that does not depend on the system's collation locale.
bool naturalLess(const QString& a, const QString& b)
{
    // i and j move separately because a digit run is consumed whole, and the two runs can differ
    // in length.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Compare the runs as numbers: strip leading zeros, then length, then digits.
            QStringView da = QStringView(a).mid(i, ei - i);
            QStringView db = QStringView(b).mid(j, ej - j);
            // At least one digit is kept, so "007" and "7" compare equal here and the scan goes
            // on. Otherwise the shorter run is smaller: "9" comes before "10".
            while (da.size() > 1 && da.front() == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.mid(1);
            if (da.size() != db.size())
                return da.size() < db.size();
            if (const int c = da.compare(db); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        // Letters compare without case; case only matters in the final tie-break.
        const QChar ca = a.at(i).toLower();
        const QChar cb = b.at(j).toLower();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // When one name runs out first, the one with less left over comes first. On a full tie, such
    // as "a07" against "a7", plain QString comparison keeps the order strict.
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b;
}

} // namespace

FolderFrameSource::FolderFrameSource(const QString& folder, const SequenceOptions& options, QObject* parent)
    : SequenceFrameSource(options, parent), m_folder(folder)
{
}

bool FolderFrameSource::prepare(QString* error)
{
    m_files.clear();
    const QDir dir(m_folder);
    // An empty folder name fails the same way as a missing folder; `error` is optional.
    if (m_folder.isEmpty() || !dir.exists()) {
        if (error)
            *error = QStringLiteral("Resim klasörü bulunamadı: %1").arg(m_folder);
        return false;
    }
    QStringList names = dir.entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                       QStringLiteral("*.bmp")},
                                      QDir::Files | QDir::Readable, QDir::NoSort);
    std::sort(names.begin(), names.end(), naturalLess);
    for (const QString& name : names)
        m_files.push_back(dir.filePath(name));
    return true;
}

Frame FolderFrameSource::picture(int index) const
{
    // Read through QFile so that non-ASCII paths work.
    QFile file(m_files.at(index));
    // A file that cannot be opened gives an empty Frame rather than stopping playback.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodePicture(file.readAll());
}

} // namespace omr
