#include "app/templates/TemplateEditor.h"

#include "app/common/EditHelpers.h"
#include "app/templates/ReportModule.h"
#include "app/templates/TemplateStore.h"
#include "core/Error.h"
#include "data/Field.h"
#include "data/Table.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app::templates {

namespace {

/// The kind's built-in when the list holds no row to design from.
void loadCurrentOrBuiltIn(ReportModule& trm, db::Table& rapor, report::Report& target)
{
    const report::ReportKind* kind = trm.kinds().find(storeState().RaporFlag);
    if (!rapor.isEmpty() && !rapor.field(QStringLiteral("DESIGN")).isNull())
        LoadReportFromBlobField(rapor.field(QStringLiteral("DESIGN")), target);
    else if (kind)
        target = trm.builtIn(kind->reportName);
}

} // namespace

TemplateEditor::TemplateEditor(ReportModule& trm, db::Table& rapor, const QString& name, QWidget* parent)
    : QDialog(parent), m_trm(trm), m_rapor(rapor), m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("RaporAlt"));
    setWindowTitle(QString()); // no caption of its own: the window manager shows the programme
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMaxLength(45);
    m_edit->setText(name);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("RAPOR ADI"), this));
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    auto add = [&](const QString& caption, const QString& objectName, auto slot) {
        QPushButton* b = makeButton(this, objectName, caption);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    add(QStringLiteral("&Tasarım"), QStringLiteral("Tasarim"), &TemplateEditor::design);
    add(QStringLiteral("&Kaydet"), QStringLiteral("Kaydet"), &TemplateEditor::save);
    add(QStringLiteral("&Vazgeç"), QStringLiteral("Vazgec"), &QDialog::reject);
    layout->addLayout(buttons);

    // A change without the designer keeps the row's own design: the kind's report object
    // starts from the row, not from whatever template was loaded into it last.
    if (storeState().RaporAltMod == kModeChange) {
        if (report::Report* target = m_trm.reportOfKind(storeState().RaporFlag)) {
            try {
                if (!m_rapor.isEmpty() && !m_rapor.field(QStringLiteral("DESIGN")).isNull())
                    LoadReportFromBlobField(m_rapor.field(QStringLiteral("DESIGN")), *target);
            } catch (const core::Error&) {
                // An unreadable design is replaced by the one in memory when saved.
            }
        }
    }
}

void TemplateEditor::design()
{
    const report::ReportKind* kind = m_trm.kinds().find(storeState().RaporFlag);
    report::Report* target = m_trm.reportOfKind(storeState().RaporFlag);
    if (!kind || !target)
        return;
    platform::guarded(this, [&] {
        if (!m_stored)
            loadCurrentOrBuiltIn(m_trm, m_rapor, *target);
        // The designer's "Kaydet" writes into the template row at once, under the name typed here.
        m_trm.DesignReport(
            kind->reportName, this, [this](const report::Report& design) { store(design); }, m_edit->text());
    });
}

void TemplateEditor::store(const report::Report& design)
{
    StoreState& state = storeState();
    if (!m_trm.kinds().contains(state.RaporFlag))
        return;
    // A new template is appended once; every later save changes that row.
    const bool append = state.RaporAltMod == kModeAppend && !m_stored;
    if (append)
        m_rapor.append();
    else
        m_rapor.edit();
    try {
        m_rapor.field(QStringLiteral("AD")).setString(m_edit->text());
        SaveReportToBlobField(m_rapor.field(QStringLiteral("DESIGN")), design);
        m_rapor.field(QStringLiteral("FLAG")).setString(state.RaporFlag);
        m_rapor.post();
    } catch (...) {
        m_rapor.cancel();
        throw;
    }
    m_stored = true;
}

void TemplateEditor::save()
{
    report::Report* target = m_trm.reportOfKind(storeState().RaporFlag);
    if (!target) {
        accept();
        return;
    }
    if (platform::guarded(this, [&] { store(*target); }))
        accept();
}

} // namespace app::templates
