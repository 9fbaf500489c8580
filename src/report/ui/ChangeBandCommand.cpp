/*
 * Overwrites the same-named band with the edited copy but keeps the stored objects, groups and
 * kind. An unknown name changes nothing.
 */
#include "report/ui/ChangeBandCommand.h"

namespace report::ui {

ChangeBandCommand::ChangeBandCommand(DesignDocument* doc, const Band& edited)
    : DesignCommand(doc, QStringLiteral("Bant değiştir"))
{
    Band* band = after().findBand(edited.name);
    if (!band)
        return;
    Band copy = edited;
    copy.objects = band->objects;
    copy.groups = band->groups;
    copy.kind = band->kind;
    *band = std::move(copy);
}

} // namespace report::ui
