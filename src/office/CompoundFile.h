#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace office {

/// Reads one stream out of a compound file (the container of .xls files) held in memory.
/// Every sector number, chain and size is checked against the file, so a damaged or crafted
/// file gives no stream instead of reading out of bounds or looping.
class CompoundFile final
{
public:
    explicit CompoundFile(const QByteArray& file) : m_file(file) {}

    /// The stream named by the first of `names` that the file holds (names compared ignoring
    /// case), or nothing when the file is no valid compound file or holds none of them.
    std::optional<QByteArray> stream(const QStringList& names) const;

private:
    QByteArray m_file;
};

} // namespace office
