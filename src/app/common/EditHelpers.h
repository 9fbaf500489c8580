#pragma once

#include <QValidator>

class QLineEdit;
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

} // namespace app
