#pragma once

// Drives the modal dialog a window opens with exec(): the step runs once the dialog is the
// active modal widget, and the dialog must be closed by the step.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace testsupport {

/// Runs `step` on the next modal dialog that opens (polling, up to `timeoutMs`). If the step
/// leaves the dialog open, it is rejected so the test never hangs.
inline void whenModalOpens(std::function<void(QDialog*)> step, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    auto* previous = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, previous, step = std::move(step), timeoutMs] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog != previous && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step(dialog);
            if (dialog->isVisible())
                dialog->reject();
            return;
        }
        *elapsed += 10;
        if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace testsupport
