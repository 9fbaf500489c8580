#pragma once

// Finding and working the named controls of a window under test.

#include "support/widgets/Typing.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

namespace testsupport {

/// The child control with this object name; a missing control ends the test run.
template <typename T> T* child(QWidget* window, const QString& name)
{
    T* c = window->findChild<T*>(name);
    if (!c)
        qFatal("missing control %s", qPrintable(name));
    return c;
}

/// Replaces the text of a named line edit by typing.
inline void typeInto(QWidget* window, const QString& name, const QString& text)
{
    auto* box = child<QLineEdit>(window, name);
    box->selectAll();
    typeText(box, text);
}

inline void click(QWidget* window, const QString& name)
{
    child<QAbstractButton>(window, name)->click();
}

} // namespace testsupport
