/*
 * Draws every page of a PreparedReport down one column, centred horizontally, on a grey
 * background, with a 3 px shadow behind each page. relayout() turns page sizes and zoom into
 * m_tops, the pixel top of each page, and fixes the widget size to match. The scroll area and the
 * preview use pageTop() and pageAt() for navigation. paintEvent() reads the same page sizes again,
 * paints only the pages that meet the dirty rectangle through PagePainter, and passes the search
 * highlight only to the highlighted page. Any call that changes the report or the zoom must go
 * through relayout() so that m_tops and the painted layout agree.
 */
#include "report/ui/PageView.h"

#include "report/PagePainter.h"

#include <QPaintEvent>
#include <QPainter>

namespace report::ui {

namespace {
// Also used as the top margin above the first page and as the side margin in the width
// calculation.
constexpr int kGap = 12; // px between pages
}

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole dirty rectangle itself, so Qt does not need to clear the
    // background first.
    setAutoFillBackground(false);
}

// The view keeps only the pointer, and the caller must keep the report alive. Clearing the
// highlight matters because its item indices belong to the old report's pages.
void PageView::setReport(const PreparedReport* report)
{
    m_report = report;
    m_highlight.clear();
    m_highlightPage = -1;
    relayout();
}

void PageView::setZoom(double zoom)
{
    // Clamping to 0.25–4 means fit calculations for very small or very large windows still give a
    // usable zoom.
    m_zoom = qBound(0.25, zoom, 4.0);
    relayout();
}

double PageView::pixelsPerMm() const
{
    // Converts mm to pixels at 96 dpi. For example, zoom 1.0 gives about 3.78 px/mm, so a 210 mm
    // wide A4 page is about 793 px wide.
    return m_zoom * 96.0 / 25.4;
}

// Pages can differ in size, so each top is the running sum of the heights above it, each followed
// by one gap.
void PageView::relayout()
{
    m_tops.clear();
    int y = kGap;
    int width = 0;
    if (m_report)
        for (int i = 0; i < m_report->countPages(); ++i) {
            const QSizeF size = m_report->pageSizeAt(i);
            m_tops.append(y);
            // For example, a 297 mm page at zoom 1.0 adds 1122 + 12 px, so the second page starts
            // at 12 + 1134 = 1146.
            y += int(size.height() * pixelsPerMm()) + kGap;
            width = qMax(width, int(size.width() * pixelsPerMm()) + 2 * kGap);
        }
    // The fixed size is what the QScrollArea scrolls over. The 100 px minimum keeps an empty or
    // missing report from collapsing the widget.
    setFixedSize(qMax(width, 100), qMax(y, 100));
    update();
}

int PageView::pageTop(int page) const
{
    // Out-of-range pages give 0 instead of failing, which also covers an empty report.
    return page >= 0 && page < m_tops.size() ? m_tops[page] : 0;
}

// Returns the last page whose top, moved up by one gap, is at or above y. A y above the first
// page, and an empty layout, both give page 0.
int PageView::pageAt(int y) const
{
    int found = 0;
    for (int i = 0; i < m_tops.size(); ++i)
        if (m_tops[i] - kGap <= y)
            found = i;
    return found;
}

void PageView::setHighlight(int page, const QSet<int>& items)
{
    m_highlightPage = page;
    m_highlight = items;
    update();
}

QSize PageView::sizeHint() const
{
    // The size is already fixed by relayout(), so the hint simply reports it.
    return size();
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    if (!m_report)
        return;
    PagePainter pagePainter;
    // Only the pages in sight are read: a stored report brings back just those.
    for (int i = 0; i < m_report->countPages() && i < m_tops.size(); ++i) {
        const QSizeF size = m_report->pageSizeAt(i);
        // Each page is centred in the widget's current width, which can be wider than the widest
        // page.
        const QRect r((width() - int(size.width() * pixelsPerMm())) / 2, m_tops[i], int(size.width() * pixelsPerMm()),
                      int(size.height() * pixelsPerMm()));
        // Only the pages that meet the dirty rectangle are fetched through pageAt and painted.
        if (!r.intersects(event->rect()))
            continue;
        const PreparedPage& page = m_report->pageAt(i);
        // The shadow is drawn first, 3 px down and right, so the white page covers all of it
        // except a thin lower-right edge.
        painter.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(r, Qt::white);
        painter.save();
        painter.translate(r.topLeft());
        // The painter is moved to the page origin and clipped to the page, so items that run past
        // the paper are cut off at its edge.
        painter.setClipRect(QRect(QPoint(0, 0), r.size()));
        // Only the page that holds the search hit gets the item set; every other page gets an
        // empty set.
        pagePainter.paint(painter, page, pixelsPerMm(), i == m_highlightPage ? m_highlight : QSet<int>());
        painter.restore();
    }
}

} // namespace report::ui
