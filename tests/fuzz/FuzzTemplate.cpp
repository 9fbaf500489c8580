// The template reader: anything it accepts is written and read back to the same bytes.
#include "FuzzSupport.h"

#include "core/Error.h"
#include "report/Model.h"
#include "report/TemplateXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    report::Report first;
    try {
        first = report::readTemplate(fuzz::bytes(data, size));
    } catch (const core::Error&) {
        return 0;
    }
    // The first save, not the fuzz input, is the reference: the check is that save, load, save is
    // stable, so input bytes the reader accepts need not be reproduced exactly.
    const QByteArray saved = report::writeTemplate(first);
    report::Report second;
    try {
        second = report::readTemplate(saved);
    } catch (const core::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        fuzz::broken("a saved template does not load");
    }
    if (report::writeTemplate(second) != saved)
        fuzz::broken("save, load, save gave other bytes");
    return 0;
}
