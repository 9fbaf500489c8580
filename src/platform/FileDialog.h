#pragma once

#include <QString>

class QWidget;

namespace platform {

/// File pickers behind a test hook: a queued name is returned instead of showing a dialog
/// (an empty queued name stands for "cancelled").
class FileDialog final
{
public:
    static QString openFileName(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& folder = {});
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& suggested = {});
    static QString existingFolder(QWidget* parent, const QString& caption, const QString& folder = {});

    static void setNextFileName(const QString& name);
    /// The filter of the last file picker asked for, shown or answered from the queue.
    static QString lastFilter();

    /// Picture files the photo and logo boxes read (both spellings of every extension: names
    /// from cameras are often upper case), then every file.
    static QString pictureFilter();

    /// A file name made from a title the user typed ("8-A Listesi: Kasım" -> "8-A Listesi- Kasım"):
    /// characters that no file system accepts become '-'; empty gives @p fallback.
    static QString fileNameFrom(const QString& title, const QString& fallback);
    /// The user's documents folder, or with @p subFolder a folder in it, created when missing;
    /// the home folder when there is no documents folder.
    static QString documentsFolder(const QString& subFolder = {});

private:
    static bool takeQueued(QString& name);
};

} // namespace platform
