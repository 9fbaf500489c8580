#pragma once

#include "report/Model.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

namespace report {

class PageStore;

/// One drawn thing of a prepared page, in millimetres from the page's top left corner.
/// Device independent: painters and exporters only read it.
struct PageItem
{
    enum class Kind { Text, Rect, Ellipse, Line, Image };
    Kind kind = Kind::Text;
    QRectF rect;

    // Text: already broken into lines, so every device wraps the same way.
    QString text;
    QStringList lines;
    FontSpec font;
    QColor color = QColor(Qt::black);
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    int rotation = 0;

    FrameSpec frame; ///< sides for text and images; the outline pen for shapes and lines
    QColor fill;
    QColor gradientEnd;
    bool rounded = false;

    QByteArray image; ///< encoded picture (PNG/JPEG ...)
    PictureFit fit = PictureFit::KeepAspect;

    QPointF p1, p2; ///< Line ends

    QString objectName;
    QString bandName;
};

/// Where a band instance landed; tests and the text exports read these.
struct PlacedBand
{
    QString bandName;
    BandKind kind = BandKind::MasterData;
    QRectF rect;
    int firstItem = 0; ///< index into PreparedPage::items
    int itemCount = 0;
};

struct PreparedPage
{
    QSizeF size; ///< mm
    QList<PageItem> items;
    QList<PlacedBand> bands;

    /// Text items' texts in drawing order.
    QStringList texts() const;
    /// Texts of the items of the placed band instances with this band name, instance by instance.
    QList<QStringList> bandTexts(const QString& bandName) const;
};

struct OutlineEntry
{
    QString text;
    int level = 0;
    int page = 0; ///< 0-based
    double y = 0; ///< mm
};

/// The outcome of a prepare: pages to paint or export, the outline and the warnings
/// (unknown fields and datasets, clipped bands).
struct PreparedReport
{
    QString title;
    QList<PreparedPage> pages; ///< empty when the pages went to a sink or to the store
    int pageCount = 0;
    /// The pages of a long report, kept out of memory (see PageStore); shared by copies.
    std::shared_ptr<PageStore> store;

    /// The pages kept, in the list or in the store: read pages through these.
    int countPages() const;
    /// Valid until the next call (a stored page is read back into a small cache).
    const PreparedPage& pageAt(int index) const;
    QSizeF pageSizeAt(int index) const;
    QList<OutlineEntry> outline;
    QStringList warnings;

    /// Every text of every page, page by page.
    QList<QStringList> pageTexts() const;
    /// Index of the first page holding @p text (case-insensitive substring), from @p fromPage; -1 if none.
    int findText(const QString& text, int fromPage = 0) const;
};

} // namespace report
