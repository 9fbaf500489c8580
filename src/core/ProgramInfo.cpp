/*
 * Holds the program folder in one file-level string, stored absolute, cleaned and with a trailing
 * '/'; programPath joins relative paths onto it.
 */
#include "core/ProgramInfo.h"

#include <QDir>

namespace core {

namespace {
QString g_programDir;
}

const QString& programDir() { return g_programDir; }

void setProgramDir(const QString& folder)
{
    g_programDir = QDir::cleanPath(QDir(folder).absolutePath());
    if (!g_programDir.endsWith(u'/'))
        g_programDir += u'/';
}

QString programPath(const QString& relative) { return QDir::cleanPath(QDir(g_programDir).filePath(relative)); }

} // namespace core
