/*
 * Overwrites the object of the same name. An unknown name leaves the snapshot equal, so push drops
 * the command.
 */
#include "report/ui/ChangeObjectCommand.h"

namespace report::ui {

ChangeObjectCommand::ChangeObjectCommand(DesignDocument* doc, const ReportObject& edited)
    : DesignCommand(doc, QStringLiteral("Özellik değiştir"))
{
    if (ReportObject* o = after().findObject(edited.name))
        *o = edited;
}

} // namespace report::ui
