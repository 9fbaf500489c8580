#pragma once

#include "report/ui/DesignDocument.h"

#include <QStringList>

namespace report::ui {

/// Deletes the named objects wherever they are.
class DeleteObjectsCommand final : public DesignCommand
{
public:
    DeleteObjectsCommand(DesignDocument* doc, const QStringList& names);
};

} // namespace report::ui
