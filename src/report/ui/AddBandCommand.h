#pragma once

#include "report/ui/DesignDocument.h"

namespace report::ui {

/// Adds a band of the kind. A group header joins the named data band as its innermost group,
/// with a footer; page-wide kinds are added once.
class AddBandCommand final : public DesignCommand
{
public:
    AddBandCommand(DesignDocument* doc, BandKind kind, const QString& dataBandName = {});
    /// Name the new band got (empty when nothing was added).
    QString bandName() const { return m_name; }

private:
    QString m_name;
};

} // namespace report::ui
