#pragma once

#include <zip.h>

namespace office {

/// The zip library's functions this library calls, loaded on first use: only reading a workbook or
/// extracting an archive needs them (with the compression and encryption libraries they bring), so a
/// programme's start loads none of them.
struct ZipLibrary
{
    decltype(&::zip_open) open;
    decltype(&::zip_discard) discard;
    decltype(&::zip_strerror) strerror;
    decltype(&::zip_error_init_with_code) error_init_with_code;
    decltype(&::zip_error_strerror) error_strerror;
    decltype(&::zip_error_fini) error_fini;
    decltype(&::zip_get_num_entries) get_num_entries;
    decltype(&::zip_get_name) get_name;
    decltype(&::zip_stat_init) stat_init;
    decltype(&::zip_stat_index) stat_index;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes;
    decltype(&::zip_fopen_index) fopen_index;
    decltype(&::zip_fread) fread;
    decltype(&::zip_file_strerror) file_strerror;
    decltype(&::zip_fclose) fclose;
};

/// The zip library, loaded at the first call and kept to the end of the run. Throws core::Error with a Turkish
/// text when it is not installed or lacks a function.
const ZipLibrary& zipLibrary();

/// True when the zip library is loaded in this process.
bool isZipLibraryLoaded();

} // namespace office
