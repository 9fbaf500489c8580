/*
 * Puts Qt's file and folder pickers behind one shared queue of names. Each picker first takes the
 * oldest queued name and returns it unshown. With an empty queue in message-box test mode it
 * returns an empty name, meaning cancelled, and no dialog appears. The open and save pickers
 * record their filter for lastFilter() whether or not a dialog is shown. The file also builds the
 * picture filter, turns typed titles into file names and finds or creates the documents folder.
 */
#include "platform/FileDialog.h"

#include "platform/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QQueue>
#include <QStandardPaths>

namespace platform {

namespace {
// Filled by setNextFileName() and emptied oldest first by whichever picker runs next, so queued
// names must follow the order the pickers are asked for.
QQueue<QString> g_names;
QString g_lastFilter;
} // namespace

bool FileDialog::takeQueued(QString& name)
{
    if (!g_names.isEmpty()) {
        name = g_names.dequeue();
        return true;
    }
    if (MessageBox::isTestMode()) { // never block a test on a real dialog
        name.clear();
        return true;
    }
    return false;
}

QString FileDialog::openFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& folder)
{
    g_lastFilter = filter;
    QString name;
    if (takeQueued(name))
        return name;
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString FileDialog::saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suggested)
{
    g_lastFilter = filter;
    QString name;
    if (takeQueued(name))
        return name;
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString FileDialog::existingFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    QString name;
    if (takeQueued(name))
        return name;
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

void FileDialog::setNextFileName(const QString& name)
{
    g_names.enqueue(name);
}

QString FileDialog::lastFilter()
{
    return g_lastFilter;
}

QString FileDialog::pictureFilter()
{
    QStringList patterns;
    // Each extension is added in lower and upper case, which gives twelve patterns in all.
    for (const char* extension : {"jpg", "jpeg", "png", "bmp", "gif", "ico"}) {
        const QString e = QString::fromLatin1(extension);
        patterns << QStringLiteral("*.") + e << QStringLiteral("*.") + e.toUpper();
    }
    return QStringLiteral("Resim Dosyaları (") + patterns.join(QLatin1Char(' ')) +
           QStringLiteral(");;Tüm Dosyalar (*)");
}

QString FileDialog::fileNameFrom(const QString& title, const QString& fallback)
{
    QString name;
    for (QChar ch : title.trimmed())
        name += (ch < u' ' || QStringLiteral("/\\:*?\"<>|").contains(ch)) ? u'-' : ch;
    // Leading dots and dashes are stripped one at a time, so ".-Not" becomes "Not".
    while (name.startsWith(u'.') || name.startsWith(u'-'))
        name.remove(0, 1);
    // Trimming again removes spaces uncovered by the stripping: "- Not" first loses its dash, then
    // its space, and gives "Not". A title with nothing left gives the fallback.
    name = name.trimmed();
    return name.isEmpty() ? fallback : name;
}

QString FileDialog::documentsFolder(const QString& subFolder)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    const QString folder = subFolder.isEmpty() ? base : base + u'/' + subFolder;
    // mkpath also makes any missing parent folders and leaves an existing folder as it is.
    QDir().mkpath(folder);
    return folder;
}

} // namespace platform
