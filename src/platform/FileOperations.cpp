/*
 * Performs the updater's file operations on the local disk through QFile, one call for each
 * operation of the interface.
 */
#include "platform/FileOperations.h"

#include <QFile>

namespace platform {

bool LocalFileOperations::exists(const QString& path)
{
    return QFile::exists(path);
}

bool LocalFileOperations::remove(const QString& path)
{
    // Success means the file is absent afterwards, so removing a path that does not exist also
    // returns true.
    return QFile::remove(path) || !QFile::exists(path);
}

bool LocalFileOperations::rename(const QString& from, const QString& to)
{
    return QFile::rename(from, to);
}

bool LocalFileOperations::makeExecutable(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
}

} // namespace platform
