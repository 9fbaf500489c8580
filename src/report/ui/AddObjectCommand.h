#pragma once

#include "report/ui/DesignDocument.h"

namespace report::ui {

/// Adds an object to a band (or to the page when the band name is empty).
class AddObjectCommand final : public DesignCommand
{
public:
    AddObjectCommand(DesignDocument* doc, const QString& bandName, const ReportObject& object);
};

} // namespace report::ui
