/*
 * Writes each given rectangle, in mm and relative to its band, into the object with that key in
 * after(); keys with no matching object are skipped.
 */
#include "report/ui/MoveResizeCommand.h"

namespace report::ui {

MoveResizeCommand::MoveResizeCommand(DesignDocument* doc, const QHash<QString, QRectF>& geometries)
    : DesignCommand(doc, QStringLiteral("Taşı / boyutlandır"))
{
    for (auto it = geometries.cbegin(); it != geometries.cend(); ++it)
        if (ReportObject* o = after().findObject(it.key()))
            o->geometry = it.value();
}

} // namespace report::ui
