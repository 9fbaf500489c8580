#pragma once

#include "report/Model.h"

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QVariant>

#include <memory>

class QJSEngine;

namespace report {

class ScriptWatchdog;

/// What the template script may ask of the running prepare.
class ScriptCallbacks
{
public:
    virtual ~ScriptCallbacks() = default;
    virtual QVariant scriptField(const QString& dataset, const QString& field) = 0;
    virtual int scriptCount(const QString& bandName) = 0;
    virtual int scriptLine() = 0;
    virtual int scriptLineAll() = 0;
    virtual int scriptPage() = 0;
};

/// A report object as a script global. Reads and writes go to the band instance being
/// printed; outside its band the proxy reads the design and ignores writes.
class ObjectProxy final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(double left READ left WRITE setLeft)
    Q_PROPERTY(double top READ top WRITE setTop)
    Q_PROPERTY(double width READ width WRITE setWidth)
    Q_PROPERTY(double height READ height WRITE setHeight)
    Q_PROPERTY(bool visible READ visible WRITE setVisible)
    Q_PROPERTY(QString fill READ fill WRITE setFill)
    Q_PROPERTY(QString color READ color WRITE setColor)
    Q_PROPERTY(double designWidth READ designWidth)
    Q_PROPERTY(double designHeight READ designHeight)
    Q_PROPERTY(QString name READ name)

public:
    explicit ObjectProxy(const ReportObject* design, QObject* parent = nullptr) : QObject(parent), m_design(design) {}
    void setInstance(ReportObject* instance) { m_instance = instance; }

    QString text() const { return current().text; }
    void setText(const QString& v);
    double left() const { return current().geometry.x(); }
    void setLeft(double v);
    double top() const { return current().geometry.y(); }
    void setTop(double v);
    double width() const { return current().geometry.width(); }
    void setWidth(double v);
    double height() const { return current().geometry.height(); }
    void setHeight(double v);
    bool visible() const { return current().visible; }
    void setVisible(bool v);
    QString fill() const;
    void setFill(const QString& v);
    QString color() const;
    void setColor(const QString& v);
    double designWidth() const { return m_design->geometry.width(); }
    double designHeight() const { return m_design->geometry.height(); }
    QString name() const { return m_design->name; }

private:
    const ReportObject& current() const { return m_instance ? *m_instance : *m_design; }
    const ReportObject* m_design;
    ReportObject* m_instance = nullptr;
};

/// `Engine` in scripts: fields of any dataset, counts and line numbers.
class ScriptApi final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int line READ line)
    Q_PROPERTY(int lineAll READ lineAll)
    Q_PROPERTY(int page READ page)

public:
    explicit ScriptApi(ScriptCallbacks* callbacks) : m_callbacks(callbacks) {}
    Q_INVOKABLE QVariant field(const QString& dataset, const QString& field) const;
    Q_INVOKABLE int count(const QString& band) const { return m_callbacks->scriptCount(band); }
    int line() const { return m_callbacks->scriptLine(); }
    int lineAll() const { return m_callbacks->scriptLineAll(); }
    int page() const { return m_callbacks->scriptPage(); }

private:
    ScriptCallbacks* m_callbacks;
};

/// One QJSEngine per prepare. Report variables live as script globals, so a handler's
/// `D01 = D01 + 1` is what a memo's [D01] prints. Each call runs under a watchdog that
/// interrupts a runaway script after the time limit or once the process has grown by the
/// memory limit during the call (0: no memory limit).
class ScriptHost final
{
public:
    /// Evaluates the template script and checks that every handler named in the template
    /// exists. Throws core::Error ("Betik hatası: ...").
    ScriptHost(const Report& report, ScriptCallbacks* callbacks, int timeLimitMs, qint64 memoryLimitBytes);
    ~ScriptHost();

    /// Points the proxies of these objects at the given instance copies; all others back
    /// at their design (read only).
    void bindInstances(QList<ReportObject>& instances);
    void unbindAll();
    /// Runs a handler; throws core::Error on a script error or when a limit is hit (the
    /// message names the template and the event).
    void call(const QString& handler);

    bool hasVariable(const QString& name) const;
    QVariant variable(const QString& name) const;
    void setVariable(const QString& name, const QVariant& value);

private:
    void throwIfStopped(const QString& event);

    std::unique_ptr<QJSEngine> m_engine;
    std::unique_ptr<ScriptApi> m_api;
    std::unique_ptr<ScriptWatchdog> m_watchdog;
    QHash<QString, ObjectProxy*> m_proxies; ///< lower-case object name
    QHash<QString, QString> m_variables;    ///< lower-case -> declared name
    QList<ObjectProxy*> m_bound;
    QJSValue m_global;                    ///< held: a fresh handle per call costs a page map
    QHash<QString, QJSValue> m_handlers;  ///< resolved once
    QString m_templateName;
    int m_timeLimitMs;
};

} // namespace report
