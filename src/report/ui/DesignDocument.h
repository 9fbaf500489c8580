#pragma once

#include "report/Model.h"

#include <QObject>
#include <QUndoStack>

namespace report::ui {

/// The template being designed and its undo stack. Every change goes through an undo command;
/// the commands swap whole-report snapshots in and out through setReport().
class DesignDocument final : public QObject
{
    Q_OBJECT

public:
    explicit DesignDocument(Report report, QObject* parent = nullptr);

    const Report& report() const { return m_report; }
    QUndoStack* undoStack() { return &m_stack; }
    /// Replaces the whole template (undo commands, "open file"); emits changed().
    void setReport(const Report& report);
    /// Pushes a command unless it changes nothing.
    void push(QUndoCommand* command);

signals:
    void changed();

private:
    Report m_report;
    QUndoStack m_stack;
};

/// Base of the designer's commands: remembers the report before and after the step.
/// Subclasses change after() in their constructor.
class DesignCommand : public QUndoCommand
{
public:
    void redo() override { m_doc->setReport(m_after); }
    void undo() override { m_doc->setReport(m_before); }
    bool changesNothing() const { return m_before == m_after; }

protected:
    DesignCommand(DesignDocument* doc, const QString& text)
        : QUndoCommand(text), m_doc(doc), m_before(doc->report()), m_after(m_before)
    {
    }
    Report& after() { return m_after; }

private:
    DesignDocument* m_doc;
    Report m_before;
    Report m_after;
};

} // namespace report::ui
