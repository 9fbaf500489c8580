#pragma once

#include <QtGlobal>

namespace office {

/// Bounds a workbook must stay within to be read, so a crafted or damaged file cannot take
/// unbounded memory or time. The defaults are far beyond any class list.
struct ReadLimits
{
    qint64 maxFileSize = 50LL << 20;       // bytes of the file itself
    qint64 maxPartSize = 64LL << 20;       // uncompressed bytes of one part of an .xlsx
    qint64 maxTotalPartSize = 256LL << 20; // uncompressed bytes of all parts read
    int maxEntries = 10000;                // entries of an .xlsx archive
    qint64 maxCells = 1000000;             // cells with a value, all sheets together
};

} // namespace office
