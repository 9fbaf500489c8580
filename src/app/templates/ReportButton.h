#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;

namespace db {
class Table;
}

namespace app::templates {

class ReportModule;
class TemplateNameEdit;

/// What a report button of a menu gives the shared pattern.
struct ReportButtonConfig
{
    QString kind; ///< FLAG code of the kind
    /// Checks the pickers: false stops the press (the check has shown its message and moved the focus).
    std::function<bool()> check;
    /// Builds and opens the button's query; throws core::Error.
    std::function<void()> buildQuery;
    /// Memo name -> text set literally on the loaded report before it is shown.
    QList<QPair<QString, QString>> memos;
};

/// The store a menu window works with.
struct MenuStore
{
    ReportModule& trm;
    db::Table& rapor; ///< the data module's RAPOR component
    TemplateNameEdit& nameEdit;
};

/// The steps every report button runs: check, build the query, select the kind, find the kind's
/// template or store the built-in under the default name, note it in the name edit, load it, set
/// the memos and show it. Errors show as one message and end the press. True when it was shown.
bool runReportButton(MenuStore store, const ReportButtonConfig& config, QWidget* parent);

/// The "(...)" button of the name edit: when the current kind is one of the programme, the list
/// of that kind's templates is shown for a pick; a picked row's name goes into the edit.
void pickTemplate(MenuStore store, QWidget* parent);

} // namespace app::templates
