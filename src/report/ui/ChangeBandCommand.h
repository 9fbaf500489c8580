#pragma once

#include "report/ui/DesignDocument.h"

namespace report::ui {

/// Takes a band's own settings (height, dataset, condition, page flags) from the edited copy;
/// its objects and groups stay.
class ChangeBandCommand final : public DesignCommand
{
public:
    ChangeBandCommand(DesignDocument* doc, const Band& edited);
};

} // namespace report::ui
