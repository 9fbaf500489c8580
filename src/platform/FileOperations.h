#pragma once

#include <QString>

namespace platform {

/// The file operations of replacing the running programme, behind an interface so that tests
/// can make any one of them fail.
class FileOperations
{
public:
    virtual ~FileOperations() = default;
    virtual bool exists(const QString& path) = 0;
    /// Deletes a file; true when it is gone afterwards.
    virtual bool remove(const QString& path) = 0;
    /// Renames a file; fails when `to` exists.
    virtual bool rename(const QString& from, const QString& to) = 0;
    /// Sets rwxr-xr-x on a file.
    virtual bool makeExecutable(const QString& path) = 0;
};

/// The real file system.
class LocalFileOperations final : public FileOperations
{
public:
    bool exists(const QString& path) override;
    bool remove(const QString& path) override;
    bool rename(const QString& from, const QString& to) override;
    bool makeExecutable(const QString& path) override;
};

} // namespace platform
