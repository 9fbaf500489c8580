#include "platform/SoundPlayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace platform {
namespace {

bool g_testMode = false;

QStringList& playedList()
{
    static QStringList list;
    return list;
}

QSoundEffect* effect()
{
    // One player for the programme, owned by the application so it goes with it.
    static QPointer<QSoundEffect> player;
    if (!player && QCoreApplication::instance())
        player = new QSoundEffect(QCoreApplication::instance());
    return player;
}

} // namespace

bool SoundPlayer::play(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    if (g_testMode) {
        playedList().append(path);
        return true;
    }
    QSoundEffect* player = effect();
    if (!player)
        return false;
    player->stop();
    player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    player->play(); // starts once loaded; a broken file ends in the error status, silently
    return true;
}

void SoundPlayer::setTestMode(bool on)
{
    g_testMode = on;
}

const QStringList& SoundPlayer::played()
{
    return playedList();
}

void SoundPlayer::clearPlayed()
{
    playedList().clear();
}

} // namespace platform
