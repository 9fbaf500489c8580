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

private:
    static bool takeQueued(QString& name);
};

} // namespace platform
