#pragma once

#include <QString>

namespace core {

/// The programme version handed to the update check ("Global" of every programme).
inline const QString ProgramVersion = QStringLiteral("1.0.0");

} // namespace core
