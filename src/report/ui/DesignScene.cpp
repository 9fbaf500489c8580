/*
 * Draws the first page of a template in a graphics scene whose units are millimetres, and turns
 * mouse edits into signals. rebuild throws away every item and lays the bands top to bottom inside
 * the margins. Each band is a caption strip above its body, and its objects are placed from the
 * body's top-left corner. ObjectItem paints through PagePainter so the design matches the print,
 * and on release asks the scene to report the snapped geometry of every edited object. BandItem
 * reports a snapped new height after its lower edge is dragged. The scene never changes the
 * report; it only emits geometryEdited and bandHeightEdited.
 */
#include "report/ui/DesignScene.h"

#include "report/PagePainter.h"
#include "report/TextMetrics.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace report::ui {

namespace {

// Divides by the grid, rounds to the nearest whole number (halves away from zero) and multiplies
// back. For a grid of 2, 5 gives 6 and 4.9 gives 4.
double snap(double v)
{
    return std::round(v / DesignScene::kGrid) * DesignScene::kGrid;
}

// A square of this side at an object's bottom-right corner starts a resize instead of a move, and
// is filled blue while the object is selected.
constexpr double kCorner = 1.6; // mm: the resize grip

} // namespace

DesignScene::DesignScene(QObject* parent) : QGraphicsScene(parent) {}

// Rebuilds every item from the report and reselects those whose names are in @p selected.
// m_bandRects is refilled so that bandAt and bandRect answer for the new layout.
void DesignScene::rebuild(const Report& report, const QStringList& selected)
{
    clear();
    m_bandRects.clear();
    // Only the first page is shown, so report.pages must not be empty.
    const Page& page = report.pages[0];
    const QSizeF size = page.size();
    auto* paper = addRect(QRectF(QPointF(0, 0), size), QPen(Qt::darkGray, 0), QBrush(Qt::white));
    paper->setZValue(-10);
    const double left = page.margins.left();
    const double width = size.width() - page.margins.left() - page.margins.right();
    double y = page.margins.top();
    for (const Band* b : report.allBands()) {
        // Each band takes kCaption above its body and leaves a 1 mm gap after it. With a top
        // margin of 10, caption c and height h, the body runs from 10+c to 10+c+h, and the next
        // caption starts at 10+c+h+1.
        const QRectF body(left, y + kCaption, width, b->height);
        auto* item = new BandItem(*b, body);
        addItem(item);
        item->setSelected(selected.contains(b->name));
        m_bandRects.insert(b->name, body);
        for (const ReportObject& o : b->objects) {
            auto* obj = new ObjectItem(o, report, body.topLeft());
            addItem(obj);
            obj->setSelected(selected.contains(o.name));
        }
        y = body.bottom() + 1;
    }
    for (const ReportObject& o : page.objects) { // page objects sit on the content area
        auto* obj = new ObjectItem(o, report, QPointF(left, page.margins.top()));
        // Z -1 puts page objects under the band items (0) and band objects (1), but above the
        // paper (-10).
        obj->setZValue(-1);
        addItem(obj);
        obj->setSelected(selected.contains(o.name));
    }
    // The scene rect adds 5 mm around the paper. It grows downward when the bands run past the
    // page height, so every band can be scrolled to.
    setSceneRect(QRectF(-5, -5, size.width() + 10, qMax(size.height(), y) + 10));
}

// Collects the names of selected object items, in selectedItems order; band items are skipped.
QStringList DesignScene::selectedObjects() const
{
    QStringList out;
    for (QGraphicsItem* it : selectedItems())
        if (auto* o = dynamic_cast<ObjectItem*>(it))
            out.append(o->name());
    return out;
}

// Returns a single name even when several bands are selected, and an empty string when none is.
QString DesignScene::selectedBand() const
{
    for (QGraphicsItem* it : selectedItems())
        if (auto* b = dynamic_cast<BandItem*>(it))
            return b->name();
    return {};
}

// Tests each body widened upward by the caption, so a point on a caption counts as that band.
QString DesignScene::bandAt(const QPointF& scenePos) const
{
    for (auto it = m_bandRects.cbegin(); it != m_bandRects.cend(); ++it)
        if (it->adjusted(0, -kCaption, 0, 0).contains(scenePos))
            return it.key();
    return {};
}

// Gives the body rectangle without its caption; an unknown name gives an empty QRectF.
QRectF DesignScene::bandRect(const QString& bandName) const
{
    return m_bandRects.value(bandName);
}

// A name that matches both an object and a band selects both.
void DesignScene::selectNames(const QStringList& names)
{
    clearSelection();
    for (QGraphicsItem* it : items()) {
        if (auto* o = dynamic_cast<ObjectItem*>(it); o && names.contains(o->name()))
            o->setSelected(true);
        if (auto* b = dynamic_cast<BandItem*>(it); b && names.contains(b->name()))
            b->setSelected(true);
    }
}

// Gathers every object item flagged by isEdited, keyed by name, into one signal. Nothing is
// emitted when none is edited.
void DesignScene::reportItemEdits()
{
    QHash<QString, QRectF> edits;
    for (QGraphicsItem* it : items())
        if (auto* o = dynamic_cast<ObjectItem*>(it); o && o->isEdited())
            edits.insert(o->name(), o->editedGeometry());
    if (!edits.isEmpty())
        emit geometryEdited(edits);
}

// The rect starts at the item's own origin, and pos carries the band origin plus the object's
// offset. editedGeometry subtracts m_bandOrigin to get band-relative coordinates back.
ObjectItem::ObjectItem(const ReportObject& object, const Report& report, const QPointF& bandOrigin)
    : m_object(object), m_bandOrigin(bandOrigin)
{
    setRect(QRectF(QPointF(0, 0), object.geometry.size()));
    setPos(bandOrigin + object.geometry.topLeft());
    setFlags(ItemIsSelectable | ItemIsMovable);
    setPen(Qt::NoPen); // outline drawn in paint(); a pen would widen the hit area past the rect
    setAcceptHoverEvents(true);
    setZValue(1);
    // An id missing from resources yields an empty byte array and so a null image, which makes
    // paint draw the placeholder.
    if (object.kind == ObjectKind::Picture && !object.imageId.isEmpty())
        m_image = QImage::fromData(report.resources.value(object.imageId).data);
}

// Position and size are snapped. Width is at least one grid step, and so is height except for
// lines, which may be flat. With a grid of 1, pos (25.3, 7.6) on band origin (10, 5) gives x 15, y
// 3.
QRectF ObjectItem::editedGeometry() const
{
    const QPointF p = pos() - m_bandOrigin;
    return QRectF(snap(p.x()), snap(p.y()), qMax(DesignScene::kGrid, snap(rect().width())), qMax(m_object.kind == ObjectKind::Line ? 0.0 : DesignScene::kGrid, snap(rect().height())));
}

// Works in local coordinates. For a 20×10 rect and a 1.6 grip, a point is in the grip when x >
// 18.4 and y > 8.4.
bool ObjectItem::inResizeCorner(const QPointF& local) const
{
    const QRectF r = rect();
    return local.x() > r.right() - kCorner && local.y() > r.bottom() - kCorner;
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(inResizeCorner(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
}

void ObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Only a left press inside the grip starts resizing. The base call still runs so that
    // selection and moving see the press.
    m_resizing = event->button() == Qt::LeftButton && inResizeCorner(event->pos());
    QGraphicsRectItem::mousePressEvent(event);
}

void ObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // While resizing, the rect follows the cursor and stays at least 1 wide and, except for lines,
    // 1 high. The base move is skipped so the item does not also move. Snapping waits for
    // editedGeometry.
    if (m_resizing) {
        prepareGeometryChange();
        setRect(QRectF(0, 0, qMax(1.0, event->pos().x()), qMax(m_object.kind == ObjectKind::Line ? 0.0 : 1.0, event->pos().y())));
        return;
    }
    QGraphicsRectItem::mouseMoveEvent(event);
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
    m_resizing = false;
    // One release reports every edited object at once, so dragging several selected items yields a
    // single geometryEdited.
    if (auto* s = dynamic_cast<DesignScene*>(scene()))
        s->reportItemEdits();
}

namespace {

/// A picture that comes from the data (a logo, a photo): a frame with a small landscape, and
/// the field's name below it when there is room. Scene units are mm, so the font is sized in mm.
void drawPicturePlaceholder(QPainter& painter, const QRectF& r, const QString& field)
{
    painter.save();
    painter.fillRect(r, QColor(0xf1, 0xf4, 0xf8));
    const double side = qMin(r.width(), r.height());
    // The inset is 12 % of the shorter side: a 30×20 frame has a 2.4 mm inset.
    const double inset = side * 0.12;
    // A caption needs a field name and a frame at least 12 mm wide and 8 mm high. When shown, it
    // takes 3.2 mm off the bottom of the art.
    const bool caption = !field.isEmpty() && r.height() >= 8 && r.width() >= 12;
    QRectF art = r.adjusted(inset, inset, -inset, -inset - (caption ? 3.2 : 0));
    painter.setPen(QPen(QColor(0x7a, 0x86, 0x99), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(art);
    // Sun and two hills.
    const double u = qMin(art.width(), art.height());
    painter.setBrush(QColor(0xf2, 0xb1, 0x34));
    painter.setPen(Qt::NoPen);
    // The sun's centre sits a quarter of the art's shorter side in from the top-right corner, with
    // a radius of a tenth of that side.
    painter.drawEllipse(QPointF(art.right() - u * 0.25, art.top() + u * 0.25), u * 0.1, u * 0.1);
    QPolygonF hills;
    hills << art.bottomLeft() << QPointF(art.left() + art.width() * 0.35, art.top() + art.height() * 0.45)
          << QPointF(art.left() + art.width() * 0.55, art.top() + art.height() * 0.7)
          << QPointF(art.left() + art.width() * 0.75, art.top() + art.height() * 0.5) << art.bottomRight();
    painter.setBrush(QColor(0x7f, 0xa8, 0x6a));
    painter.drawPolygon(hills);
    if (caption) {
        QFont f = painter.font();
        f.setPointSizeF(1.8); // about 2.4 scene units (mm) on the 96 dpi view
        painter.setFont(f);
        painter.setPen(QColor(0x44, 0x4c, 0x58));
        painter.drawText(QRectF(r.left(), art.bottom() + 0.4, r.width(), 2.8),
                         Qt::AlignCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(field, Qt::ElideMiddle, int(r.width())));
    }
    painter.restore();
}

} // namespace

void ObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Draw through the page painter so the design looks like the print.
    PreparedPage page;
    // Builds a one-item page the size of the object and hands it to PagePainter at scale 1.
    page.size = rect().size();
    PageItem item;
    item.rect = rect();
    item.frame = m_object.frame;
    item.fill = m_object.fill;
    switch (m_object.kind) {
    case ObjectKind::Memo:
        item.kind = PageItem::Kind::Text;
        // An empty memo shows its data field in brackets, so field Tutar shows [Tutar].
        item.text = m_object.text.isEmpty() ? QStringLiteral("[%1]").arg(m_object.dataField) : m_object.text;
        item.font = m_object.font;
        item.color = m_object.textColor;
        item.hAlign = m_object.hAlign;
        item.vAlign = m_object.vAlign;
        item.rotation = m_object.rotation;
        // Text wraps to the inner width, the width less padding on both sides: 40 mm becomes 39
        // mm. At 90 and 270 degrees the text runs along the height, so the height is used instead.
        item.lines = TextMetrics::wrap(item.text, item.font,
                                       (item.rotation == 90 || item.rotation == 270 ? rect().height() : rect().width())
                                           - 2 * TextMetrics::kPadding,
                                       m_object.wordWrap);
        break;
    case ObjectKind::Picture:
        item.kind = PageItem::Kind::Image;
        item.image = m_object.imageId.isEmpty() ? QByteArray() : QByteArray("x"); // painted below
        break;
    case ObjectKind::Line:
        item.kind = PageItem::Kind::Line;
        item.p1 = QPointF(0, 0);
        item.p2 = QPointF(rect().width(), rect().height());
        // A line with no frame side set gets all sides here, in the painted copy only; m_object
        // keeps its frame.
        if (!item.frame.any())
            item.frame.setAll(true);
        break;
    case ObjectKind::Shape:
        item.kind = m_object.shape == ShapeKind::Ellipse ? PageItem::Kind::Ellipse : PageItem::Kind::Rect;
        item.rounded = m_object.shape == ShapeKind::RoundRect;
        item.gradientEnd = m_object.gradientEnd;
        break;
    case ObjectKind::Chart:
        item.kind = PageItem::Kind::Rect;
        item.frame.setAll(true);
        break;
    }
    // Pictures stay out of the page and are drawn directly afterwards, either the decoded image or
    // the placeholder.
    if (item.kind != PageItem::Kind::Image)
        page.items.append(item);
    PagePainter().paint(*painter, page, 1.0);
    if (m_object.kind == ObjectKind::Picture) {
        if (!m_image.isNull())
            painter->drawImage(rect(), m_image);
        else
            drawPicturePlaceholder(*painter, rect(), m_object.dataField);
    }
    if (m_object.kind == ObjectKind::Chart) {
        const QRectF r = rect();
        // Draws five sample bars in the first series' colour. (i*3)%5 runs 0, 3, 1, 4, 2, so the
        // heights are 30 %, 66 %, 42 %, 78 % and 54 % of the frame; each bar is 10 % wide, and the
        // bars start 10 % in and are spaced 17 % apart.
        for (int i = 0; i < 5; ++i) {
            const double h = r.height() * (0.3 + 0.12 * ((i * 3) % 5));
            painter->fillRect(QRectF(r.left() + r.width() * (0.1 + i * 0.17), r.bottom() - h, r.width() * 0.1, h),
                              m_object.series.value(0).color);
        }
    }
    // The outline comes last so it lies over the content: solid blue when selected, dotted grey
    // otherwise. A width-0 pen is cosmetic, one pixel at any zoom.
    QPen outline(isSelected() ? QColor(0, 90, 220) : QColor(180, 180, 180), 0, isSelected() ? Qt::SolidLine : Qt::DotLine);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect());
    if (isSelected())
        painter->fillRect(QRectF(rect().right() - kCorner, rect().bottom() - kCorner, kCorner, kCorner), QColor(0, 90, 220));
}

// The item covers both the caption strip and the body. The caption text is the kind caption and
// name, then the dataset in parentheses and the condition in brackets when they are set.
BandItem::BandItem(const Band& band, const QRectF& body) : m_name(band.name), m_height(band.height)
{
    setAcceptHoverEvents(true);
    setRect(body.adjusted(0, -DesignScene::kCaption, 0, 0));
    setFlags(ItemIsSelectable);
    setPen(Qt::NoPen);
    setZValue(0);
    m_caption = bandKindCaption(band.kind) + QStringLiteral(": ") + band.name;
    if (!band.dataset.isEmpty())
        m_caption += QStringLiteral(" (") + band.dataset + u')';
    if (!band.condition.isEmpty())
        m_caption += QStringLiteral(" [") + band.condition + u']';
}

bool BandItem::onLowerEdge(const QPointF& pos) const
{
    // Anything within 0.8 mm of the bottom edge, in item coordinates, counts as the lower edge.
    return qAbs(pos.y() - rect().bottom()) <= 0.8;
}

void BandItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(onLowerEdge(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
}

void BandItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A left press on the lower edge starts a height drag.
    m_dragging = event->button() == Qt::LeftButton && onLowerEdge(event->pos());
    QGraphicsRectItem::mousePressEvent(event);
}

void BandItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_dragging) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    QRectF r = rect();
    // The bottom follows the cursor but never rises above the caption, so the body height never
    // goes below zero.
    r.setBottom(qMax(r.top() + DesignScene::kCaption, event->pos().y()));
    prepareGeometryChange();
    setRect(r);
}

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
    if (!m_dragging)
        return;
    m_dragging = false;
    // The new height is the rect less the caption, then snapped, and an unchanged height emits
    // nothing. With a grid of 1 and a 4 mm caption, a 15.6 rect gives 11.6, which snaps to 12.
    const double height = snap(rect().height() - DesignScene::kCaption);
    if (height != m_height)
        if (auto* s = dynamic_cast<DesignScene*>(scene()))
            emit s->bandHeightEdited(m_name, height);
}

void BandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = rect();
    const QRectF caption(r.left(), r.top(), r.width(), DesignScene::kCaption);
    // Only the caption strip is filled, blue when selected. The body stays transparent so the
    // objects under it show.
    painter->fillRect(caption, isSelected() ? QColor(0xb5, 0xd0, 0xf5) : QColor(0xe4, 0xe8, 0xee));
    painter->setPen(QPen(QColor(0x90, 0x98, 0xa8), 0));
    painter->drawRect(r);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(3); // scene units are mm
    painter->setFont(f);
    painter->setPen(Qt::black);
    painter->drawText(caption.adjusted(1, 0, -1, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
}

} // namespace report::ui
