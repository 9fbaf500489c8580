#pragma once

#include "report/Model.h"
#include "report/PageModel.h"
#include "report/TemplateCheck.h"

#include <QDialog>

#include <functional>

class QGraphicsView;
class QTreeWidget;
class QTreeWidgetItem;

namespace report::ui {

class DesignDocument;
class DesignScene;
class PropertyEditor;

/// What the programme lends the designer; every part may be left empty.
struct DesignerServices
{
    /// "Kaydet": stores the design into the template it was opened from. Throws core::Error.
    /// Empty: "Kaydet" keeps the design in the report the designer works on, as OK does.
    std::function<void(const Report& design)> save;
    /// "Önizleme": lays the design out over the programme's data. Empty: over no data.
    std::function<PreparedReport(const Report& design)> preview;
    /// The fields of the report's datasets: the field list, and the check on OK.
    DatasetFields fields;
    /// The template's name for the caption; empty shows the report's own name.
    QString title;
};

/// The report designer, shown modally on a template. OK puts the design back into the
/// report it was opened on; Cancel leaves that report as it was. Closing the window with
/// changes that were not kept asks whether to keep them.
class DesignerWindow final : public QDialog
{
    Q_OBJECT

public:
    DesignerWindow(Report& target, QWidget* parent = nullptr, DesignerServices services = {});
    ~DesignerWindow() override;

    DesignDocument* document() const { return m_doc; }
    DesignScene* scene() const { return m_scene; }
    QGraphicsView* view() const { return m_view; }
    PropertyEditor* propertyEditor() const { return m_properties; }
    QTreeWidget* fieldList() const { return m_fields; }

    /// Adds an object of the kind to the selected band (or the first data band); returns its name.
    QString addObject(ObjectKind kind);
    void deleteSelected();
    /// Adds a band; a group header goes to the selected (or first) data band. Returns its name.
    QString addBand(BandKind kind);
    void removeSelectedBand();
    void select(const QStringList& names);
    void nudgeSelected(double dx, double dy);
    void openFile();
    void saveFileAs();
    void newReport();

    /// "Kaydet": the design goes into the template (or the report the designer works on).
    bool save();
    /// True when there are changes that were neither saved nor kept with OK.
    bool isModified() const;
    void pageSetup();
    /// Applies a page setup, as an undo step.
    void setPageSetup(const Page& setup);
    void preview();
    /// Puts "[Dataset.Field]" into the selected memo, or into a new memo on the target band.
    void insertField(const QString& dataset, const QString& field);
    void copySelected();
    void paste();
    void bringToFront();
    void sendToBack();
    enum class Edge
    {
        Left,
        Right,
        Top,
        Bottom
    };
    /// Lines the selected objects up on the outermost edge among them.
    void alignSelected(Edge edge);
    /// What the check on OK reports for the current design.
    QStringList problems() const;

public slots:
    void accept() override;
    /// Esc and the window's close box: asks about changes that were not kept.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void buildFieldList();
    void documentChanged();
    void selectionChanged();
    QString targetBand() const;
    void reorderSelected(bool toFront);
    void discard();

    Report& m_target;
    DesignerServices m_services;
    DesignDocument* m_doc;
    DesignScene* m_scene;
    QGraphicsView* m_view;
    PropertyEditor* m_properties;
    QTreeWidget* m_fields = nullptr;
    QStringList m_selected;
    bool m_rebuilding = false;
};

} // namespace report::ui
