/*
 * Lets the user edit the paper name, orientation and four margins of a Page. The fields are filled
 * from the page passed in, and result() builds a new Page from them. The dialog never writes back
 * to the caller's page; the caller decides what to do with result() after exec() returns Accepted.
 */
#include "report/ui/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace report::ui {

// m_page keeps a full copy so that result() can carry over every Page field this dialog does not
// show.
PageSetupDialog::PageSetupDialog(const Page& page, QWidget* parent) : QDialog(parent), m_page(page)
{
    setWindowTitle(QStringLiteral("Sayfa Yapısı"));
    auto* form = new QFormLayout(this);
    m_paper = new QComboBox(this);
    m_paper->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A3"), QStringLiteral("Letter")});
    // The combo box is not editable, so a paper name that is not in the list leaves the first
    // entry, A4, selected, and result() then reports A4.
    m_paper->setCurrentText(page.paper);
    form->addRow(QStringLiteral("Kağıt"), m_paper);
    m_orientation = new QComboBox(this);
    m_orientation->addItems({QStringLiteral("Dikey"), QStringLiteral("Yatay")});
    // Index 0 is portrait and index 1 is landscape; result() relies on the same mapping.
    m_orientation->setCurrentIndex(page.landscape ? 1 : 0);
    form->addRow(QStringLiteral("Yön"), m_orientation);
    const QString captions[4] = {QStringLiteral("Sol kenar (mm)"), QStringLiteral("Üst kenar (mm)"),
                                 QStringLiteral("Sağ kenar (mm)"), QStringLiteral("Alt kenar (mm)")};
    // The order is left, top, right, bottom, matching the captions above and the QMarginsF
    // constructor in result().
    const double values[4] = {page.margins.left(), page.margins.top(), page.margins.right(), page.margins.bottom()};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox(this);
        // Stored margins outside 0–100 mm are clamped by the spin box when they are loaded, so
        // result() can differ from the input even if the user touches nothing.
        m_margins[i]->setRange(0, 100);
        m_margins[i]->setDecimals(1);
        m_margins[i]->setValue(values[i]);
        form->addRow(captions[i], m_margins[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// Reads the widgets as they are now, so it is only meaningful after the dialog has been accepted.
Page PageSetupDialog::result() const
{
    Page p = m_page;
    p.paper = m_paper->currentText();
    p.landscape = m_orientation->currentIndex() == 1;
    p.margins = QMarginsF(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value());
    return p;
}

} // namespace report::ui
