// The version file of the update server, and the confinement of every payload path it names.
#include "FuzzSupport.h"

#include "core/Error.h"
#include "core/VersionFile.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // VersionFile::parse runs outside any try, so an exception from it ends the run as a crash;
    // only the entry checks below catch core::Error.
    const QString text = core::decodeText(fuzz::bytes(data, size));
    const core::VersionFile file = core::VersionFile::parse(text);
    if (file.dosyalar.size() > core::VersionFile::MaxFiles)
        fuzz::broken("more payload entries than the file may list");
    static const QString root = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/program"));
    QStringList entries = file.dosyalar;
    entries << file.anaProgram;
    for (const QString& entry : std::as_const(entries)) {
        try {
            const core::PayloadEntry parts = core::PayloadEntry::parse(entry);
            const QString relative = core::confinedRelativePath(parts.local);
            const QString target = core::confinedTargetPath(root, parts.local);
            // The target must lie strictly inside root: requiring root plus a slash rules out a
            // sibling such as program2, and the length check rules out root/ alone.
            if (!target.startsWith(root + u'/') || target.size() <= root.size() + 1)
                fuzz::broken("a payload path left the program folder");
            // Resolving the relative form against root must give the same path as the target, so
            // the two functions agree on where each file goes.
            if (QDir::cleanPath(QDir(root).absoluteFilePath(relative)) != target)
                fuzz::broken("the confined path and the written path differ");
        } catch (const core::Error&) {
        }
    }
    return 0;
}
