/*
 * Small helpers for the data-entry windows: a validator that upper-cases with Turkish rules, an
 * event filter that turns Enter into a move to the next focusable control, a field binder whose
 * errors show as warnings, and buttons and button rows. enterMovesFocus installs its filter only
 * on the editors that exist when it is called, so it must run after the window's controls are
 * built.
 */
#include "app/common/EditHelpers.h"

#include "core/TurkishCase.h"
#include "data/ui/FieldBinder.h"
#include "platform/MessageBox.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace app {

QValidator::State TurkishUpperValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    // The result is always Acceptable, so input is never refused; only its letters change case.
    input = core::turkishUpper(input);
    return Acceptable;
}

void upperCaseInput(QLineEdit* edit)
{
    edit->setValidator(new TurkishUpperValidator(edit));
}

namespace {

class EnterMovesFocus final : public QObject
{
public:
    using QObject::QObject;

    // Every Enter or Return that reaches the end is consumed, even when no next control is found,
    // so the default button never receives it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto* editor = qobject_cast<QWidget*>(watched);
        if (!editor)
            return false;
        // The line edit inside a spin box or combo stands for its owner.
        if (QWidget* owner = editor->parentWidget();
            qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner))
            editor = owner;
        // While a combo's popup is open, Enter is left to choose the item.
        if (auto* combo = qobject_cast<QComboBox*>(editor);
            combo && combo->view() && combo->view()->isVisible())
            return false;
        QWidget* window = editor->window();
        QWidget* next = editor->nextInFocusChain();
        // This walks the focus chain and skips the editor's own children (a spin box's inner
        // edit), disabled or hidden widgets, widgets without tab focus, and widgets in other
        // windows. It stops if the chain wraps back to the editor.
        while (next && next != editor &&
               (editor->isAncestorOf(next) || !next->isEnabled() || !next->isVisible() ||
                !(next->focusPolicy() & Qt::TabFocus) || next->window() != window))
            next = next->nextInFocusChain();
        if (next && next != editor)
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
};

} // namespace

void enterMovesFocus(QWidget* window)
{
    // One filter is shared by all the editors. Its parent is the window, so it lives as long as
    // the window does.
    auto* filter = new EnterMovesFocus(window);
    const auto editors = window->findChildren<QWidget*>();
    for (QWidget* w : editors) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(filter);
    }
}

db::ui::FieldBinder* makeBinder(QWidget* window, db::Dataset* dataset)
{
    auto* binder = new db::ui::FieldBinder(dataset, window);
    QObject::connect(binder, &db::ui::FieldBinder::error, window,
                     [window](const QString& message) { platform::MessageBox::warning(window, message); });
    return binder;
}

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Without this, a button in a dialog could become the default and take Enter.
    b->setAutoDefault(false);
    return b;
}

QToolButton* makeToolButton(QWidget* parent, const QString& objectName, QStyle::StandardPixmap icon,
                            const QString& toolTip, int iconSize)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(parent->style()->standardIcon(icon));
    // A size of 0 or less keeps the style's icon size.
    if (iconSize > 0)
        b->setIconSize({iconSize, iconSize});
    b->setToolTip(toolTip);
    return b;
}

QBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch goes in first, so the buttons are pushed to the right end.
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace app
