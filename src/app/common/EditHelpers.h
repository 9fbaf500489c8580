#pragma once

#include <QStyle>
#include <QValidator>

#include <initializer_list>

namespace db {
class Dataset;
namespace ui {
class FieldBinder;
}
} // namespace db

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace app {

/// Turns typed or pasted letters into upper case with Turkish rules (i -> İ), one character for
/// one, so the cursor stays where it was.
class TurkishUpperValidator final : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

/// Gives a line edit the Turkish upper-casing validator.
void upperCaseInput(QLineEdit* edit);

/// Enter or Return in an editor of `window` moves the focus to the next control instead of
/// pressing the default button, as the data-entry windows of the suite do.
void enterMovesFocus(QWidget* window);

/// A field binder for a window's editors; a value the field refuses is shown as a warning.
db::ui::FieldBinder* makeBinder(QWidget* window, db::Dataset* dataset);

/// A named push button that Enter never presses (Enter moves the focus in these windows).
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption);

/// A named picture button with a standard icon and a tool tip; `iconSize` 0 keeps the default.
QToolButton* makeToolButton(QWidget* parent, const QString& objectName, QStyle::StandardPixmap icon,
                            const QString& toolTip, int iconSize = 0);

/// A row of buttons pushed to the right end.
QBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

} // namespace app
