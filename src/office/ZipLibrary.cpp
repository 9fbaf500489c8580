/*
 * Loads libzip at run time with dlopen and resolves the functions the office code calls into one
 * ZipLibrary table. The load runs once per process under std::call_once, and its result, either
 * the table or a failure text, is kept for the rest of the run. Every later call therefore returns
 * the same table or throws the same error. isZipLibraryLoaded only asks whether the library is
 * already mapped, without loading it.
 */
#include "office/ZipLibrary.h"

#include "core/Error.h"

#include <dlfcn.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace office {

namespace {

struct Loaded
{
    ZipLibrary functions{};
    QString failure; ///< empty when every function was found
};

template <class F>
bool resolve(void* handle, const char* name, F& function)
{
    // dlsym returns void*, which is converted to the exact pointer type of the ZipLibrary member;
    // a null result means the symbol is absent.
    function = reinterpret_cast<F>(::dlsym(handle, name));
    return function != nullptr;
}

Loaded load()
{
    Loaded loaded;
    const char* soname = SUITE_LIBZIP_SONAME;
    // RTLD_NOW resolves every symbol at once, so an incomplete library fails here rather than
    // during a later call. RTLD_LOCAL keeps libzip's symbols from being used to resolve other
    // libraries.
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loaded.failure = u"Sıkıştırılmış dosyaları okuyan kitaplık (%1) yüklenemedi: %2. Lütfen programı yeniden "
                         u"kurunuz."_s.arg(QString::fromLatin1(soname), QString::fromLocal8Bit(::dlerror()));
        return loaded;
    }
    ZipLibrary& z = loaded.functions;
    const char* missing = nullptr;
    // After the first missing name no further lookups are done, so the failure text names the
    // first missing function in this list's order.
    const auto need = [&](const char* name, auto& function) {
        if (!missing && !resolve(handle, name, function))
            missing = name;
    };
    need("zip_open", z.open);
    need("zip_discard", z.discard);
    need("zip_strerror", z.strerror);
    need("zip_error_init_with_code", z.error_init_with_code);
    need("zip_error_strerror", z.error_strerror);
    need("zip_error_fini", z.error_fini);
    need("zip_get_num_entries", z.get_num_entries);
    need("zip_get_name", z.get_name);
    need("zip_stat_init", z.stat_init);
    need("zip_stat_index", z.stat_index);
    need("zip_file_get_external_attributes", z.file_get_external_attributes);
    need("zip_fopen_index", z.fopen_index);
    need("zip_fread", z.fread);
    need("zip_file_strerror", z.file_strerror);
    need("zip_fclose", z.fclose);
    if (missing)
        loaded.failure = u"Sıkıştırılmış dosyaları okuyan kitaplıkta (%1) “%2” işlevi yok. Lütfen programı "
                         u"yeniden kurunuz."_s.arg(QString::fromLatin1(soname), QString::fromLatin1(missing));
    return loaded;
}

std::once_flag g_once;
const Loaded* g_loaded = nullptr;

} // namespace

const ZipLibrary& zipLibrary()
{
    // The Loaded object is never deleted and the handle never closed, so the returned function
    // pointers stay valid until the process ends.
    std::call_once(g_once, [] { g_loaded = new Loaded(load()); });
    if (!g_loaded->failure.isEmpty())
        throw core::Error(g_loaded->failure);
    return g_loaded->functions;
}

bool isZipLibraryLoaded()
{
    void* handle = ::dlopen(SUITE_LIBZIP_SONAME, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle); // drops the reference the question took
    return handle != nullptr;
}

} // namespace office
