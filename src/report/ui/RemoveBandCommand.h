#pragma once

#include "report/ui/DesignDocument.h"

namespace report::ui {

/// Removes a band with its objects; a group header takes its whole group, a group footer
/// leaves the group without a footer.
class RemoveBandCommand final : public DesignCommand
{
public:
    RemoveBandCommand(DesignDocument* doc, const QString& bandName);
};

} // namespace report::ui
