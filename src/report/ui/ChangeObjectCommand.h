#pragma once

#include "report/ui/DesignDocument.h"

namespace report::ui {

/// Replaces an object's properties (found by name) with the edited copy.
class ChangeObjectCommand final : public DesignCommand
{
public:
    ChangeObjectCommand(DesignDocument* doc, const ReportObject& edited);
};

} // namespace report::ui
