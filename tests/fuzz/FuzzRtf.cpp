// The RTF reader of the catalogue's book texts: any bytes read without a crash, a hang or a leak.
#include "FuzzSupport.h"

#include "office/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const office::RtfDocument doc = office::readRtf(fuzz::bytes(data, size));
    (void)doc.toHtml();
    (void)doc.plainText();
    return 0;
}
