// The two byte readers of the PDF writer on any bytes: the JPEG header scan (on all of the
// input) and the TrueType subset (the input cut into head, maxp, loca and glyf tables, the
// first two bytes giving the length of loca). Neither may crash, hang or read out of bounds.
#include "FuzzSupport.h"

#include "report/FontSubset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    int w = 0, h = 0;
    const int components = report::jpegComponents(input, &w, &h);
    if (components != 0 && components != 1 && components != 3)
        fuzz::broken("a JPEG with neither one nor three components");
    if (components && (w <= 0 || h <= 0))
        fuzz::broken("a JPEG without a size");

    if (input.size() < 2)
        return 0;
    const qsizetype locaLength = qsizetype(quint8(input[0])) << 8 | quint8(input[1]);
    qsizetype at = 2;
    report::FontTables tables;
    for (const auto& [tag, length] : {std::pair<const char*, qsizetype>{"head", 54}, {"maxp", 6}, {"loca", locaLength}}) {
        tables.insert(tag, input.mid(at, length));
        at += length;
    }
    tables.insert("glyf", input.mid(at));
    QSet<quint32> glyphs;
    for (quint32 g = 0; g < 16; ++g)
        glyphs.insert(g * 7);
    const QByteArray font = report::subsetTrueType(tables, glyphs);
    if (!font.isEmpty() && font.size() % 4 != 0)
        fuzz::broken("a font file whose tables are not padded");
    return 0;
}
