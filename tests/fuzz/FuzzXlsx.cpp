// The .xlsx reader (zip archive, then XML parts) on any bytes.
#include "FuzzSupport.h"

#include "core/Error.h"
#include "office/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    office::ReadLimits limits;
    limits.maxCells = 200000;
    try {
        office::XlsxReader::read(fuzz::asFile(fuzz::bytes(data, size)), limits);
    } catch (const core::Error&) {
    }
    return 0;
}
