/*
 * Builds the export group box of the reading window from two radio groups (transfer kind and
 * scope), three code boxes and the start button. The start button only emits transferRequested.
 * The checked radio ids map directly to TransferKind and TransferScope. request() copies those
 * values and the typed codes into a TransferRequest, leaving class, exam and branch for the
 * caller.
 */
#include "dorvika/exports/ExportPanel.h"

#include "app/common/EditHelpers.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace dorvika::exports {

namespace {

// Each button's id equals its item position, so checkedId() later matches the enum values, and
// object names get that position as a suffix ("RG1_0", "RG1_1").
QGroupBox* radioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                      int checked, QButtonGroup*& group)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setObjectName(name + u'_' + QString::number(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    // `checked` must be a position below `items.size()`, because button() returns null for an
    // unknown id.
    group->button(checked)->setChecked(true);
    return box;
}

} // namespace

ExportPanel::ExportPanel(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(u"ExportPanel"_s);
    // The kind group starts on position 1 (the fixed-width text file), and the scope group starts
    // on position 0, the selected class, which scope() maps to SelectedBranch.
    QGroupBox* rg1 =
        radioGroup(this, u"RG1"_s, u"Veri Transfer Bölümü"_s,
                   {u"EXCEL Dosyasına"_s, u"Sabit Alan Uzunluklu TXT/DAT Dosyasına "_s}, 1, m_kind);
    QGroupBox* rg2 = radioGroup(this, u"RG2"_s, u"Transfer Filitresi"_s,
                                {u"Seçilen Sınıf"_s, u"Tüm Sınıflar"_s}, 0, m_scope);

    // The widths of the codes in the fixed-width line: 2, 2 and 9 characters.
    m_ilkd = codeBox(u"ilkd"_s, 2);
    m_ilcekd = codeBox(u"ilcekd"_s, 2);
    m_okulkd = codeBox(u"Okulkd"_s, 9);
    // The codes and the start button share one narrow column, so the panel fits under the steps and the
    // pictures of the reading window.
    auto* codes = new QGridLayout;
    codes->setVerticalSpacing(2);
    codes->addWidget(new QLabel(u"İL"_s, this), 0, 0);
    codes->addWidget(m_ilkd, 0, 1);
    codes->addWidget(new QLabel(u"İLÇE"_s, this), 0, 2);
    codes->addWidget(m_ilcekd, 0, 3);
    // The institution label spans all four columns of row 1, and its wider box spans row 2,
    // left-aligned so it keeps its fixed width.
    codes->addWidget(new QLabel(u"Okul Kurum Kodu"_s, this), 1, 0, 1, 4);
    codes->addWidget(m_okulkd, 2, 0, 1, 4, Qt::AlignLeft);

    m_start = new QToolButton(this);
    m_start->setObjectName(u"RzToolButton1"_s);
    m_start->setText(u"Transfere Başla"_s);
    m_start->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_start->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_start, &QToolButton::clicked, this, &ExportPanel::transferRequested);
    codes->addWidget(m_start, 3, 0, 1, 4, Qt::AlignLeft);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(rg1);
    layout->addWidget(rg2);
    layout->addLayout(codes);
}

QLineEdit* ExportPanel::codeBox(const QString& name, int characters)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    app::upperCaseInput(edit);
    // Room for the whole code in the widest letters, plus the frame and the inner margins.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(characters, u'W')) + 16);
    return edit;
}

TransferKind ExportPanel::kind() const
{
    // Any id other than 0, including -1 when nothing is checked, gives Text.
    return m_kind->checkedId() == 0 ? TransferKind::Excel : TransferKind::Text;
}

TransferScope ExportPanel::scope() const
{
    // Any id other than 1 gives SelectedBranch, the panel's default scope.
    return m_scope->checkedId() == 1 ? TransferScope::AllClasses : TransferScope::SelectedBranch;
}

TransferRequest ExportPanel::request() const
{
    // classValue, classText, examCode and branch stay empty here for the reading window to fill.
    TransferRequest r;
    r.kind = kind();
    r.scope = scope();
    r.ilkd = m_ilkd->text();
    r.ilcekd = m_ilcekd->text();
    r.Okulkd = m_okulkd->text();
    return r;
}

} // namespace dorvika::exports
