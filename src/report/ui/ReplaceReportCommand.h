#pragma once

#include "report/ui/DesignDocument.h"

namespace report::ui {

/// Puts a whole other template in place (opened from a file, or "Yeni" with the defaults).
class ReplaceReportCommand final : public DesignCommand
{
public:
    ReplaceReportCommand(DesignDocument* doc, const Report& replacement, const QString& text);
};

} // namespace report::ui
