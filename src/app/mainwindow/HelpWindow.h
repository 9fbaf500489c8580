#pragma once

#include <QDialog>

class QPushButton;

namespace app {

/// `Thlp`: shown only when the programme folder cannot be written at start-up; tells the user how
/// to give the programme the rights it needs.
class Thlp final : public QDialog
{
    Q_OBJECT
public:
    explicit Thlp(QWidget* parent = nullptr);

    static const QString& helpText();
    QPushButton* Button1() const { return m_button1; }

private:
    void Button1Click();
    QPushButton* m_button1 = nullptr;
};

} // namespace app
