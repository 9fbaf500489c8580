/*
 * Shows Qt message boxes for information, warnings, errors and yes/no questions, all through
 * show(), with a test mode held in file-level state. In test mode nothing is shown. Each call is
 * recorded in the shown list. Calls that are not questions answer Ok, and questions take the next
 * queued answer, or No when the queue is empty. guarded() runs an action and turns a thrown
 * core::Error or std::exception into a critical box.
 */
#include "platform/MessageBox.h"

#include "core/Error.h"

#include <QApplication>
#include <QMessageBox>
#include <QQueue>

namespace platform {

namespace {
bool g_testMode = false;
QQueue<MessageBox::Answer> g_answers;
QList<MessageBox::Shown> g_shown;
} // namespace

void MessageBox::information(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, Kind::Information, text, title);
}

void MessageBox::warning(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, Kind::Warning, text, title);
}

void MessageBox::critical(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, Kind::Critical, text, title);
}

MessageBox::Answer MessageBox::question(QWidget* parent, const QString& text, const QString& title)
{
    return show(parent, Kind::Question, text, title);
}

MessageBox::Answer MessageBox::questionOrCancel(QWidget* parent, const QString& text, const QString& title)
{
    return show(parent, Kind::Question, text, title, true);
}

MessageBox::Answer MessageBox::show(QWidget* parent, Kind kind, const QString& text, const QString& title,
                                    bool withCancel)
{
    if (g_testMode) {
        g_shown.append({kind, title, text});
        if (kind != Kind::Question)
            return Answer::Ok;
        return g_answers.isEmpty() ? Answer::No : g_answers.dequeue();
    }
    // An empty title falls back to the application's display name.
    const QString caption = title.isEmpty() ? QApplication::applicationDisplayName() : title;
    // A box is placed over its parent; over a window that is not up yet (the start-up check) it
    // would sit in the screen's corner, so it is centred on the screen instead.
    if (parent && !parent->window()->isVisible())
        parent = nullptr;
    switch (kind) {
    case Kind::Information:
        QMessageBox::information(parent, caption, text);
        return Answer::Ok;
    case Kind::Warning:
        QMessageBox::warning(parent, caption, text);
        return Answer::Ok;
    case Kind::Critical:
        QMessageBox::critical(parent, caption, text);
        return Answer::Ok;
    case Kind::Question: {
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel)
            buttons |= QMessageBox::Cancel;
        // Any button other than Yes or No maps to Cancel, including Cancel itself when withCancel
        // added it.
        const QMessageBox::StandardButton answer = QMessageBox::question(parent, caption, text, buttons);
        return answer == QMessageBox::Yes  ? Answer::Yes
               : answer == QMessageBox::No ? Answer::No
                                           : Answer::Cancel;
    }
    }
    // Reached only when kind holds a value outside the four listed.
    return Answer::Ok;
}

void MessageBox::setTestMode(bool on)
{
    // Switching either way clears the queued answers and the recorded boxes, so each test starts
    // with neither.
    g_testMode = on;
    g_answers.clear();
    g_shown.clear();
}

bool MessageBox::isTestMode() { return g_testMode; }

void MessageBox::setNextAnswer(Answer answer) { g_answers.enqueue(answer); }

const QList<MessageBox::Shown>& MessageBox::shown() { return g_shown; }

QString MessageBox::lastText() { return g_shown.isEmpty() ? QString() : g_shown.last().text; }

void MessageBox::clearShown() { g_shown.clear(); }

// Returns true only when the action finishes without throwing. Exceptions not derived from
// std::exception are not caught here and reach the caller.
bool guarded(QWidget* parent, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const core::Error& e) {
        MessageBox::critical(parent, e.message());
    } catch (const std::exception& e) {
        // The exception's what() text is read as UTF-8 and shown under the application's name,
        // since no title is passed.
        MessageBox::critical(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace platform
