/*
 * Shows the data module's not-open message as an error box and returns false; an empty message
 * means every component is open.
 */
#include "app/common/TablesOpenGuard.h"

#include "data/DataModule.h"
#include "platform/MessageBox.h"

namespace app {

bool tablesOpenOrSay(QWidget* parent, const db::DataModule& dm, const QStringList& components)
{
    const QString message = dm.notOpenMessage(components);
    if (message.isEmpty())
        return true;
    platform::MessageBox::critical(parent, message);
    return false;
}

} // namespace app
