#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace app::templates {

/// `RaporAd`: the name of the template in use with the "(...)" button that opens the template
/// list. Its tag is the menu window's template flag: 0 = no template chosen for the current kind
/// in this window, 1 = chosen.
class TemplateNameEdit final : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateNameEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QToolButton* button() const { return m_button; }

signals:
    void buttonClicked();

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
    int m_tag = 0;
};

} // namespace app::templates
