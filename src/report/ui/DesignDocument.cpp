/*
 * Holds the current template and an undo stack capped at 100 steps. push discards any
 * DesignCommand whose before and after snapshots are equal, so no-op edits never reach the stack.
 */
#include "report/ui/DesignDocument.h"

namespace report::ui {

DesignDocument::DesignDocument(Report report, QObject* parent) : QObject(parent), m_report(std::move(report))
{
    m_stack.setUndoLimit(100);
}

void DesignDocument::setReport(const Report& report)
{
    m_report = report;
    emit changed();
}

void DesignDocument::push(QUndoCommand* command)
{
    if (auto* dc = dynamic_cast<DesignCommand*>(command); dc && dc->changesNothing()) {
        delete command;
        return;
    }
    m_stack.push(command);
}

} // namespace report::ui
