#pragma once

#include <QString>

#include <functional>

namespace app {

/// Start-up check that the programme may write its own folder, its Data folder (creating Data
/// when missing) and every file already in Data: a temporary file is created and removed in each
/// folder. Tests replace the check, since permission failures cannot be produced when they run
/// as root.
class ProgramFolderProbe final
{
public:
    /// The folder or file that cannot be written, or an empty text when all can.
    using Check = std::function<QString(const QString& programDir)>;

    static QString unwritablePath(const QString& programDir);
    static void setCheckForTests(Check check);
    /// The Turkish message that names what cannot be written.
    static QString messageFor(const QString& path);

private:
    static QString realCheck(const QString& programDir);
};

} // namespace app
