#pragma once

#include <QString>

namespace core {

/// The programme version handed to the update check.
inline const QString ProgramVersion = QStringLiteral("1.0.0");

/// Folder of the running executable, with a trailing "/". Set once at start-up; the database
/// folder, sounds, pictures and downloads are built from it.
const QString& programDir();
void setProgramDir(const QString& folder);

/// `programDir()` + relative path, joined with QDir rules (never a backslash).
QString programPath(const QString& relative);

} // namespace core
