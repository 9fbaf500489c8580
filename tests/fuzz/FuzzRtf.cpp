// libFuzzer entry for the RTF reader: any bytes must read without a crash, a hang or a leak.
//   fuzz_rtf -max_len=4096 tests/fuzz/corpus/rtf
#include "office/RtfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const office::RtfDocument doc = office::readRtf(bytes);
    (void)doc.toHtml();
    (void)doc.plainText();
    return 0;
}
