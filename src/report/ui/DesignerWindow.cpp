/*
 * Wires the report designer dialog together. The dialog edits a working copy held by
 * DesignDocument and writes it back into the target report only on OK, on "Kaydet" or on a "Yes"
 * when closing. Every change becomes an undo command pushed on the document. The document's
 * changed signal rebuilds DesignScene from the report and then re-selects the names kept in
 * m_selected. Mouse edits in the scene return through queued signals and become commands too. The
 * property editor and field list feed edits and inserted fields into the same command path.
 */
#include "report/ui/DesignerWindow.h"

#include "core/Error.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"
#include "report/Export.h"
#include "report/PageBuilder.h"
#include "report/ui/AddBandCommand.h"
#include "report/ui/AddObjectCommand.h"
#include "report/ui/ChangeBandCommand.h"
#include "report/ui/ChangeObjectCommand.h"
#include "report/ui/DeleteObjectsCommand.h"
#include "report/ui/DesignDocument.h"
#include "report/ui/DesignScene.h"
#include "report/ui/MoveResizeCommand.h"
#include "report/ui/PageSetupDialog.h"
#include "report/ui/PreviewWindow.h"
#include "report/ui/PropertyEditor.h"
#include "report/ui/RemoveBandCommand.h"
#include "report/ui/ReplaceReportCommand.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report::ui {

namespace {
const QString kFilter = QStringLiteral("Rapor şablonu (*.rptx)");
// Objects on the clipboard: a small template with one band that holds them.
const QString kClipboardMime = QStringLiteral("application/x-optik-rapor-nesneleri");
// Item data roles for the field list. Only leaf items carry a field; dataset header items carry
// neither role, so double-clicking them does nothing.
constexpr int kDatasetRole = Qt::UserRole + 1;
constexpr int kFieldRole = Qt::UserRole + 2;

/// A tool bar button that opens a menu; the caller fills the menu.
QMenu* addMenuButton(QToolBar* bar, const QString& caption)
{
    // InstantPopup opens the menu on any click of the button. The menu is parented to the button,
    // so it is destroyed with the tool bar.
    auto* button = new QToolButton(bar);
    button->setText(caption);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    bar->addWidget(button);
    return menu;
}
} // namespace

DesignerWindow::DesignerWindow(Report& target, QWidget* parent, DesignerServices services)
    : QDialog(parent), m_target(target), m_services(std::move(services)),
      m_doc(new DesignDocument(target, this)), m_scene(new DesignScene(this))
{
    // A caption given by the services wins; when it is empty, the report's own name is shown.
    setWindowTitle(QStringLiteral("Rapor Tasarımı - ") +
                   (m_services.title.isEmpty() ? target.name : m_services.title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    platform::resizeToFitScreen(this, 1100, 800);
    // buildUi must run before the connects below, because it creates m_properties.
    buildUi();
    connect(m_doc, &DesignDocument::changed, this, &DesignerWindow::documentChanged);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &DesignerWindow::selectionChanged);
    // Queued: the edit arrives from inside the item's mouse handler, and the rebuild that
    // follows deletes that item.
    connect(m_scene, &DesignScene::geometryEdited, this,
            [this](const QHash<QString, QRectF>& g) { m_doc->push(new MoveResizeCommand(m_doc, g)); }, Qt::QueuedConnection);
    // The dragged height replaces only the height of a copy of the band. If the band vanished
    // before this queued call arrives, nothing is pushed.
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
    // Builds the first scene and syncs the property editor; without this call the page stays empty
    // until the first edit.
    documentChanged();
}

DesignerWindow::~DesignerWindow()
{
    // The scene empties itself while it goes and would report selection changes to a window
    // half torn down.
    disconnect(m_scene, nullptr, this, nullptr);
    // Also makes any selectionChanged call that still arrives return at once.
    m_rebuilding = true;
}

void DesignerWindow::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    bar->addAction(QStringLiteral("Kaydet"), this, &DesignerWindow::save)->setShortcut(QKeySequence::Save);
    QMenu* fileMenu = addMenuButton(bar, QStringLiteral("Dosya"));
    fileMenu->addAction(QStringLiteral("Yeni"), this, &DesignerWindow::newReport);
    fileMenu->addAction(QStringLiteral("Aç..."), this, &DesignerWindow::openFile);
    fileMenu->addAction(QStringLiteral("Farklı Kaydet..."), this, &DesignerWindow::saveFileAs);
    bar->addAction(QStringLiteral("Sayfa Yapısı"), this, &DesignerWindow::pageSetup);
    bar->addAction(QStringLiteral("Önizleme"), this, &DesignerWindow::preview);
    bar->addSeparator();
    // Actions made by the undo stack enable, disable and relabel themselves as commands are pushed
    // and undone.
    QAction* undo = m_doc->undoStack()->createUndoAction(this, QStringLiteral("Geri Al"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_doc->undoStack()->createRedoAction(this, QStringLiteral("Yinele"));
    redo->setShortcut(QKeySequence::Redo);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();

    QMenu* bandMenu = addMenuButton(bar, QStringLiteral("Bant Ekle"));
    // Only these eight kinds are offered. addBand itself refuses a second band of a kind that
    // already exists.
    for (BandKind k : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::GroupHeader,
                       BandKind::MasterData, BandKind::ColumnFooter, BandKind::ReportSummary, BandKind::PageFooter})
        bandMenu->addAction(bandKindCaption(k), this, [this, k] { addBand(k); });
    bar->addAction(QStringLiteral("Bandı Sil"), this, &DesignerWindow::removeSelectedBand);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Metin"), this, [this] { addObject(ObjectKind::Memo); });
    bar->addAction(QStringLiteral("Resim"), this, [this] { addObject(ObjectKind::Picture); });
    bar->addAction(QStringLiteral("Çizgi"), this, [this] { addObject(ObjectKind::Line); });
    bar->addAction(QStringLiteral("Şekil"), this, [this] { addObject(ObjectKind::Shape); });
    bar->addAction(QStringLiteral("Grafik"), this, [this] { addObject(ObjectKind::Chart); });
    bar->addAction(QStringLiteral("Sil"), this, &DesignerWindow::deleteSelected);
    bar->addSeparator();

    QMenu* arrange = addMenuButton(bar, QStringLiteral("Düzen"));
    arrange->addAction(QStringLiteral("Kopyala"), this, &DesignerWindow::copySelected)
        ->setShortcut(QKeySequence::Copy);
    arrange->addAction(QStringLiteral("Yapıştır"), this, &DesignerWindow::paste)
        ->setShortcut(QKeySequence::Paste);
    arrange->addSeparator();
    arrange->addAction(QStringLiteral("Öne Getir"), this, &DesignerWindow::bringToFront);
    arrange->addAction(QStringLiteral("Arkaya Gönder"), this, &DesignerWindow::sendToBack);
    arrange->addSeparator();
    arrange->addAction(QStringLiteral("Sola Hizala"), this, [this] { alignSelected(Edge::Left); });
    arrange->addAction(QStringLiteral("Sağa Hizala"), this, [this] { alignSelected(Edge::Right); });
    arrange->addAction(QStringLiteral("Üste Hizala"), this, [this] { alignSelected(Edge::Top); });
    arrange->addAction(QStringLiteral("Alta Hizala"), this, [this] { alignSelected(Edge::Bottom); });
    // The menu's shortcuts work without opening it.
    addActions(arrange->actions());
    bar->addSeparator();
    bar->addAction(QStringLiteral("Yakınlaş"), this, [this] { m_view->scale(1.25, 1.25); });
    bar->addAction(QStringLiteral("Uzaklaş"), this, [this] { m_view->scale(0.8, 0.8); });

    auto* split = new QSplitter(this);
    // The view does not own the scene; the scene is parented to the dialog.
    m_view = new QGraphicsView(m_scene, split);
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setBackgroundBrush(QColor(0x90, 0x90, 0x90));
    // 96 / 25.4 is about 3.78 pixels per mm, so at 96 dpi a zoom factor of 1 shows the page at
    // real size.
    m_view->scale(96 / 25.4, 96 / 25.4); // scene units are mm
    auto* tabs = new QTabWidget(split);
    auto* scroll = new QScrollArea;
    m_properties = new PropertyEditor;
    scroll->setWidget(m_properties);
    scroll->setWidgetResizable(true);
    tabs->addTab(scroll, QStringLiteral("Özellikler"));
    m_fields = new QTreeWidget;
    m_fields->setObjectName(QStringLiteral("fieldList"));
    m_fields->setHeaderLabel(QStringLiteral("Çift tıklayınca metne eklenir"));
    tabs->addTab(m_fields, QStringLiteral("Alanlar"));
    tabs->setMinimumWidth(300);
    // Splitter stretch applies only to the view, so extra width goes to the page and not to the
    // tabs.
    split->setStretchFactor(0, 1);
    layout->addWidget(split, 1);
    buildFieldList();
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString field = item->data(0, kFieldRole).toString();
        if (!field.isEmpty())
            insertField(item->data(0, kDatasetRole).toString(), field);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DesignerWindow::accept);
    // The Cancel button goes to discard, which closes without asking. Only Esc and the close box
    // pass through reject and its question.
    connect(buttons, &QDialogButtonBox::rejected, this, &DesignerWindow::discard);
    layout->addWidget(buttons);
}

void DesignerWindow::buildFieldList()
{
    m_fields->clear();
    // The datasets the programme binds; the template's own list where the programme gave none.
    DatasetFields fields = m_services.fields;
    for (const QString& ds : m_doc->report().datasets)
        if (!fields.contains(ds))
            fields.insert(ds, {});
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        auto* dataset = new QTreeWidgetItem(m_fields, {it.key()});
        for (const QString& f : it.value()) {
            auto* field = new QTreeWidgetItem(dataset, {f});
            field->setData(0, kDatasetRole, it.key());
            field->setData(0, kFieldRole, f);
        }
    }
    // Variable and system items carry no dataset role, so insertField receives an empty dataset
    // and writes "[Name]" without a prefix.
    auto* variables = new QTreeWidgetItem(m_fields, {QStringLiteral("Değişkenler")});
    for (const Variable& v : m_doc->report().variables) {
        auto* item = new QTreeWidgetItem(variables, {v.name});
        item->setData(0, kFieldRole, v.name);
    }
    auto* system = new QTreeWidgetItem(m_fields, {QStringLiteral("Sistem")});
    for (const char* name : {"Line", "Line#", "Page", "TotalPages", "Date", "Time"}) {
        auto* item = new QTreeWidgetItem(system, {QString::fromLatin1(name)});
        item->setData(0, kFieldRole, QString::fromLatin1(name));
    }
    // Expands only the top-level headers, so all field names are visible at once.
    m_fields->expandToDepth(0);
}

void DesignerWindow::documentChanged()
{
    // Rebuilding clears the scene, which emits selectionChanged. The flag stops that from wiping
    // m_selected before rebuild can restore it.
    m_rebuilding = true;
    m_scene->rebuild(m_doc->report(), m_selected);
    m_rebuilding = false;
    // Called once after the rebuild, so m_selected and the property editor match what the scene
    // actually re-selected.
    selectionChanged();
}

void DesignerWindow::selectionChanged()
{
    if (m_rebuilding)
        return;
    QStringList names = m_scene->selectedObjects();
    const QString band = m_scene->selectedBand();
    // m_selected holds the object names followed by the selected band, if any, and is what the
    // next rebuild selects again.
    m_selected = names;
    if (!band.isEmpty())
        m_selected.append(band);
    const Report& r = m_doc->report();
    // With several objects selected, the editor shows only the first. An object takes precedence
    // over a band.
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

// Picks the band that new or pasted objects go to. The order is: the selected band, then the band
// holding the first selected object, then the first MasterData band, then the first band of all.
// The result is empty only when the report has no bands.
QString DesignerWindow::targetBand() const
{
    const Report& r = m_doc->report();
    QString band = m_scene->selectedBand();
    if (band.isEmpty() && !m_scene->selectedObjects().isEmpty()) {
        const QString object = m_scene->selectedObjects().first();
        // There is no break here, so if two bands held an object of that name, the later band
        // would be chosen.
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
    // Default sizes in band mm: a line is 40 wide and 0 high at (2,2); a chart is 80 by 40; every
    // other kind is 40 by 5 at (2,1).
    o.geometry = kind == ObjectKind::Line ? QRectF(2, 2, 40, 0)
        : kind == ObjectKind::Chart       ? QRectF(2, 1, 80, 40)
                                          : QRectF(2, 1, 40, 5);
    // A new memo shows its own name, so it is visible and identifiable on the page.
    if (kind == ObjectKind::Memo)
        o.text = o.name;
    if (kind == ObjectKind::Shape)
        o.frame.setAll(true);
    if (kind == ObjectKind::Chart)
        o.series.append(ChartSeries{QStringLiteral("Seri 1"), QColor(0x4a, 0x7e, 0xbb), {}, {}});
    // Set before the push, because the push triggers the rebuild that selects the new object.
    m_selected = {o.name};
    m_doc->push(new AddObjectCommand(m_doc, band, o));
    return o.name;
}

void DesignerWindow::deleteSelected()
{
    // Only objects are deleted here; a selected band is removed only through removeSelectedBand.
    const QStringList names = m_scene->selectedObjects();
    if (names.isEmpty())
        return;
    m_selected.clear();
    m_doc->push(new DeleteObjectsCommand(m_doc, names));
}

QString DesignerWindow::addBand(BandKind kind)
{
    QString master;
    // The group is attached to the first MasterData band, or to a later one that is the selected
    // band. Example: with data bands A and B and B selected, master becomes A, then B.
    if (kind == BandKind::GroupHeader) {
        for (const Band* b : m_doc->report().allBands())
            if (b->kind == BandKind::MasterData && (master.isEmpty() || b->name == m_scene->selectedBand()))
                master = b->name;
        if (master.isEmpty()) {
            platform::MessageBox::information(this, QStringLiteral("Grup için önce bir veri bandı ekleyiniz."));
            return {};
        }
    }
    // The command works out the new band's name up front. An empty name means a band of that kind
    // already exists, so the command is deleted instead of pushed.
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

// Moves are computed from the model geometry, not from scene items. All selected objects move in
// one undo step, and unknown names are skipped.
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
    // guarded reports a thrown core::Error to the user. Then nothing is pushed and the current
    // design stays.
    platform::guarded(this, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw core::Error(QStringLiteral("Dosya açılamadı: %1").arg(path));
        Report r;
        r.load(f.readAll());
        // The old selection names may not exist in the loaded template, so nothing is re-selected.
        // The replacement is undoable like any other edit.
        m_selected.clear();
        m_doc->push(new ReplaceReportCommand(m_doc, r, QStringLiteral("Şablon aç")));
    });
}

void DesignerWindow::saveFileAs()
{
    QString path = platform::FileDialog::saveFileName(
        this, QStringLiteral("Şablonu Farklı Kaydet"), kFilter,
        platform::FileDialog::documentsFolder() + u'/' +
            platform::FileDialog::fileNameFrom(m_doc->report().name, QStringLiteral("rapor")) +
            QStringLiteral(".rptx"));
    if (path.isEmpty())
        return;
    // The check ignores case, so "a.RPTX" is kept as is and "a" becomes "a.rptx".
    if (!path.endsWith(QLatin1String(".rptx"), Qt::CaseInsensitive))
        path += QStringLiteral(".rptx");
    // Writing a file does not touch the undo stack's clean state, so isModified is unchanged
    // afterwards.
    platform::guarded(this, [&] { writeFileAtomically(path, m_doc->report().save()); });
}

void DesignerWindow::newReport()
{
    // The fresh template keeps only the name and dataset list; bands, objects, variables and
    // resources start out default.
    Report fresh;
    fresh.name = m_doc->report().name;
    fresh.datasets = m_doc->report().datasets;
    m_selected.clear();
    m_doc->push(new ReplaceReportCommand(m_doc, fresh, QStringLiteral("Yeni şablon")));
}

bool DesignerWindow::save()
{
    // Commits text still being typed in the property editor, so it is part of the saved design.
    m_properties->applyText();
    const Report design = m_doc->report();
    // With no save service the lambda does nothing, and the design is only kept in the target
    // below. If the service throws, guarded returns false and neither the target nor the clean
    // state change.
    const bool stored = platform::guarded(this, [&] {
        if (m_services.save)
            m_services.save(design);
    });
    if (!stored)
        return false;
    m_target = design;
    // Marks this point as unmodified, so closing right afterwards does not ask again.
    m_doc->undoStack()->setClean();
    return true;
}

bool DesignerWindow::isModified() const
{
    return !m_doc->undoStack()->isClean();
}

void DesignerWindow::accept()
{
    m_properties->applyText();
    // Told, not stopped: a half-finished template may be kept and mended later.
    const QStringList found = problems();
    if (!found.isEmpty()) {
        // At most 20 problems are listed. Example: with 25 found, 20 lines are shown, followed by
        // a line counting the remaining 5.
        QStringList shown = found.mid(0, 20);
        if (found.size() > shown.size())
            shown.append(QStringLiteral("... (%1 sorun daha)").arg(found.size() - shown.size()));
        platform::MessageBox::warning(
            this,
            QStringLiteral("Şablonda çözülemeyen alanlar veya ifade hataları var:\n") + shown.join(u'\n'));
    }
    // The design is kept even when problems were found.
    m_target = m_doc->report();
    QDialog::accept();
}

void DesignerWindow::reject()
{
    m_properties->applyText();
    if (!isModified()) {
        QDialog::reject();
        return;
    }
    switch (platform::MessageBox::questionOrCancel(
        this, QStringLiteral("Tasarımda yapılan değişiklikler kaydedilsin mi?"))) {
    case platform::MessageBox::Answer::Yes:
        // accept writes the design into the target and closes with Accepted.
        accept();
        return;
    case platform::MessageBox::Answer::No:
        QDialog::reject();
        return;
    default:
        return; // back to the design
    }
}

void DesignerWindow::discard()
{
    QDialog::reject();
}

QStringList DesignerWindow::problems() const
{
    // Checks against the fields from the services only, not against datasets the template lists
    // without fields.
    return checkTemplate(m_doc->report(), m_services.fields);
}

void DesignerWindow::setPageSetup(const Page& setup)
{
    Report changed = m_doc->report();
    applyPageSetup(changed, setup);
    m_doc->push(new ReplaceReportCommand(m_doc, changed, QStringLiteral("Sayfa yapısı")));
}

void DesignerWindow::pageSetup()
{
    // The setup dialog edits the first page; a report with no pages offers none.
    if (m_doc->report().pages.isEmpty())
        return;
    PageSetupDialog dialog(m_doc->report().pages.first(), this);
    if (dialog.exec() == QDialog::Accepted)
        setPageSetup(dialog.result());
}

void DesignerWindow::preview()
{
    m_properties->applyText();
    const Report design = m_doc->report();
    // Uses the programme's data when the service is set; otherwise the design is laid out with
    // empty data.
    auto layOut = [this](const Report& r) {
        return m_services.preview ? m_services.preview(r) : prepareReport(r, {});
    };
    platform::guarded(this, [&] {
        PreviewWindow window(
            layOut(design), this,
            [design, layOut](const Page& setup) {
                Report r = design;
                applyPageSetup(r, setup);
                return layOut(r);
            },
            design.pages.value(0));
        window.exec();
    });
}

void DesignerWindow::insertField(const QString& dataset, const QString& field)
{
    // Example: dataset "Orders" and field "Total" give "[Orders.Total]"; an empty dataset gives
    // "[Total]".
    const QString text =
        dataset.isEmpty() ? QStringLiteral("[%1]").arg(field) : QStringLiteral("[%1.%2]").arg(dataset, field);
    const QStringList names = m_scene->selectedObjects();
    // A field is appended to a memo only when exactly one memo is selected. Otherwise a new memo
    // is made, which takes two undo steps: the add and the text change.
    if (names.size() == 1) {
        if (const ReportObject* o = m_doc->report().findObject(names.first());
            o && o->kind == ObjectKind::Memo) {
            ReportObject edited = *o;
            edited.text += text;
            m_doc->push(new ChangeObjectCommand(m_doc, edited));
            return;
        }
    }
    const QString name = addObject(ObjectKind::Memo);
    if (const ReportObject* o = m_doc->report().findObject(name)) {
        ReportObject edited = *o;
        edited.text = text;
        m_doc->push(new ChangeObjectCommand(m_doc, edited));
    }
}

void DesignerWindow::copySelected()
{
    const QStringList names = m_scene->selectedObjects();
    if (names.isEmpty())
        return;
    Report clip;
    clip.pages = {Page()};
    Band holder;
    holder.name = QStringLiteral("Pano");
    // In the order they print, whatever order they were selected in.
    for (const Page& page : m_doc->report().pages)
        for (const ReportObject& o : page.objects)
            if (names.contains(o.name))
                holder.objects.append(o);
    for (const Band* band : m_doc->report().allBands())
        for (const ReportObject& o : band->objects)
            if (names.contains(o.name))
                holder.objects.append(o);
    // Images used by the copied objects travel with them, so a paste into another template can
    // still show them.
    for (const ReportObject& o : std::as_const(holder.objects))
        if (!o.imageId.isEmpty() && m_doc->report().resources.contains(o.imageId))
            clip.resources.insert(o.imageId, m_doc->report().resources.value(o.imageId));
    clip.pages.first().bands.append(holder);
    auto* data = new QMimeData;
    // The clipboard holds the clip in the template's own save format under a private MIME type,
    // which paste reads back with load.
    data->setData(kClipboardMime, clip.save());
    QApplication::clipboard()->setMimeData(data);
}

void DesignerWindow::paste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kClipboardMime))
        return;
    const QString band = targetBand();
    if (band.isEmpty())
        return;
    platform::guarded(this, [&] {
        Report clip;
        clip.load(data->data(kClipboardMime));
        Report changed = m_doc->report();
        Band* target = changed.findBand(band);
        if (!target || clip.pages.isEmpty() || clip.pages.first().bands.isEmpty())
            return;
        QStringList pasted;
        for (ReportObject o : clip.pages.first().bands.first().objects) {
            static const char* const prefixes[] = {"Memo", "Picture", "Line", "Shape", "Chart"};
            // Names are made against the report being built. Each pasted object is appended before
            // the next name is made, so the next call can see it.
            o.name = changed.uniqueName(QLatin1String(prefixes[int(o.kind)]));
            // kGrid * 4 is 2 mm, so pasted copies sit 2 mm right of and below the originals
            // instead of exactly on top of them.
            o.geometry.translate(DesignScene::kGrid * 4, DesignScene::kGrid * 4);
            // An image already present in the target report is kept, not overwritten by the
            // clipboard's copy.
            if (!o.imageId.isEmpty() && clip.resources.contains(o.imageId) &&
                !changed.resources.contains(o.imageId))
                changed.resources.insert(o.imageId, clip.resources.value(o.imageId));
            target->objects.append(o);
            pasted.append(o.name);
        }
        m_selected = pasted;
        // The whole paste is one replace command, so a single undo removes every pasted object.
        m_doc->push(new ReplaceReportCommand(m_doc, changed, QStringLiteral("Yapıştır")));
    });
}

void DesignerWindow::reorderSelected(bool toFront)
{
    const QStringList names = m_scene->selectedObjects();
    if (names.isEmpty())
        return;
    Report changed = m_doc->report();
    // Objects print in list order: the last one is drawn on top.
    auto reorder = [&](QList<ReportObject>& objects) {
        // Stable split: the selected and unselected objects each keep their order. Example:
        // [A,B,C] with A selected gives [B,C,A] to the front and [A,B,C] to the back.
        QList<ReportObject> moved, rest;
        for (const ReportObject& o : std::as_const(objects))
            (names.contains(o.name) ? moved : rest).append(o);
        objects = toFront ? rest + moved : moved + rest;
    };
    for (Page& page : changed.pages)
        reorder(page.objects);
    // Applied to every page's objects and every band, so a selection spread over several bands is
    // reordered within each of them.
    changed.forEachBand([&](Band& b) { reorder(b.objects); });
    m_selected = names;
    m_doc->push(new ReplaceReportCommand(
        m_doc, changed, toFront ? QStringLiteral("Öne getir") : QStringLiteral("Arkaya gönder")));
}

void DesignerWindow::bringToFront()
{
    reorderSelected(true);
}

void DesignerWindow::sendToBack()
{
    reorderSelected(false);
}

void DesignerWindow::alignSelected(Edge edge)
{
    const QStringList names = m_scene->selectedObjects();
    QList<QRectF> rects;
    for (const QString& name : names)
        if (const ReportObject* o = m_doc->report().findObject(name))
            rects.append(o->geometry);
    // With fewer than two found objects there is nothing to line up against.
    if (rects.size() < 2)
        return;
    // Start values outside any real page size, so the first rectangle always replaces them.
    double line = edge == Edge::Left || edge == Edge::Top ? 1e9 : -1e9;
    for (const QRectF& r : rects) {
        switch (edge) {
        case Edge::Left:
            line = qMin(line, r.left());
            break;
        case Edge::Right:
            line = qMax(line, r.right());
            break;
        case Edge::Top:
            line = qMin(line, r.top());
            break;
        case Edge::Bottom:
            line = qMax(line, r.bottom());
            break;
        }
    }
    QHash<QString, QRectF> moved;
    for (const QString& name : names) {
        const ReportObject* o = m_doc->report().findObject(name);
        if (!o)
            continue;
        // Objects move but keep their size. Example: left edges at 3 and 7 mm both become 3, and
        // widths stay as they were.
        QRectF r = o->geometry;
        switch (edge) {
        case Edge::Left:
            r.moveLeft(line);
            break;
        case Edge::Right:
            r.moveRight(line);
            break;
        case Edge::Top:
            r.moveTop(line);
            break;
        case Edge::Bottom:
            r.moveBottom(line);
            break;
        }
        moved.insert(name, r);
    }
    m_selected = names;
    m_doc->push(new MoveResizeCommand(m_doc, moved));
}

void DesignerWindow::keyPressEvent(QKeyEvent* event)
{
    // Shift moves by 0.1 mm for fine placement; otherwise one 0.5 mm grid step.
    const double step = event->modifiers() & Qt::ShiftModifier ? 0.1 : DesignScene::kGrid;
    switch (event->key()) {
    case Qt::Key_Left: nudgeSelected(-step, 0); return;
    case Qt::Key_Right: nudgeSelected(step, 0); return;
    case Qt::Key_Up: nudgeSelected(0, -step); return;
    case Qt::Key_Down: nudgeSelected(0, step); return;
    case Qt::Key_Delete: deleteSelected(); return;
    // Other keys, including Esc, go on to the dialog's own handling.
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace report::ui
