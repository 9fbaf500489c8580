#pragma once

#include <QStringList>

class QWidget;

namespace db {
class DataModule;
}

namespace app {

/// After a failed open of the database, a window on its tables would fail on every read. True
/// when all named components are open; otherwise shows the message naming the file and the
/// tables, and the window is not opened.
bool tablesOpenOrSay(QWidget* parent, const db::DataModule& dm, const QStringList& components);

} // namespace app
