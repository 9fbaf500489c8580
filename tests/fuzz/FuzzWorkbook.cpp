// The workbook reader that picks the format by the first bytes.
#include "FuzzSupport.h"

#include "core/Error.h"
#include "office/WorkbookReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    office::ReadLimits limits;
    limits.maxCells = 200000;
    try {
        const office::Workbook wb = office::readWorkbook(fuzz::asFile(fuzz::bytes(data, size)), limits);
        if (wb.sheetCount() == 0)
            fuzz::broken("a workbook without a worksheet was returned");
    } catch (const core::Error&) {
    }
    return 0;
}
