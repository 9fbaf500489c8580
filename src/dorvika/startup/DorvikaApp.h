#pragma once

#include <QString>

#include <memory>

namespace app {
class SingleInstance;
class TMain;
} // namespace app

namespace dorvika {

class TDM;
namespace reports {
class TRM;
}

/// Everything the running programme holds, created in the order the parts need each other: the
/// main window (its creation sets the programme folder and checks that it can be written), the
/// data module (it opens the database below that folder), the report module (its datasets bind to
/// the data module's components by name).
class DorvikaProgramme final
{
public:
    DorvikaProgramme();
    ~DorvikaProgramme();
    DorvikaProgramme(const DorvikaProgramme&) = delete;
    DorvikaProgramme& operator=(const DorvikaProgramme&) = delete;

    app::TMain& mainWindow() const { return *m_main; }
    /// Null when the start-up check failed and the programme is ending.
    TDM* dataModule() const { return m_dm.get(); }
    reports::TRM* reportModule() const { return m_rm.get(); }

private:
    friend std::unique_ptr<DorvikaProgramme> startDorvika(const QString& programDir);
    std::unique_ptr<app::TMain> m_main;
    std::unique_ptr<app::SingleInstance> m_instance;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<reports::TRM> m_rm;
};

/// Builds the programme in an application that exists and shows its main window; the message loop
/// is the caller's. `programDir` is the executable's folder unless given. Null when another copy
/// already runs on the same Data folder (it was brought to the front).
std::unique_ptr<DorvikaProgramme> startDorvika(const QString& programDir = {});

/// The main block: the application, startDorvika, the message loop.
int runDorvika(int argc, char** argv);

} // namespace dorvika
