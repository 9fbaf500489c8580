#pragma once

#include "report/PageModel.h"

#include <QSet>
#include <QWidget>

namespace report::ui {

/// The pages of a prepared report one under the other, painted at the current zoom.
/// Lives inside a QScrollArea; knows where each page sits so the preview can scroll to it.
class PageView final : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget* parent = nullptr);

    void setReport(const PreparedReport* report);
    void setZoom(double zoom); ///< 1.0 = real size on a 96 dpi screen
    double zoom() const { return m_zoom; }
    /// Top of a page in widget pixels.
    int pageTop(int page) const;
    /// The page shown at this widget y.
    int pageAt(int y) const;
    /// Marks the items found by the search (page, item index).
    void setHighlight(int page, const QSet<int>& items);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pixelsPerMm() const;
    void relayout();

    const PreparedReport* m_report = nullptr;
    double m_zoom = 1.0;
    QList<int> m_tops;
    int m_highlightPage = -1;
    QSet<int> m_highlight;
};

} // namespace report::ui
