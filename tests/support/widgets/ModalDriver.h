#pragma once

// Drives the modal dialog a window opens with exec(): the step runs once the dialog is the
// active modal widget, and the dialog must be closed by the step.

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace testsupport {

/// Runs `step` on the next modal dialog that opens (polling, up to `timeoutMs` of event-loop
/// turns). If the step leaves the dialog open, it is rejected so the test never hangs.
/// A watcher belongs to the test function (and data row) that started it: once another one
/// runs, it ends without acting, so a watcher left waiting by a slow or failed test never
/// takes the next test's dialog nor calls a step whose captured variables are gone.
inline void whenModalOpens(std::function<void(QDialog*)> step, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    auto* previous = QApplication::activeModalWidget();
    const auto currentTest = []() -> QByteArray {
        return QByteArray(QTest::currentTestFunction()) + '/' + QByteArray(QTest::currentDataTag());
    };
    QObject::connect(timer, &QTimer::timeout,
                     [timer, elapsed, previous, step = std::move(step), timeoutMs, currentTest,
                      owner = currentTest()] {
        const auto finish = [timer] {
            timer->stop();
            timer->deleteLater();
        };
        if (currentTest() != owner)
            return finish();
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog != previous && dialog->isVisible()) {
            finish();
            step(dialog);
            if (dialog->isVisible())
                dialog->reject();
            return;
        }
        *elapsed += 10;
        if (*elapsed > timeoutMs)
            finish();
    });
    timer->start(10);
}

} // namespace testsupport
