/*
 * Removes each object whose name is in the list, ignoring case. It looks through every page's
 * object list and through each band that forEachBand visits.
 */
#include "report/ui/DeleteObjectsCommand.h"

namespace report::ui {

DeleteObjectsCommand::DeleteObjectsCommand(DesignDocument* doc, const QStringList& names)
    : DesignCommand(doc, QStringLiteral("Nesne sil"))
{
    auto drop = [&](QList<ReportObject>& objects) {
        objects.removeIf([&](const ReportObject& o) { return names.contains(o.name, Qt::CaseInsensitive); });
    };
    for (Page& page : after().pages)
        drop(page.objects);
    after().forEachBand([&](Band& b) { drop(b.objects); });
}

} // namespace report::ui
