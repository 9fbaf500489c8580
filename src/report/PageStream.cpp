/*
 * Streams prepared pages onto a paged device. Each add sets the device's layout for that page,
 * then opens the painter on the first page or starts a new one, and paints the page. finish closes
 * the painter.
 */
#include "report/PageStream.h"

#include "core/Error.h"
#include "report/HeapTuning.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

namespace report {

void setPageLayoutOf(QPagedPaintDevice& device, const PreparedPage& page)
{
    const QSizeF s = page.size;
    // A 297 × 210 mm page counts as landscape and is set as a 210 × 297 page turned sideways.
    const bool landscape = s.width() > s.height();
    // Portrait size plus orientation keeps standard paper names.
    device.setPageLayout(QPageLayout(QPageSize(landscape ? s.transposed() : s, QPageSize::Millimeter, QString(),
                                               QPageSize::FuzzyMatch),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

PageStream::PageStream(QPagedPaintDevice& device, const QString& failureText)
    : m_device(device), m_failureText(failureText)
{
}

PageStream::~PageStream()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PageStream::begin()
{
    keepLargeBuffersInHeap();
    if (!m_painter.begin(&m_device))
        throw core::Error(m_failureText);
}

void PageStream::add(const PreparedPage& page)
{
    setPageLayoutOf(m_device, page);
    // The layout is set before begin or newPage so that the page being opened takes it.
    if (m_pages == 0)
        begin();
    else
        m_device.newPage();
    m_pagePainter.paint(m_painter, page, m_device.logicalDpiX() / 25.4);
    ++m_pages;
}

void PageStream::finish()
{
    if (!m_painter.isActive() && m_pages == 0)
        begin();
    if (m_painter.isActive())
        m_painter.end();
}

} // namespace report
