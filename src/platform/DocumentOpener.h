#pragma once

#include <QString>
#include <QStringList>

namespace platform {

/// Opens a document with the desktop's default programme, or starts a programme directly
/// (never through a shell). In test mode the calls are only recorded.
class DocumentOpener final
{
public:
    static bool openDocument(const QString& path);
    static bool startProgram(const QString& executable, const QStringList& arguments = {});

    static void setTestMode(bool on);
    static const QStringList& opened();

private:
    static bool s_testMode;
};

} // namespace platform
