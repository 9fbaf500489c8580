#pragma once

#include "report/ui/DesignDocument.h"

#include <QHash>
#include <QRectF>

namespace report::ui {

/// New geometries (mm, band-relative) for objects moved or resized with the mouse or keys.
class MoveResizeCommand final : public DesignCommand
{
public:
    MoveResizeCommand(DesignDocument* doc, const QHash<QString, QRectF>& geometries);
};

} // namespace report::ui
