#pragma once

#include "report/PagePainter.h"
#include "report/PageModel.h"

#include <QPainter>

class QPagedPaintDevice;

namespace report {

/// Paints prepared pages one after the other onto a paged device (a PDF writer, a printer),
/// each page in its own size and orientation, as they arrive: nothing is kept between pages,
/// so a report can be laid out and painted page by page in flat memory.
class PageStream final
{
public:
    /// @p failureText is the Turkish message thrown when the device refuses to be painted on.
    PageStream(QPagedPaintDevice& device, const QString& failureText);
    ~PageStream();
    PageStream(const PageStream&) = delete;
    PageStream& operator=(const PageStream&) = delete;

    void add(const PreparedPage& page);
    /// Ends painting (a stream without pages paints one empty page).
    void finish();
    int pageCount() const { return m_pages; }

private:
    void begin();

    QPagedPaintDevice& m_device;
    QString m_failureText;
    QPainter m_painter;
    PagePainter m_pagePainter;
    int m_pages = 0;
};

/// Sets the device to the page's paper size and orientation, without margins.
void setPageLayoutOf(QPagedPaintDevice& device, const PreparedPage& page);

} // namespace report
