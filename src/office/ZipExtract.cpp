/*
 * Extracts a ZIP archive into a folder that does not exist yet, going through a hidden temporary
 * sibling folder and screening each entry before writing it. extractZipSafely opens the archive
 * through the dynamically loaded zip functions and checks the entry count. For each entry it
 * decodes the name with zipEntryName, normalises it with safeRelativePath and skips links and
 * encrypted entries, collecting their names. File data is copied in 64 KiB chunks, and a running
 * byte total is checked against the limit as it goes. The temporary folder is renamed to the
 * target only after every entry succeeded; on any throw, QTemporaryDir deletes it.
 */
#include "office/ZipExtract.h"

#include "core/Cp857.h"
#include "core/Error.h"
#include "office/ZipLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace office {

namespace {

// These deleters release the archive and each open entry through the same loaded library on every
// exit path, throws included; zip_discard closes the archive without writing anything back.
struct ZipCloser
{
    void operator()(zip_t* z) const { zipLibrary().discard(z); }
};
struct ZipFileCloser
{
    void operator()(zip_file_t* f) const { zipLibrary().fclose(f); }
};

/// The entry's path below the extraction folder, or empty when it must not be written.
QString safeRelativePath(const QString& name)
{
    QString path = name;
    path.replace(u'\\', u'/');
    // Backslashes were turned into slashes first, so Windows-style names meet the same rules. A
    // leading slash, or ':' as the second character (as in "C:x"), marks an absolute path and
    // rejects the entry.
    if (path.startsWith(u'/') || (path.size() >= 2 && path.at(1) == u':'))
        return {};
    QStringList kept;
    // SkipEmptyParts drops the empty parts of "a//b" and "." parts are ignored, so "./a//b" yields
    // "a/b". A ".." part rejects the whole entry instead of being resolved, and so does any part
    // holding a control character below 0x20.
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".."_s)
            return {};
        if (part == u"."_s)
            continue;
        for (const QChar c : part)
            if (c.unicode() < 0x20)
                return {};
        kept << part;
    }
    return kept.join(u'/');
}

bool isLink(zip_t* z, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // When the attributes cannot be read the entry is not treated as a link and is extracted as
    // ordinary data; only entries recorded by a Unix system are tested for the link type.
    if (zipLibrary().file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0)
        return false;
    // A Unix entry keeps its mode in the high 16 bits, in Unix's encoding whichever system reads it.
    constexpr zip_uint32_t kFileType = 0170000;
    constexpr zip_uint32_t kSymbolicLink = 0120000;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & kFileType) == kSymbolicLink;
}

} // namespace

QString zipEntryName(const QByteArray& storedName, const QByteArray& strictName)
{
    // Equality means libzip's strict reading of the name gave back exactly the stored bytes, so
    // they are taken as UTF-8. When the strict read returned nothing, the caller passes an empty
    // array, which differs from any non-empty stored name and so selects code page 857.
    if (storedName == strictName)
        return QString::fromUtf8(storedName);
    return core::fromCp857(storedName);
}

QStringList extractZipSafely(const QString& archivePath, const QString& targetDir, const ZipExtractLimits& limits)
{
    const QString shownArchive = QDir::toNativeSeparators(archivePath);
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> z(
        zipLibrary().open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!z)
        throw core::Error(u"Kitap arşivi açılamadı (bozuk ya da ZIP değil): "_s + shownArchive);
    const zip_int64_t count = zipLibrary().get_num_entries(z.get(), 0);
    if (count == 0) // an empty folder would stand for the book's documents from then on
        throw core::Error(u"Kitap arşivi boş: "_s + shownArchive);
    // A negative count is libzip's error result; it is reported with the same message as too many
    // entries.
    if (count < 0 || count > limits.maxEntries)
        throw core::Error(u"Kitap arşivinde çok fazla dosya var: "_s + shownArchive);

    const QFileInfo target(targetDir);
    if (target.exists())
        throw core::Error(u"Klasör zaten var: "_s + QDir::toNativeSeparators(targetDir));
    // The parent is created first so the temporary sibling can be made beside the target. For
    // example, "/data/book" gives something like "/data/.book.partial-XXXXXX" with the X's filled
    // in, so the final rename stays inside one folder.
    if (!QDir().mkpath(target.absolutePath()))
        throw core::Error(u"Klasör oluşturulamadı: "_s + QDir::toNativeSeparators(target.absolutePath()));
    QTemporaryDir temp(target.absolutePath() + u"/."_s + target.fileName() + u".partial-XXXXXX"_s);
    if (!temp.isValid())
        throw core::Error(u"Geçici klasör oluşturulamadı: "_s + QDir::toNativeSeparators(target.absolutePath()));

    QStringList skipped;
    qint64 total = 0;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        // The name is read twice, raw and with strict decoding, and comparing the two readings
        // decides the encoding.
        const char* stored = zipLibrary().get_name(z.get(), index, ZIP_FL_ENC_RAW);
        if (!stored)
            throw core::Error(u"Kitap arşivi okunamadı: "_s + shownArchive);
        const QByteArray storedName(stored);
        const char* strict = zipLibrary().get_name(z.get(), index, ZIP_FL_ENC_STRICT);
        const QString name = zipEntryName(storedName, strict ? QByteArray(strict) : QByteArray());
        const QString relative = safeRelativePath(name);
        zip_stat_t st;
        zipLibrary().stat_init(&st);
        // The tests run in this order, so stat_index is reached only by entries that passed the
        // name and link tests. An entry whose stat fails, or whose known encryption method is not
        // none, is listed by its decoded name and nothing is written for it.
        if (relative.isEmpty() || isLink(z.get(), index) || zipLibrary().stat_index(z.get(), index, 0, &st) != 0 ||
            ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)) {
            skipped << name;
            continue;
        }
        const QString path = temp.path() + u'/' + relative;
        // Folder status comes from the decoded name's trailing separator, because safeRelativePath
        // has already dropped it from relative.
        const bool isFolder = name.endsWith(u'/') || name.endsWith(u'\\');
        if (isFolder) {
            if (!QDir().mkpath(path))
                throw core::Error(u"Klasör oluşturulamadı: "_s + QDir::toNativeSeparators(path));
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw core::Error(u"Klasör oluşturulamadı: "_s + QDir::toNativeSeparators(path));
        std::unique_ptr<zip_file_t, ZipFileCloser> in(zipLibrary().fopen_index(z.get(), index, 0));
        if (!in)
            throw core::Error(u"Kitap arşivindeki dosya açılamadı: "_s + name);
        QFile out(path);
        // NewOnly refuses an existing path, so two entries that normalise alike, such as "a/b" and
        // "a//b", raise an error instead of one overwriting the other.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw core::Error(u"Dosya yazılamadı: "_s + QDir::toNativeSeparators(path));
        for (;;) {
            const zip_int64_t n = zipLibrary().fread(in.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) // a CRC error surfaces here, at the entry's end
                throw core::Error(u"Kitap arşivi bozuk ("_s + name + u"): "_s + shownArchive);
            if (n == 0)
                break;
            // The limit counts bytes actually read, summed over all entries, so an entry declaring
            // a small size is still stopped at maxTotalBytes.
            total += n;
            if (total > limits.maxTotalBytes)
                throw core::Error(u"Kitap arşivi açıldığında izin verilenden büyük: "_s + shownArchive);
            if (out.write(buffer.constData(), n) != n)
                throw core::Error(u"Dosya yazılamadı: "_s + QDir::toNativeSeparators(path));
        }
        if (!out.flush())
            throw core::Error(u"Dosya yazılamadı: "_s + QDir::toNativeSeparators(path));
    }
    // If the rename fails, the temporary folder is still removed by QTemporaryDir's destructor;
    // auto-removal is turned off only after the move succeeded.
    if (!QDir().rename(temp.path(), targetDir))
        throw core::Error(u"Klasör yerine konamadı: "_s + QDir::toNativeSeparators(targetDir));
    temp.setAutoRemove(false);
    return skipped;
}

} // namespace office
