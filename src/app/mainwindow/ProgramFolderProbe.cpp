/*
 * Finds the first place under a programme folder that cannot be written: the folder itself, then
 * its Data subfolder (created when missing), then any file already in Data; an empty result means
 * all passed. unwritablePath uses a check installed by tests when there is one, and realCheck
 * otherwise; messageFor turns the returned path into a message worded for a folder or for a file.
 */
#include "app/mainwindow/ProgramFolderProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace app {

namespace {
// Empty until setCheckForTests installs a check; setting an empty Check brings back realCheck.
ProgramFolderProbe::Check g_check;

bool canCreateFileIn(const QString& folder)
{
    // QTemporaryFile puts unique characters in place of the Xs, so probes running at the same time
    // do not collide; open() is what actually creates the file.
    QTemporaryFile probe(QDir(folder).filePath(u".yazma-denemesi-XXXXXX"_s));
    return probe.open(); // removed again when it goes out of scope
}
} // namespace

QString ProgramFolderProbe::unwritablePath(const QString& programDir)
{
    return g_check ? g_check(programDir) : realCheck(programDir);
}

void ProgramFolderProbe::setCheckForTests(Check check)
{
    g_check = std::move(check);
}

QString ProgramFolderProbe::messageFor(const QString& path)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    // A path that does not exist gets the folder wording, as happens with Data when mkpath failed.
    if (info.isDir() || !info.exists())
        return u"“"_s + shown +
               u"” klasörüne yazılamıyor. Program kayıtlarını bu klasörde tutar; lütfen klasörün yazma "
               u"iznini açınız ya da programı yazma izni olan bir klasöre kurunuz."_s;
    return u"“"_s + shown +
           u"” dosyasına yazılamıyor (salt okunur). Kayıtlar bu dosyada tutulur; lütfen dosyanın yazma "
           u"iznini açınız."_s;
}

QString ProgramFolderProbe::realCheck(const QString& programDir)
{
    const QDir dir(programDir);
    if (!canCreateFileIn(dir.path()))
        return dir.absolutePath();
    const QString data = dir.filePath(u"Data"_s);
    // mkpath also succeeds when Data already exists, so only a real failure to create it stops
    // here.
    if (!QDir().mkpath(data) || !canCreateFileIn(data))
        return QDir(data).absolutePath();
    // A read-only database file would open and then fail on every save.
    for (const QFileInfo& file : QDir(data).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!file.isWritable())
            return file.absoluteFilePath();
    }
    return {};
}

} // namespace app
