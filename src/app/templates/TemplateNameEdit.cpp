/*
 * A read-only line edit paired with a "(...)" tool button. The button's click is forwarded as the
 * widget's buttonClicked signal, and the name changes only through setText.
 */
#include "app/templates/TemplateNameEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace app::templates {

TemplateNameEdit::TemplateNameEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    setObjectName(QStringLiteral("RaporAd"));
    m_edit->setReadOnly(true);
    m_button->setText(QStringLiteral("(...)"));
    auto* layout = new QHBoxLayout(this);
    // With zero margins and tight spacing, the edit and its button sit together like a single
    // field.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &TemplateNameEdit::buttonClicked);
}

QString TemplateNameEdit::text() const
{
    return m_edit->text();
}

void TemplateNameEdit::setText(const QString& text)
{
    m_edit->setText(text);
}

} // namespace app::templates
