// A programme's executable: it starts reading the system's font configuration (fontconfig's XML files, the
// largest single cost of the first text a window shows) on a thread of its own, and meanwhile loads the
// programme, the shared library `<executable>_programme.so` beside it with Qt and everything else, and runs
// that library's main. So the loading of the programme's libraries and the reading of the font configuration
// go on side by side.

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <dlfcn.h>
#include <limits.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::mutex g_fontConfigurationMutex;
std::thread g_fontConfiguration;

/// The programme library beside this executable: its own path with "_programme.so" added.
std::string programmeLibrary()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    return std::string(path, size_t(length)) + "_programme.so";
}

} // namespace

/// Returns once the font configuration has been read. The programme's start-up (app::StartupWarmup) calls it,
/// found by name, instead of reading the configuration a second time.
extern "C" __attribute__((visibility("default"))) void suite_wait_for_font_configuration()
{
    const std::lock_guard lock(g_fontConfigurationMutex);
    if (g_fontConfiguration.joinable())
        g_fontConfiguration.join();
}

int main(int argc, char** argv)
{
    g_fontConfiguration = std::thread([] { FcInit(); });
    const std::string library = programmeLibrary();
    // Bound as an executable linked to the same libraries would be: libraries built for immediate binding
    // (Qt's) are bound now anyway, the others on first call. RTLD_NOW would bind every call of every one of
    // them before the programme starts, a tenth of the loading time.
    void* programme = ::dlopen(library.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    using Main = int (*)(int, char**);
    const auto run = programme ? reinterpret_cast<Main>(::dlsym(programme, "main")) : nullptr;
    if (!run) {
        std::fprintf(stderr, "Program dosyası yüklenemedi (%s): %s. Lütfen programı yeniden kurunuz.\n",
                     library.c_str(), ::dlerror());
        suite_wait_for_font_configuration();
        return 127;
    }
    const int status = run(argc, argv);
    suite_wait_for_font_configuration();
    return status;
}
