#pragma once

#include <QString>

#include <functional>

namespace app {

/// Start-up check that the programme may write its own folder and its Data folder (creating Data
/// when missing): a temporary file is created and removed in each. Tests replace the check, since
/// permission failures cannot be produced when they run as root.
class ProgramFolderProbe final
{
public:
    using Check = std::function<bool(const QString& programDir)>;

    static bool isWritable(const QString& programDir);
    static void setCheckForTests(Check check);

private:
    static bool realCheck(const QString& programDir);
};

} // namespace app
