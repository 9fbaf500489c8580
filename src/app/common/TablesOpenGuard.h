#pragma once

#include "platform/WindowPlacement.h"

#include <QStringList>

#include <utility>

class QWidget;

namespace db {
class DataModule;
}

namespace app {

/// After a failed open of the database, a window on its tables would fail on every read. True
/// when all named components are open; otherwise shows the message naming the file and the
/// tables, and the window is not opened.
bool tablesOpenOrSay(QWidget* parent, const db::DataModule& dm, const QStringList& components);

/// A window over the data module, `Window(*dm, args..., parent)`, shown modally and centred on the screen,
/// then freed; nothing without a data module, and only tablesOpenOrSay's message when a table is not open.
template <class Window, class DataModule, class... Args>
void execWhenOpen(QWidget* parent, DataModule* dm, const QStringList& components, Args&&... args)
{
    if (!dm || !tablesOpenOrSay(parent, *dm, components))
        return;
    Window window(*dm, std::forward<Args>(args)..., parent);
    platform::centreOnScreen(&window);
    window.exec();
}

} // namespace app
