#include "app/mainwindow/ProgramFolderProbe.h"

#include <QDir>
#include <QTemporaryFile>

namespace app {

namespace {
ProgramFolderProbe::Check g_check;

bool canCreateFileIn(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".yazma-denemesi-XXXXXX")));
    return probe.open(); // removed again when it goes out of scope
}
} // namespace

bool ProgramFolderProbe::isWritable(const QString& programDir)
{
    return g_check ? g_check(programDir) : realCheck(programDir);
}

void ProgramFolderProbe::setCheckForTests(Check check) { g_check = std::move(check); }

bool ProgramFolderProbe::realCheck(const QString& programDir)
{
    const QDir dir(programDir);
    if (!canCreateFileIn(dir.path()))
        return false;
    const QString data = dir.filePath(QStringLiteral("Data"));
    return QDir().mkpath(data) && canCreateFileIn(data);
}

} // namespace app
