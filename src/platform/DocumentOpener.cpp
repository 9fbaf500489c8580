/*
 * Opens documents with the desktop's default handler and starts programmes detached from this
 * process. In test mode neither happens: each call appends its path or executable to one shared
 * list and reports success.
 */
#include "platform/DocumentOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

bool DocumentOpener::s_testMode = false;

namespace {
QStringList g_opened;
}

bool DocumentOpener::openDocument(const QString& path)
{
    if (s_testMode) {
        g_opened.append(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DocumentOpener::startProgram(const QString& executable, const QStringList& arguments)
{
    if (s_testMode) {
        g_opened.append(executable);
        return true;
    }
    // The programme is started with its own folder as the working directory, so relative paths it
    // uses resolve beside it.
    return QProcess::startDetached(executable, arguments, QFileInfo(executable).absolutePath());
}

void DocumentOpener::setTestMode(bool on)
{
    s_testMode = on;
    // Switching the mode either way empties the record, so a test sees only the calls made since
    // it last set the mode.
    g_opened.clear();
}

const QStringList& DocumentOpener::opened() { return g_opened; }

} // namespace platform
