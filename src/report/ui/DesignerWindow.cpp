#include "report/ui/DesignerWindow.h"

#include "core/Error.h"
#include "report/Export.h"
#include "report/ui/AddBandCommand.h"
#include "report/ui/AddObjectCommand.h"
#include "report/ui/ChangeBandCommand.h"
#include "report/ui/ChangeObjectCommand.h"
#include "report/ui/DeleteObjectsCommand.h"
#include "report/ui/DesignDocument.h"
#include "report/ui/DesignScene.h"
#include "report/ui/MoveResizeCommand.h"
#include "report/ui/PropertyEditor.h"
#include "report/ui/RemoveBandCommand.h"
#include "report/ui/ReplaceReportCommand.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report::ui {

namespace {
const QString kFilter = QStringLiteral("Rapor şablonu (*.rptx)");
}

DesignerWindow::DesignerWindow(Report& target, QWidget* parent)
    : QDialog(parent), m_target(target), m_doc(new DesignDocument(target, this)), m_scene(new DesignScene(this))
{
    setWindowTitle(QStringLiteral("Rapor Tasarımı - ") + target.name);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1100, 800);
    buildUi();
    connect(m_doc, &DesignDocument::changed, this, &DesignerWindow::documentChanged);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &DesignerWindow::selectionChanged);
    // Queued: the edit arrives from inside the item's mouse handler, and the rebuild that
    // follows deletes that item.
    connect(m_scene, &DesignScene::geometryEdited, this,
            [this](const QHash<QString, QRectF>& g) { m_doc->push(new MoveResizeCommand(m_doc, g)); }, Qt::QueuedConnection);
    connect(m_scene, &DesignScene::bandHeightEdited, this, [this](const QString& name, double height) {
        if (const Band* b = m_doc->report().findBand(name)) {
            Band edited = *b;
            edited.height = height;
            m_doc->push(new ChangeBandCommand(m_doc, edited));
        }
    }, Qt::QueuedConnection);
    connect(m_properties, &PropertyEditor::objectEdited, this,
            [this](const ReportObject& o) { m_doc->push(new ChangeObjectCommand(m_doc, o)); });
    connect(m_properties, &PropertyEditor::bandEdited, this,
            [this](const Band& b) { m_doc->push(new ChangeBandCommand(m_doc, b)); });
    documentChanged();
}

DesignerWindow::~DesignerWindow()
{
    // The scene empties itself while it goes and would report selection changes to a window
    // half torn down.
    disconnect(m_scene, nullptr, this, nullptr);
    m_rebuilding = true;
}

void DesignerWindow::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    bar->addAction(QStringLiteral("Yeni"), this, &DesignerWindow::newReport);
    bar->addAction(QStringLiteral("Aç..."), this, &DesignerWindow::openFile);
    bar->addAction(QStringLiteral("Kaydet..."), this, &DesignerWindow::saveFile);
    bar->addSeparator();
    QAction* undo = m_doc->undoStack()->createUndoAction(this, QStringLiteral("Geri Al"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_doc->undoStack()->createRedoAction(this, QStringLiteral("Yinele"));
    redo->setShortcut(QKeySequence::Redo);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();

    auto* bandButton = new QToolButton(bar);
    bandButton->setText(QStringLiteral("Bant Ekle"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    for (BandKind k : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::GroupHeader,
                       BandKind::MasterData, BandKind::ColumnFooter, BandKind::ReportSummary, BandKind::PageFooter})
        bandMenu->addAction(bandKindCaption(k), this, [this, k] { addBand(k); });
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    bar->addAction(QStringLiteral("Bandı Sil"), this, &DesignerWindow::removeSelectedBand);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Metin"), this, [this] { addObject(ObjectKind::Memo); });
    bar->addAction(QStringLiteral("Resim"), this, [this] { addObject(ObjectKind::Picture); });
    bar->addAction(QStringLiteral("Çizgi"), this, [this] { addObject(ObjectKind::Line); });
    bar->addAction(QStringLiteral("Şekil"), this, [this] { addObject(ObjectKind::Shape); });
    bar->addAction(QStringLiteral("Grafik"), this, [this] { addObject(ObjectKind::Chart); });
    bar->addAction(QStringLiteral("Sil"), this, &DesignerWindow::deleteSelected);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Yakınlaş"), this, [this] { m_view->scale(1.25, 1.25); });
    bar->addAction(QStringLiteral("Uzaklaş"), this, [this] { m_view->scale(0.8, 0.8); });

    auto* split = new QSplitter(this);
    m_view = new QGraphicsView(m_scene, split);
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setBackgroundBrush(QColor(0x90, 0x90, 0x90));
    m_view->scale(96 / 25.4, 96 / 25.4); // scene units are mm
    auto* scroll = new QScrollArea(split);
    m_properties = new PropertyEditor;
    scroll->setWidget(m_properties);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(330);
    split->setStretchFactor(0, 1);
    layout->addWidget(split, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DesignerWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void DesignerWindow::documentChanged()
{
    m_rebuilding = true;
    m_scene->rebuild(m_doc->report(), m_selected);
    m_rebuilding = false;
    selectionChanged();
}

void DesignerWindow::selectionChanged()
{
    if (m_rebuilding)
        return;
    QStringList names = m_scene->selectedObjects();
    const QString band = m_scene->selectedBand();
    m_selected = names;
    if (!band.isEmpty())
        m_selected.append(band);
    const Report& r = m_doc->report();
    if (!names.isEmpty()) {
        if (const ReportObject* o = r.findObject(names.first())) {
            m_properties->showObject(*o);
            return;
        }
    }
    if (!band.isEmpty()) {
        for (const Band* b : r.allBands())
            if (b->name == band) {
                m_properties->showBand(*b);
                return;
            }
    }
    m_properties->showNothing();
}

QString DesignerWindow::targetBand() const
{
    const Report& r = m_doc->report();
    QString band = m_scene->selectedBand();
    if (band.isEmpty() && !m_scene->selectedObjects().isEmpty()) {
        const QString object = m_scene->selectedObjects().first();
        for (const Band* b : r.allBands())
            for (const ReportObject& o : b->objects)
                if (o.name == object)
                    band = b->name;
    }
    if (band.isEmpty())
        for (const Band* b : r.allBands())
            if (b->kind == BandKind::MasterData) {
                band = b->name;
                break;
            }
    if (band.isEmpty() && !r.allBands().isEmpty())
        band = r.allBands().first()->name;
    return band;
}

QString DesignerWindow::addObject(ObjectKind kind)
{
    const QString band = targetBand();
    if (band.isEmpty()) {
        platform::MessageBox::information(this, QStringLiteral("Önce bir bant ekleyiniz."));
        return {};
    }
    static const char* const prefixes[] = {"Memo", "Picture", "Line", "Shape", "Chart"};
    ReportObject o;
    o.kind = kind;
    o.name = m_doc->report().uniqueName(QLatin1String(prefixes[int(kind)]));
    o.geometry = kind == ObjectKind::Line ? QRectF(2, 2, 40, 0)
        : kind == ObjectKind::Chart       ? QRectF(2, 1, 80, 40)
                                          : QRectF(2, 1, 40, 5);
    if (kind == ObjectKind::Memo)
        o.text = o.name;
    if (kind == ObjectKind::Shape)
        o.frame.setAll(true);
    if (kind == ObjectKind::Chart)
        o.series.append(ChartSeries{QStringLiteral("Seri 1"), QColor(0x4a, 0x7e, 0xbb), {}, {}});
    m_selected = {o.name};
    m_doc->push(new AddObjectCommand(m_doc, band, o));
    return o.name;
}

void DesignerWindow::deleteSelected()
{
    const QStringList names = m_scene->selectedObjects();
    if (names.isEmpty())
        return;
    m_selected.clear();
    m_doc->push(new DeleteObjectsCommand(m_doc, names));
}

QString DesignerWindow::addBand(BandKind kind)
{
    QString master;
    if (kind == BandKind::GroupHeader) {
        for (const Band* b : m_doc->report().allBands())
            if (b->kind == BandKind::MasterData && (master.isEmpty() || b->name == m_scene->selectedBand()))
                master = b->name;
        if (master.isEmpty()) {
            platform::MessageBox::information(this, QStringLiteral("Grup için önce bir veri bandı ekleyiniz."));
            return {};
        }
    }
    auto* command = new AddBandCommand(m_doc, kind, master);
    const QString name = command->bandName();
    if (name.isEmpty()) {
        delete command;
        platform::MessageBox::information(this, QStringLiteral("Bu türden bir bant zaten var."));
        return {};
    }
    m_selected = {name};
    m_doc->push(command);
    return name;
}

void DesignerWindow::removeSelectedBand()
{
    const QString band = m_scene->selectedBand();
    if (band.isEmpty())
        return;
    m_selected.clear();
    m_doc->push(new RemoveBandCommand(m_doc, band));
}

void DesignerWindow::select(const QStringList& names)
{
    m_scene->selectNames(names);
}

void DesignerWindow::nudgeSelected(double dx, double dy)
{
    QHash<QString, QRectF> moved;
    for (const QString& name : m_scene->selectedObjects())
        if (const ReportObject* o = m_doc->report().findObject(name))
            moved.insert(name, o->geometry.translated(dx, dy));
    if (!moved.isEmpty())
        m_doc->push(new MoveResizeCommand(m_doc, moved));
}

void DesignerWindow::openFile()
{
    const QString path = platform::FileDialog::openFileName(this, QStringLiteral("Şablon Aç"), kFilter);
    if (path.isEmpty())
        return;
    platform::guarded(this, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw core::Error(QStringLiteral("Dosya açılamadı: %1").arg(path));
        Report r;
        r.load(f.readAll());
        m_selected.clear();
        m_doc->push(new ReplaceReportCommand(m_doc, r, QStringLiteral("Şablon aç")));
    });
}

void DesignerWindow::saveFile()
{
    QString path = platform::FileDialog::saveFileName(this, QStringLiteral("Şablonu Kaydet"), kFilter,
                                                      m_doc->report().name + QStringLiteral(".rptx"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".rptx"), Qt::CaseInsensitive))
        path += QStringLiteral(".rptx");
    platform::guarded(this, [&] { writeFileAtomically(path, m_doc->report().save()); });
}

void DesignerWindow::newReport()
{
    Report fresh;
    fresh.name = m_doc->report().name;
    fresh.datasets = m_doc->report().datasets;
    m_selected.clear();
    m_doc->push(new ReplaceReportCommand(m_doc, fresh, QStringLiteral("Yeni şablon")));
}

void DesignerWindow::accept()
{
    m_properties->applyText();
    m_target = m_doc->report();
    QDialog::accept();
}

void DesignerWindow::keyPressEvent(QKeyEvent* event)
{
    const double step = event->modifiers() & Qt::ShiftModifier ? 0.1 : DesignScene::kGrid;
    switch (event->key()) {
    case Qt::Key_Left: nudgeSelected(-step, 0); return;
    case Qt::Key_Right: nudgeSelected(step, 0); return;
    case Qt::Key_Up: nudgeSelected(0, -step); return;
    case Qt::Key_Down: nudgeSelected(0, step); return;
    case Qt::Key_Delete: deleteSelected(); return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace report::ui
