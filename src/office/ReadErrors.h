#pragma once

#include "core/Error.h"

#include <QString>

namespace office {

/// The reader's messages, shared by both formats so the user sees the same words.
core::Error fileOpenError(const QString& path, const QString& detail);
core::Error notWorkbookError(const QString& path);
core::Error corruptWorkbookError(const QString& path, const QString& detail);
core::Error tooLargeWorkbookError(const QString& path, const QString& detail);
core::Error protectedWorkbookError(const QString& path);

} // namespace office
