#pragma once

#include "report/Model.h"

#include <QDialog>

class QGraphicsView;

namespace report::ui {

class DesignDocument;
class DesignScene;
class PropertyEditor;

/// The report designer, shown modally on a template. OK puts the design back into the
/// report it was opened on; Cancel leaves that report as it was.
class DesignerWindow final : public QDialog
{
    Q_OBJECT

public:
    DesignerWindow(Report& target, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    DesignDocument* document() const { return m_doc; }
    DesignScene* scene() const { return m_scene; }
    QGraphicsView* view() const { return m_view; }
    PropertyEditor* propertyEditor() const { return m_properties; }

    /// Adds an object of the kind to the selected band (or the first data band); returns its name.
    QString addObject(ObjectKind kind);
    void deleteSelected();
    /// Adds a band; a group header goes to the selected (or first) data band. Returns its name.
    QString addBand(BandKind kind);
    void removeSelectedBand();
    void select(const QStringList& names);
    void nudgeSelected(double dx, double dy);
    void openFile();
    void saveFile();
    void newReport();

public slots:
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void documentChanged();
    void selectionChanged();
    QString targetBand() const;

    Report& m_target;
    DesignDocument* m_doc;
    DesignScene* m_scene;
    QGraphicsView* m_view;
    PropertyEditor* m_properties;
    QStringList m_selected;
    bool m_rebuilding = false;
};

} // namespace report::ui
