#pragma once

#include <QString>

#include <functional>
#include <utility>

class QWidget;

/// Marks a module's entry function: found by its plain name, exported from the module.
#define SUITE_MODULE_ENTRY extern "C" Q_DECL_EXPORT

namespace app::modules {

/// A part of a programme built as a library of its own because it needs heavy libraries the start does not
/// (the reading windows: image operations, camera and sound). The programme loads it the first time it is
/// used, so the start loads none of those libraries. The module holds only the code the programme lacks
/// (suite_module): the rest, the running programme's objects (the data module, the test hooks) included, it
/// finds in the executable, which exports its symbols.
struct FeatureModule
{
    const char* file;  ///< file name in the module folder without the platform's suffix (".so")
    const char* title; ///< what the user calls that part, in Turkish
};

/// The folder the modules are looked up in: the executable's folder (the build's bin folder and the installed
/// programme folder alike) unless a test has set another.
QString moduleFolder();
/// Test hook: modules are looked up in `folder` from now on; empty: the executable's folder again.
void setModuleFolder(const QString& folder);

/// The entry function `entry` of `module`, loaded on first use; the module stays loaded to the end of the run.
/// Null when the module file is missing, does not load or lacks the entry: the user is told in Turkish over
/// `parent`.
void* resolveEntry(const FeatureModule& module, const char* entry, QWidget* parent);

/// As resolveEntry, from any thread and without a message: null, with what the user is to be told in
/// `failure` (when given).
void* resolveEntryQuietly(const FeatureModule& module, const char* entry, QString* failure);

/// True when `module` is loaded in this process.
bool isLoaded(const FeatureModule& module);

namespace detail {
inline QWidget* widgetOrNull(QWidget* widget) { return widget; }
template <class T>
QWidget* widgetOrNull(const T&)
{
    return nullptr;
}
template <class... Args>
QWidget* firstWidget(const Args&... args)
{
    QWidget* found = nullptr;
    ((found = found ? found : widgetOrNull(args)), ...);
    return found;
}
} // namespace detail

/// A call of entry `entry` (signature `R(Args...)`) of `module`, which is loaded at the first call. When the
/// module cannot be loaded the call returns `R()` after the message (shown over the first QWidget* argument).
template <class R, class... Args>
std::function<R(Args...)> lazyEntry(FeatureModule module, const char* entry)
{
    return [module, entry](Args... args) -> R {
        void* found = resolveEntry(module, entry, detail::firstWidget(args...));
        if (!found)
            return R();
        return reinterpret_cast<R (*)(Args...)>(found)(std::forward<Args>(args)...);
    };
}

} // namespace app::modules
