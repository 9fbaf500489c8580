#include "app/modules/FeatureModule.h"

#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <map>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace app::modules {

namespace {

QString modulePath(const FeatureModule& module)
{
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".dll");
#else
    const QString suffix = QStringLiteral(".so");
#endif
    return QDir(moduleFolder()).filePath(QString::fromUtf8(module.file) + suffix);
}

/// Loaded modules by path; never unloaded (their windows and objects may live to the end: a QLibrary's
/// destruction at exit leaves its library loaded).
std::map<QString, std::unique_ptr<QLibrary>>& loadedModules()
{
    static std::map<QString, std::unique_ptr<QLibrary>> modules;
    return modules;
}

/// The loader's own reason is given only for a file that is there but does not load (a library it needs is
/// missing, or the file is damaged): for a missing file it names other paths it tried and only confuses.
QString missingText(const FeatureModule& module, const QString& path, const QString& reason)
{
    const bool exists = QFileInfo::exists(path);
    QString text = QStringLiteral("%1 bölümü açılamadı: programın klasöründeki \"%2\" dosyası %3.\n"
                                  "Lütfen programı yeniden kurunuz.")
                       .arg(QString::fromUtf8(module.title), QDir::toNativeSeparators(path),
                            exists ? QStringLiteral("yüklenemedi") : QStringLiteral("bulunamadı"));
    if (exists)
        text += u"\n\n"_s + reason;
    return text;
}

/// Modules may be loaded from a worker thread (the catalogue server's reads) while the main thread loads
/// another.
std::mutex& loadingMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString& moduleFolderSet()
{
    static QString folder;
    return folder;
}

} // namespace

QString moduleFolder()
{
    return moduleFolderSet().isEmpty() ? QCoreApplication::applicationDirPath() : moduleFolderSet();
}

void setModuleFolder(const QString& folder)
{
    moduleFolderSet() = folder;
}

void* resolveEntryQuietly(const FeatureModule& module, const char* entry, QString* failure)
{
    const QString path = modulePath(module);
    const std::lock_guard lock(loadingMutex());
    auto loaded = loadedModules().find(path);
    if (loaded == loadedModules().end()) {
        auto candidate = std::make_unique<QLibrary>(path);
        // Global: a second module finds the objects the first one brought, as the programme does.
        candidate->setLoadHints(QLibrary::ExportExternalSymbolsHint | QLibrary::ResolveAllSymbolsHint);
        if (!candidate->load()) {
            if (failure)
                *failure = missingText(module, path, candidate->errorString());
            return nullptr;
        }
        loaded = loadedModules().emplace(path, std::move(candidate)).first;
    }
    QLibrary* library = loaded->second.get();
    QFunctionPointer found = library->resolve(entry);
    if (!found && failure)
        *failure = missingText(module, path, library->errorString());
    return reinterpret_cast<void*>(found);
}

void* resolveEntry(const FeatureModule& module, const char* entry, QWidget* parent)
{
    QString failure;
    void* found = resolveEntryQuietly(module, entry, &failure);
    if (!found)
        platform::MessageBox::critical(parent, failure);
    return found;
}

bool isLoaded(const FeatureModule& module)
{
    const std::lock_guard lock(loadingMutex());
    return loadedModules().count(modulePath(module)) > 0;
}

} // namespace app::modules
