#pragma once

#include "report/Model.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHash>

namespace report::ui {

/// The designed page: bands stacked with captions, objects on them. Scene units are mm.
/// Rebuilt from the report after every change; edits made with the mouse come back as
/// geometryEdited() so the designer can turn them into undo steps.
class DesignScene final : public QGraphicsScene
{
    Q_OBJECT

public:
    static constexpr double kCaption = 4.5; ///< mm strip above each band
    static constexpr double kGrid = 0.5;    ///< mm snap

    explicit DesignScene(QObject* parent = nullptr);

    /// Shows @p report; objects and bands named in @p selected stay selected.
    void rebuild(const Report& report, const QStringList& selected);
    QStringList selectedObjects() const;
    QString selectedBand() const;
    /// The band under a scene point (empty when none).
    QString bandAt(const QPointF& scenePos) const;
    /// Scene rectangle of a band's body (without the caption), for tests and placing.
    QRectF bandRect(const QString& bandName) const;
    void selectNames(const QStringList& names);

    /// Called by the items when a drag ends.
    void reportItemEdits();

signals:
    void geometryEdited(const QHash<QString, QRectF>& geometries);
    /// A band's lower edge was dragged to a new height (mm, snapped).
    void bandHeightEdited(const QString& bandName, double height);

private:
    QHash<QString, QRectF> m_bandRects;
};

/// One report object on the design page: moves with the mouse, resizes from its lower
/// right corner, snaps to the grid.
class ObjectItem final : public QGraphicsRectItem
{
public:
    ObjectItem(const ReportObject& object, const Report& report, const QPointF& bandOrigin);

    const QString& name() const { return m_object.name; }
    /// Geometry in band mm after the user's edit, snapped.
    QRectF editedGeometry() const;
    bool isEdited() const
    {
        return pos() != m_bandOrigin + m_object.geometry.topLeft() || rect().size() != m_object.geometry.size();
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    bool inResizeCorner(const QPointF& local) const;

    ReportObject m_object;
    QImage m_image;
    QPointF m_bandOrigin;
    bool m_resizing = false;
};

/// A band's body and caption; selectable to edit the band.
class BandItem final : public QGraphicsRectItem
{
public:
    BandItem(const Band& band, const QRectF& body);
    const QString& name() const { return m_name; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    bool onLowerEdge(const QPointF& pos) const;

    QString m_name;
    QString m_caption;
    double m_height;
    bool m_dragging = false;
};

} // namespace report::ui
