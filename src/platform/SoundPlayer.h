#pragma once

#include <QString>
#include <QStringList>

namespace platform {

/// Short sound warnings (WAV files) through the platform's sound service. Playing never fails loudly: a missing
/// or broken file, or a machine without sound, plays nothing. In test mode nothing is played and the paths are
/// recorded.
class SoundPlayer final
{
public:
    /// Starts playing the WAV file at `path` (the previous sound stops). Returns false when the file does not
    /// exist (nothing is played then); a file that cannot be decoded stays silent without a message.
    static bool play(const QString& path);

    // Test hooks.
    static void setTestMode(bool on);
    static const QStringList& played();
    static void clearPlayed();
};

} // namespace platform
