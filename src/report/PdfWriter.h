#pragma once

#include "report/PageModel.h"

#include <memory>

class QIODevice;

namespace report {

/// Writes prepared pages straight into a PDF, each page as it comes: texts in the suite's
/// fonts (embedded with only the glyphs used, and searchable), JPEG pictures as they are
/// stored, other pictures losslessly, lines, shapes and gradients. It draws what PagePainter
/// draws, at the same places, without a paint engine in between: of a written page nothing is
/// kept but its object number, the glyphs its texts used and the last few pictures (the
/// school logo on every page is stored once).
class PdfWriter final
{
public:
    /// @p out must be open for writing; the file header is written at once.
    PdfWriter(QIODevice& out, const QString& title, const QString& creator);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    void addPage(const PreparedPage& page);
    /// Writes the fonts, the page tree and the index; a document without pages gets one empty
    /// A4 page. False when the device refused a write somewhere.
    bool finish();
    int pageCount() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace report
