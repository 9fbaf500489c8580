#pragma once

#include <QString>
#include <QStringList>

namespace office {

struct ZipExtractLimits
{
    qint64 maxTotalBytes = qint64(1) << 30; ///< counted while reading, not taken from the archive
    int maxEntries = 10000;
};

/// Extracts every safe entry of a ZIP archive into `targetDir`, which must not exist yet. The
/// entries go to a temporary sibling folder first, renamed to `targetDir` only when every entry
/// was read completely, so a failed extraction leaves no folder behind. Entries with "..", an
/// absolute path or a drive letter, links and encrypted entries are skipped (their names are
/// returned); "\" counts as a folder separator. Names without the UTF-8 flag are read as code
/// page 857. Throws core::Error with a Turkish text on a damaged or foreign archive, a CRC error,
/// a size or entry limit, or a write error.
QStringList extractZipSafely(const QString& archivePath, const QString& targetDir, const ZipExtractLimits& limits = {});

/// The name of an entry from its stored bytes: UTF-8 when `strictName` (libzip's name read with
/// ZIP_FL_ENC_STRICT) equals the stored bytes, which holds exactly for flagged or ASCII names;
/// otherwise code page 857.
QString zipEntryName(const QByteArray& storedName, const QByteArray& strictName);

} // namespace office
