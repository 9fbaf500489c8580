#include "platform/FileDialog.h"

#include "platform/MessageBox.h"

#include <QFileDialog>
#include <QQueue>

namespace platform {

namespace {
QQueue<QString> g_names;
}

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
    QString name;
    if (takeQueued(name))
        return name;
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString FileDialog::saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suggested)
{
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

void FileDialog::setNextFileName(const QString& name) { g_names.enqueue(name); }

} // namespace platform
