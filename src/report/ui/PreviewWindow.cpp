/*
 * Shows a prepared report in a modal dialog and drives a PageView inside a QScrollArea. The
 * toolbar, the outline tree, Page Up/Down and the page box all end in goToPage(), which clamps the
 * page, scrolls to its top and updates the page label. Scrolling by hand works the other way
 * through scrolled(), which picks the page at the top edge unless goToPage() is moving the bar
 * itself. The zoom is either a fixed percent or a fit mode that refit() applies again on resize,
 * show and refresh. When a Reprepare function is given, page setup lays the report out again and
 * refresh() rebuilds the view and the outline.
 */
#include "report/ui/PreviewWindow.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"
#include "report/Export.h"
#include "report/PagePainter.h"
#include "report/PageStream.h"
#include "report/ui/PageSetupDialog.h"
#include "report/ui/PageView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report::ui {

// The report is moved into m_prepared, and the PageView points at that member, so m_prepared must
// stay at the same address for as long as the window exists.
PreviewWindow::PreviewWindow(PreparedReport prepared, QWidget* parent, Reprepare reprepare, Page setup)
    : QDialog(parent), m_prepared(std::move(prepared)), m_reprepare(std::move(reprepare)), m_setup(std::move(setup))
{
    // An empty report title falls back to the generic preview caption.
    setWindowTitle(m_prepared.title.isEmpty() ? QStringLiteral("Önizleme") : m_prepared.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    platform::resizeToFitScreen(this, 900, 800);
    buildUi();
    // buildUi() must run first, because refresh() uses m_view, m_pageBox and m_outline.
    refresh();
}

// Builds the toolbar, the outline tree and the scroll area once. Every control only calls the
// public navigation, zoom, find and output methods, so it holds no state of its own.
void PreviewWindow::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);

    bar->addAction(QStringLiteral("Yazdır"), this, &PreviewWindow::print)->setShortcut(QKeySequence::Print);
    auto* exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("Dışa Aktar"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportButton);
    const QList<QPair<QString, QString>> formats = {
        {QStringLiteral("PDF dosyası"), QStringLiteral("pdf")},     {QStringLiteral("PNG resimleri"), QStringLiteral("png")},
        {QStringLiteral("JPEG resimleri"), QStringLiteral("jpg")},  {QStringLiteral("TIFF resimleri"), QStringLiteral("tif")},
        {QStringLiteral("Excel tablosu (XLSX)"), QStringLiteral("xlsx")}, {QStringLiteral("CSV (;)"), QStringLiteral("csv")},
        {QStringLiteral("HTML sayfası"), QStringLiteral("html")},   {QStringLiteral("Düz metin"), QStringLiteral("txt")}};
    for (const auto& f : formats) {
        const QString format = f.second;
        // The format is captured by value per action, so each menu entry keeps its own extension
        // after the loop's variable is gone.
        menu->addAction(f.first, this, [this, format] { exportAs(format); });
    }
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    QAction* setupAction = bar->addAction(QStringLiteral("Sayfa Yapısı"), this, &PreviewWindow::pageSetup);
    // Without a Reprepare function the report cannot be laid out again, so page setup is shown but
    // greyed out.
    setupAction->setEnabled(bool(m_reprepare));
    bar->addSeparator();

    bar->addAction(QStringLiteral("|◀"), this, [this] { goToPage(0); })->setToolTip(QStringLiteral("İlk sayfa"));
    bar->addAction(QStringLiteral("◀"), this, [this] { goToPage(m_current - 1); })->setToolTip(QStringLiteral("Önceki sayfa"));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setMinimum(1);
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(bar);
    bar->addWidget(m_pageCount);
    // The box shows page numbers starting at 1, and goToPage() clamps whatever is typed.
    connect(m_pageBox, &QSpinBox::editingFinished, this, [this] { goToPage(m_pageBox->value() - 1); });
    bar->addAction(QStringLiteral("▶"), this, [this] { goToPage(m_current + 1); })->setToolTip(QStringLiteral("Sonraki sayfa"));
    bar->addAction(QStringLiteral("▶|"), this, [this] { goToPage(m_prepared.countPages() - 1); })->setToolTip(QStringLiteral("Son sayfa"));
    bar->addSeparator();

    m_zoom = new QComboBox(bar);
    m_zoom->addItems({QStringLiteral("Sayfa genişliği"), QStringLiteral("Tam sayfa"), QStringLiteral("25%"), QStringLiteral("50%"),
                      QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"),
                      QStringLiteral("400%")});
    bar->addWidget(m_zoom);
    // Entries 0 and 1 are the two fit modes, and every later entry is a percent label; this order
    // must match the items added above.
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            zoomToWidth();
        else if (index == 1)
            zoomToPage();
        else
            setZoomPercent(m_zoom->itemText(index).chopped(1).toInt());
    });
    bar->addSeparator();

    m_find = new QLineEdit(bar);
    m_find->setPlaceholderText(QStringLiteral("Bul"));
    m_find->setMaximumWidth(180);
    bar->addWidget(m_find);
    // Pressing Return does the same as the "Sonraki" button: it searches forward from the last
    // hit.
    connect(m_find, &QLineEdit::returnPressed, this, [this] { findNext(m_find->text()); });
    bar->addAction(QStringLiteral("Sonraki"), this, [this] { findNext(m_find->text()); });
    bar->addAction(QStringLiteral("Önceki"), this, [this] { findNext(m_find->text(), true); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("Kapat"), this, &QDialog::reject);

    auto* split = new QSplitter(this);
    m_outline = new QTreeWidget(split);
    m_outline->setHeaderHidden(true);
    connect(m_outline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Each outline item stores its page index, 0-based, under Qt::UserRole; refresh() sets it.
        goToPage(item->data(0, Qt::UserRole).toInt());
    });
    m_scroll = new QScrollArea(split);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The view is created without a parent because QScrollArea::setWidget takes it over.
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    // The scroll area takes all extra width, and the outline keeps its own width.
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    // Every scroll, whether by hand or from code, goes through scrolled(); m_jumping tells the two
    // cases apart.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::scrolled);
}

// Must run after every change of m_prepared. It re-points the view, which also re-lays it out and
// clears the highlight, sets the page box maximum, rebuilds the outline and then restores the zoom
// and the page.
void PreviewWindow::refresh()
{
    m_view->setReport(&m_prepared);
    m_pageBox->setMaximum(qMax(1, m_prepared.countPages()));
    m_outline->clear();
    QList<QTreeWidgetItem*> parents;
    for (const OutlineEntry& e : m_prepared.outline) {
        // The parents list is a stack indexed by level. For example, for levels 0, 1, 1, 0 the two
        // level-1 entries both attach under the first entry, and the second level-0 entry goes
        // back to the root.
        while (parents.size() > e.level)
            parents.removeLast();
        auto* item = parents.isEmpty() ? new QTreeWidgetItem(m_outline) : new QTreeWidgetItem(parents.last());
        item->setText(0, e.text);
        item->setData(0, Qt::UserRole, e.page);
        parents.append(item);
    }
    // A report without outline entries hides the tree, so the pages get the full width.
    m_outline->setVisible(!m_prepared.outline.isEmpty());
    // refit() runs before goToPage() because a new zoom changes the page tops that goToPage()
    // scrolls to.
    refit();
    // Keeps the current page when the new report still has it, and otherwise moves to its last
    // page. An empty report gives -1 here, and goToPage() ignores it.
    goToPage(qMin(m_current, m_prepared.countPages() - 1));
}

void PreviewWindow::updatePageLabel()
{
    // Signals are blocked so that setting the box from code triggers none of its handlers.
    m_pageBox->blockSignals(true);
    m_pageBox->setValue(m_current + 1);
    m_pageBox->blockSignals(false);
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(m_prepared.countPages()));
}

void PreviewWindow::goToPage(int page)
{
    // With no pages there is no valid index to clamp to, so m_current is left as it is.
    if (m_prepared.countPages() == 0)
        return;
    m_current = qBound(0, page, m_prepared.countPages() - 1);
    m_jumping = true; // the last page may not scroll to the top; keep the page asked for
    // Scrolls to 6 px above the page top, which is half of the view's 12 px gap, so the top edge
    // of the page stays visible.
    m_scroll->verticalScrollBar()->setValue(m_view->pageTop(m_current) - 6);
    m_jumping = false;
    updatePageLabel();
}

void PreviewWindow::scrolled()
{
    if (m_jumping)
        return;
    // Reads the page 8 px below the top of the viewport, so the small gap left by goToPage() still
    // counts as the page it scrolled to.
    const int page = m_view->pageAt(m_scroll->verticalScrollBar()->value() + 8);
    if (page != m_current) {
        m_current = page;
        updatePageLabel();
    }
}

void PreviewWindow::setZoomPercent(int percent)
{
    // Moving to Fit::None stops resize events from replacing the chosen percent.
    m_fit = Fit::None;
    m_view->setZoom(percent / 100.0);
    goToPage(m_current);
}

void PreviewWindow::zoomToWidth()
{
    if (m_prepared.countPages() == 0)
        return;
    const double widthMm = m_prepared.pageSizeAt(m_current).width();
    // Leave room for the vertical scroll bar that a fitted width nearly always brings.
    const int room = m_scroll->width() - m_scroll->verticalScrollBar()->sizeHint().width() - 34;
    // For example, a 210 mm page is about 793.7 px at zoom 1, so 700 px of room gives a zoom of
    // about 0.88, before PageView clamps it to 0.25–4.
    m_view->setZoom(room / (widthMm * 96 / 25.4));
    m_fit = Fit::Width;
    goToPage(m_current);
}

void PreviewWindow::zoomToPage()
{
    if (m_prepared.countPages() == 0)
        return;
    const QSizeF s = m_prepared.pageSizeAt(m_current);
    // The 30 px takes off the margins around the page; the smaller of the two ratios makes both
    // width and height fit.
    const double zx = (m_scroll->viewport()->width() - 30) / (s.width() * 96 / 25.4);
    const double zy = (m_scroll->viewport()->height() - 30) / (s.height() * 96 / 25.4);
    m_view->setZoom(qMin(zx, zy));
    m_fit = Fit::Page;
    goToPage(m_current);
}

// The search position, m_findPage and m_findItem, does not depend on the text, so a new search
// term continues after the previous hit. Only page setup resets m_findPage to -1, which makes the
// next search start at one end of the report.
bool PreviewWindow::findNext(const QString& text, bool backwards)
{
    if (text.isEmpty() || m_prepared.countPages() == 0)
        return false;
    // Walk items from the last hit in the chosen direction, wrapping once around.
    const int pages = m_prepared.countPages();
    int page = m_findPage < 0 ? (backwards ? pages - 1 : 0) : m_findPage;
    // For the first search, backwards starts one past the last item of the last page and forwards
    // starts before item 0, so the inner loop's first step lands on the end or the start.
    int item = m_findPage < 0 ? (backwards ? int(m_prepared.pageAt(page).items.size()) : -1) : m_findItem;
    // pages + 1 rounds visit the start page twice, so items on the start page before the last hit
    // are still checked after wrapping. Only Text items are matched.
    for (int steps = 0; steps <= pages; ++steps) {
        const QList<PageItem>& items = m_prepared.pageAt(page).items;
        for (int i = backwards ? item - 1 : item + 1; backwards ? i >= 0 : i < items.size(); backwards ? --i : ++i) {
            if (items[i].kind == PageItem::Kind::Text && items[i].text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = i;
                m_view->setHighlight(page, {i});
                goToPage(page);
                // Converts the item's top from mm on the page to widget pixels, using the same
                // 96/25.4 factor as PageView.
                const double y = m_view->pageTop(page) + items[i].rect.top() * m_view->zoom() * 96 / 25.4;
                // Keeps the current horizontal position and scrolls vertically until the hit is
                // visible, with 60 px to spare.
                m_scroll->ensureVisible(m_scroll->horizontalScrollBar()->value(), int(y), 0, 60);
                return true;
            }
        }
        // Wraps in both directions; for example, with 5 pages, going back from page 0 gives (0 +
        // 4) % 5 = 4.
        page = backwards ? (page + pages - 1) % pages : (page + 1) % pages;
        item = backwards ? int(m_prepared.pageAt(page).items.size()) : -1;
    }
    // A miss removes the old highlight but keeps the search position.
    m_view->setHighlight(-1, {});
    platform::MessageBox::information(this, QStringLiteral("'%1' bulunamadı.").arg(text));
    return false;
}

void PreviewWindow::exportAs(const QString& format)
{
    // Keyed by the same extensions that the export menu passes in.
    static const QHash<QString, QString> filters = {
        {QStringLiteral("pdf"), QStringLiteral("PDF dosyası (*.pdf)")},   {QStringLiteral("png"), QStringLiteral("PNG resmi (*.png)")},
        {QStringLiteral("jpg"), QStringLiteral("JPEG resmi (*.jpg)")},    {QStringLiteral("tif"), QStringLiteral("TIFF resmi (*.tif)")},
        {QStringLiteral("xlsx"), QStringLiteral("Excel tablosu (*.xlsx)")}, {QStringLiteral("csv"), QStringLiteral("CSV dosyası (*.csv)")},
        {QStringLiteral("html"), QStringLiteral("HTML sayfası (*.html)")}, {QStringLiteral("txt"), QStringLiteral("Metin dosyası (*.txt)")}};
    // The report's own name, in the documents folder, where the teacher looks for it afterwards.
    const QString base = platform::FileDialog::fileNameFrom(m_prepared.title, QStringLiteral("rapor"));
    // The suggested path is the documents folder plus a file name made from the title, with
    // "rapor" as the fallback, and the chosen extension.
    QString path = platform::FileDialog::saveFileName(
        this, QStringLiteral("Dışa Aktar"), filters.value(format),
        platform::FileDialog::documentsFolder() + u'/' + base + u'.' + format);
    // An empty path means the user cancelled.
    if (path.isEmpty())
        return;
    // The extension is appended only when the path has no dot anywhere.
    if (!path.contains(u'.'))
        path += u'.' + format;
    platform::guarded(this, [&] {
        // Any format that is not matched before the last branch is exported as plain text.
        if (format == QLatin1String("pdf"))
            exportPdf(m_prepared, path);
        else if (format == QLatin1String("png") || format == QLatin1String("jpg") || format == QLatin1String("tif"))
            exportImages(m_prepared, path, format);
        else if (format == QLatin1String("xlsx"))
            exportXlsx(m_prepared, path);
        else if (format == QLatin1String("csv"))
            exportCsv(m_prepared, path);
        else if (format == QLatin1String("html"))
            exportHtml(m_prepared, path);
        else
            exportText(m_prepared, path);
    });
}

void PreviewWindow::print()
{
    if (m_prepared.countPages() == 0)
        return;
    // setFullPage means page coordinates start at the paper edge, not at the printer's printable
    // area.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_prepared.title);
    printer.setFullPage(true);
    // Both the printer and the dialog use 1-based page numbers, from 1 to the page count.
    printer.setFromTo(1, m_prepared.countPages());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_prepared.countPages());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Converts the 1-based range the user chose into inclusive 0-based indices. For example, pages
    // 2–5 become 1–4, and a "to" past the end is cut to the last page.
    int from = 0, to = m_prepared.countPages() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        from = qMax(0, printer.fromPage() - 1);
        to = qMin(to, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // "Current page" prints only the page shown in the page box.
        from = to = m_current;
    }
    platform::guarded(this, [&] {
        PageStream stream(printer, QStringLiteral("Yazıcıya bağlanılamadı."));
        for (int i = from; i <= to; ++i)
            stream.add(m_prepared.pageAt(i));
        stream.finish();
    });
}

void PreviewWindow::pageSetup()
{
    // A direct call, not only the toolbar action, is ignored when no Reprepare function was given.
    if (!m_reprepare)
        return;
    PageSetupDialog dialog(m_setup, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The result is read only after the dialog is accepted, so cancelling leaves the report and
    // the setup as they were.
    const Page setup = dialog.result();
    platform::guarded(this, [&] {
        // The old report and setup are replaced only once the new layout has been built.
        PreparedReport again = m_reprepare(setup);
        m_prepared = std::move(again);
        m_setup = setup;
        // Resetting m_findPage makes the next search start again at the beginning, because the
        // saved page and item refer to the old layout.
        m_findPage = -1;
        refresh();
    });
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    // Page Up and Page Down move by whole pages, not by the scroll area's viewport step.
    if (event->key() == Qt::Key_PageDown) {
        goToPage(m_current + 1);
        return;
    }
    if (event->key() == Qt::Key_PageUp) {
        goToPage(m_current - 1);
        return;
    }
    if (event->matches(QKeySequence::Find)) {
        m_find->setFocus();
        m_find->selectAll();
        return;
    }
    // All other keys go to QDialog, which keeps Escape and the default dialog keys working.
    QDialog::keyPressEvent(event);
}

void PreviewWindow::refit()
{
    // With Fit::None, refit() does nothing and the chosen percent stays.
    if (m_fit == Fit::Width)
        zoomToWidth();
    else if (m_fit == Fit::Page)
        zoomToPage();
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A new window size changes the room available, so a fit zoom is worked out again.
    refit();
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refit(); // the viewport has its real size only now
}

// The report is copied into the window, and exec() blocks until the preview is closed. Page setup
// stays disabled here because no Reprepare function is passed.
void PreviewPresenter::present(const PreparedReport& prepared, QWidget* parent)
{
    PreviewWindow window(prepared, parent);
    window.exec();
}

void PreviewPresenter::presentWithPageSetup(const PreparedReport& prepared, QWidget* parent,
                                            const Reprepare& reprepare, const Page& setup)
{
    // Passing reprepare and setup enables page setup, which lays the report out again starting
    // from this Page.
    PreviewWindow window(prepared, parent, reprepare, setup);
    window.exec();
}

} // namespace report::ui
