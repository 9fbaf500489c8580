#pragma once

#include <QByteArray>
#include <QFile>

namespace testsupport {

/// True when a shared library whose path contains `library` is mapped into this process.
inline bool mapped(const QByteArray& library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace testsupport
