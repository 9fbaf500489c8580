#pragma once

// Writes ZIP archives for tests with libzip, names stored exactly as given.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <zip.h>

#include <sys/stat.h>

#include <vector>

namespace testsupport {

struct ZipEntry
{
    QByteArray name;       // stored bytes
    QByteArray content;
    zip_flags_t nameFlags = ZIP_FL_ENC_GUESS; // ZIP_FL_ENC_CP437: stored as given, no UTF-8 flag
    bool link = false;
    bool store = false;    // no compression, so the bytes can be damaged in place
};

// Writes an archive with libzip; names are stored exactly as given.
inline void writeZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    for (const ZipEntry& e : entries) {
        zip_source_t* src = zip_source_buffer(z, e.content.constData(), zip_uint64_t(e.content.size()), 0);
        const zip_int64_t index = zip_file_add(z, e.name.constData(), src, e.nameFlags);
        QVERIFY(index >= 0);
        if (e.link)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
        if (e.store)
            zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    QCOMPARE(zip_close(z), 0);
}

} // namespace testsupport
