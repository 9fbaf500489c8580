/*
 * Appends the object to the first page, or to the named band. An unknown band name leaves the
 * snapshot unchanged, so push discards the command.
 */
#include "report/ui/AddObjectCommand.h"

namespace report::ui {

AddObjectCommand::AddObjectCommand(DesignDocument* doc, const QString& bandName, const ReportObject& object)
    : DesignCommand(doc, QStringLiteral("Nesne ekle"))
{
    if (bandName.isEmpty()) {
        after().pages[0].objects.append(object);
        return;
    }
    if (Band* band = after().findBand(bandName))
        band->objects.append(object);
}

} // namespace report::ui
