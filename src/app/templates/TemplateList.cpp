/*
 * A modal dialog over the template table: a grid of its FLAG and AD columns, and tool buttons that
 * add, change, copy, delete and run the table's current row. Adding and changing go through a
 * TemplateEditor once the editor mode has been set in the shared store state. Running loads the
 * row's design into the kind's report object and shows it. Picking only sets a flag in the store
 * state, so the caller reads the chosen template as the shared table's current row. The table is
 * not owned; every action works on its current row.
 */
#include "app/templates/TemplateList.h"

#include "app/common/DatasetGrid.h"
#include "app/templates/ReportModule.h"
#include "app/templates/TemplateEditor.h"
#include "app/templates/TemplateStore.h"
#include "data/Field.h"
#include "data/Table.h"
#include "platform/MessageBox.h"
#include "report/ReportKind.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace app::templates {

TemplateList::TemplateList(ReportModule& trm, db::Table& rapor, QWidget* parent)
    : QDialog(parent), m_trm(trm), m_rapor(rapor),
      m_grid(makeDatasetGrid(this, QString(), &rapor, {QStringLiteral("FLAG"), QStringLiteral("AD")}))
{
    setObjectName(QStringLiteral("Rapor"));
    setWindowTitle(QString()); // no caption of its own: the window manager shows the programme
    resize(560, 380);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { pick(); });
    // The filter stops Enter at the grid and turns it into a pick, so the grid's own key handling
    // never gets it.
    m_grid->installEventFilter(this); // Enter picks before the grid sees it

    auto* bar = new QHBoxLayout;
    auto add = [&](const QString& name, const QString& caption, void (TemplateList::*slot)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // NoFocus keeps keyboard focus in the grid after a button is clicked, so Enter still goes
        // through the grid's filter and picks.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
    };
    add(QStringLiteral("SpeedButton1"), QStringLiteral("Yeni "), &TemplateList::newTemplate);
    add(QStringLiteral("SpeedButton2"), QStringLiteral("Degiştir"), &TemplateList::changeTemplate);
    add(QStringLiteral("SpeedButton3"), QStringLiteral("Kopyala"), &TemplateList::copyTemplate);
    add(QStringLiteral("SpeedButton7"), QStringLiteral("Sil"), &TemplateList::deleteTemplate);
    add(QStringLiteral("SpeedButton5"), QStringLiteral("Çalıştır"), &TemplateList::runTemplate);
    bar->addStretch();
    auto* exit = new QToolButton(this);
    exit->setObjectName(QStringLiteral("SpeedButton6"));
    exit->setText(QStringLiteral("Çıkış"));
    exit->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(exit);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
}

QToolButton* TemplateList::button(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

void TemplateList::keyPressEvent(QKeyEvent* event)
{
    // Enter reaching the dialog itself is handled here and not passed on, so QDialog's
    // default-button handling never sees it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pick();
        return;
    }
    QDialog::keyPressEvent(event); // Esc closes
}

bool TemplateList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick();
            return true;
        }
    }
    // Other keys and other watched objects go through the normal filtering.
    return QDialog::eventFilter(watched, event);
}

void TemplateList::pick()
{
    // Outside pick mode, Enter and a double-click do nothing. The flag is set before the list is
    // shown and is never cleared here.
    if (!storeState().RaporSecimModu)
        return;
    // RaporSecildi is the only result the caller receives; which template was picked is left as
    // the table's current row.
    storeState().RaporSecildi = true;
    accept();
}

void TemplateList::openEditor(const QString& name)
{
    // The editor runs modally on the stack. It writes the shared table and store state before
    // control returns to the list.
    TemplateEditor editor(m_trm, m_rapor, name, this);
    editor.exec();
}

void TemplateList::newTemplate()
{
    // The mode must be set before the editor is built, because its constructor reads it.
    storeState().RaporAltMod = kModeAppend;
    openEditor(QStringLiteral("Yeni Rapor"));
}

void TemplateList::changeTemplate()
{
    storeState().RaporAltMod = kModeChange;
    // In change mode the editor's constructor loads this row's design into the kind's report
    // object. With no row, the name starts empty.
    openEditor(m_rapor.isEmpty() ? QString() : m_rapor.field(QStringLiteral("AD")).asString());
}

void TemplateList::copyTemplate()
{
    if (m_rapor.isEmpty())
        return;
    platform::guarded(this, [&] {
        // The copy passes through memory only; no temporary file is involved.
        const QString name = m_rapor.field(QStringLiteral("AD")).asString();
        const QString flag = m_rapor.field(QStringLiteral("FLAG")).asString();
        const QByteArray design = m_rapor.field(QStringLiteral("DESIGN")).asBlob();
        m_rapor.append();
        try {
            m_rapor.field(QStringLiteral("AD")).setString(report::copyTemplateName(name));
            m_rapor.field(QStringLiteral("DESIGN")).setBlob(design);
            m_rapor.field(QStringLiteral("FLAG")).setString(flag);
            m_rapor.post();
        } catch (...) {
            // cancel() drops the half-filled new row so the table does not stay in insert state.
            // The rethrow lets guarded report the error.
            m_rapor.cancel();
            throw;
        }
    });
}

void TemplateList::deleteTemplate()
{
    if (m_rapor.isEmpty())
        return;
    if (platform::MessageBox::question(this, QStringLiteral("KAYIT SİLİNECEK.  Onaylıyormusunuz?")) !=
        platform::MessageBox::Answer::Yes)
        return;
    // Deletion runs only after an explicit Yes. Any other answer leaves the row in place.
    platform::guarded(this, [&] { m_rapor.remove(); });
}

void TemplateList::runTemplate()
{
    const report::ReportKind* kind = m_trm.kinds().find(storeState().RaporFlag);
    report::Report* target = m_trm.reportOfKind(storeState().RaporFlag);
    // The kind and its report object must both exist, and there must be a current row whose design
    // can be loaded.
    if (!kind || !target || m_rapor.isEmpty())
        return;
    platform::guarded(this, [&] {
        // Loading replaces the content of the kind's shared report object, so later use of that
        // kind starts from this template.
        LoadReportFromBlobField(m_rapor.field(QStringLiteral("DESIGN")), *target);
        // The row's AD is passed as the title that names the shown pages, instead of the report's
        // own name.
        m_trm.ShowReport(kind->reportName, this, m_rapor.field(QStringLiteral("AD")).asString());
    });
}

} // namespace app::templates
