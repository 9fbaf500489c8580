#pragma once

// Shared by the harnesses: each defines LLVMFuzzerTestOneInput, run by libFuzzer when built
// with clang and SUITE_FUZZ, and by ReplayMain.cpp over the stored inputs in every build.

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

/// The readers take a path: the input goes to one temporary file, rewritten for each input.
inline QString asFile(const QByteArray& content)
{
    static QTemporaryFile* file = [] {
        auto* f = new QTemporaryFile;
        if (!f->open())
            std::abort();
        return f;
    }();
    file->resize(0);
    file->seek(0);
    file->write(content);
    file->flush();
    return file->fileName();
}

/// A broken promise of the code under test: stops the run so the input is kept.
[[noreturn]] inline void broken(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

} // namespace fuzz
