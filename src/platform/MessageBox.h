#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

/// Every message box of the suite goes through here, so tests can answer them.
/// In test mode nothing is shown: texts are recorded and questions take the queued answers
/// (No when none is queued).
class MessageBox final
{
public:
    enum class Answer { Ok, Yes, No, Cancel };
    enum class Kind { Information, Warning, Critical, Question };

    struct Shown
    {
        Kind kind;
        QString title;
        QString text;
    };

    static void information(QWidget* parent, const QString& text, const QString& title = {});
    static void warning(QWidget* parent, const QString& text, const QString& title = {});
    static void critical(QWidget* parent, const QString& text, const QString& title = {});
    /// Yes/No question; returns Yes or No.
    static Answer question(QWidget* parent, const QString& text, const QString& title = {});
    /// Yes/No/Cancel question (keep, throw away, go back); returns Yes, No or Cancel.
    static Answer questionOrCancel(QWidget* parent, const QString& text, const QString& title = {});

    // Test hooks.
    static void setTestMode(bool on);
    static bool isTestMode();
    static void setNextAnswer(Answer answer);
    static const QList<Shown>& shown();
    static QString lastText();
    static void clearShown();

private:
    static Answer show(QWidget* parent, Kind kind, const QString& text, const QString& title,
                       bool withCancel = false);
};

/// Runs an action started by the user; a core::Error or any std::exception ends it and is shown
/// as the standard error box. Returns false when the action failed.
bool guarded(QWidget* parent, const std::function<void()>& action);

} // namespace platform
