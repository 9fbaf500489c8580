/*
 * Undoable template swap: the whole given report becomes the command's after() state.
 */
#include "report/ui/ReplaceReportCommand.h"

namespace report::ui {

ReplaceReportCommand::ReplaceReportCommand(DesignDocument* doc, const Report& replacement, const QString& text)
    : DesignCommand(doc, text)
{
    after() = replacement;
}

} // namespace report::ui
