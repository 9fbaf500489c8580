// The .xls reader (compound file, then BIFF records) on any bytes.
#include "FuzzSupport.h"

#include "core/Error.h"
#include "office/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    office::ReadLimits limits;
    limits.maxCells = 200000;
    try {
        office::XlsReader::read(fuzz::asFile(fuzz::bytes(data, size)), limits);
    } catch (const core::Error&) {
    }
    return 0;
}
