/*
 * Builds the target state of a band removal by editing the command's after() report. The search
 * runs page by page and stops at the first band named bandName, whether it is a page band, a group
 * header or a group footer.
 */
#include "report/ui/RemoveBandCommand.h"

namespace report::ui {

RemoveBandCommand::RemoveBandCommand(DesignDocument* doc, const QString& bandName)
    : DesignCommand(doc, QStringLiteral("Bant sil"))
{
    // Each branch returns right after its removal, so the removed index or iterator is never used
    // again. When no band matches, after() is left as it is.
    for (Page& page : after().pages) {
        for (qsizetype i = 0; i < page.bands.size(); ++i) {
            Band& b = page.bands[i];
            if (b.name == bandName) {
                page.bands.removeAt(i);
                return;
            }
            for (auto g = b.groups.begin(); g != b.groups.end(); ++g) {
                // Erasing the group takes its header, its footer and their objects. A footer is
                // instead reset to an empty Band and flagged off.
                if (g->header.name == bandName) {
                    b.groups.erase(g);
                    return;
                }
                if (g->hasFooter && g->footer.name == bandName) {
                    g->hasFooter = false;
                    g->footer = Band{};
                    return;
                }
            }
        }
    }
}

} // namespace report::ui
