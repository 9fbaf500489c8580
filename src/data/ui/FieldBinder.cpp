#include "data/ui/FieldBinder.h"

#include "core/Error.h"
#include "data/Dataset.h"
#include "data/Table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace db::ui {

FieldBinder::FieldBinder(Dataset* dataset, QObject* parent) : QObject(parent), m_dataset(dataset)
{
    connect(dataset, &Dataset::scrolled, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::reset, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::stateChanged, this, &FieldBinder::refresh);
    connect(dataset, &Dataset::fieldChanged, this, [this](int index) {
        for (Binding& b : m_bindings) {
            // The box being typed in is the source of the value: redisplaying it would eat "2," or "15.0".
            if (b.field == index && !b.typing)
                showGuarded(b);
        }
    });
    // Pending typing goes into the buffer before the row is written.
    connect(dataset, &Dataset::aboutToPost, this, &FieldBinder::writeAll);
}

void FieldBinder::bind(QWidget* editor, const QString& fieldName)
{
    Field& f = m_dataset->field(fieldName);
    Binding b{editor, f.index(), {}};
    const auto edited = [this, editor] { userEdited(editor); };
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (f.type() == FType::String && f.def().size > 0)
            line->setMaxLength(f.def().size);
        connect(line, &QLineEdit::textEdited, this, edited);
        connect(line, &QLineEdit::editingFinished, this, [this, editor] { editingFinished(editor); });
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        connect(spin, &QSpinBox::valueChanged, this, edited);
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(editor)) {
        connect(dspin, &QDoubleSpinBox::valueChanged, this, edited);
    } else if (auto* dateEdit = qobject_cast<QDateEdit*>(editor)) {
        connect(dateEdit, &QDateEdit::dateChanged, this, edited);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        connect(combo, &QComboBox::currentTextChanged, this, edited);
    } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        connect(check, &QCheckBox::toggled, this, edited);
    } else {
        throw core::Error(u"“"_s + fieldName + u"” alanına bu düzenleyici bağlanamaz."_s);
    }
    m_bindings.push_back(b);
    showGuarded(m_bindings.back());
}

void FieldBinder::refresh()
{
    // Navigation, post and cancel end the typing: every box shows the current row again.
    for (Binding& b : m_bindings) {
        b.typing = false;
        showGuarded(b);
    }
}

FieldBinder::Binding* FieldBinder::binding(QWidget* editor)
{
    for (Binding& b : m_bindings) {
        if (b.editor == editor)
            return &b;
    }
    return nullptr;
}

void FieldBinder::showGuarded(Binding& b)
{
    try {
        show(b);
    } catch (const core::Error& e) {
        // A stored text that is no number for a spin box: show the error, not a crash.
        m_showing = false;
        emit error(e.message());
    }
}

namespace {

// What an editor holds, in one comparable form.
QVariant editorValue(QWidget* editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        return spin->value();
    if (auto* dspin = qobject_cast<QDoubleSpinBox*>(editor))
        return dspin->value();
    if (auto* dateEdit = qobject_cast<QDateEdit*>(editor))
        return dateEdit->date();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    if (auto* check = qobject_cast<QCheckBox*>(editor))
        return check->isChecked();
    return {};
}

// Why a typed text cannot go into a field of this type; empty when it can ("" stores NULL).
QString textProblem(const Field& f, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    QString sentence;
    switch (f.type()) {
    case FType::String:
    case FType::Blob:
        return {};
    case FType::Integer:
    case FType::Smallint:
    case FType::AutoInc: {
        bool ok = false;
        text.trimmed().toLongLong(&ok);
        if (ok) {
            try {
                f.toStorage(text); // the range check of the field
                return {};
            } catch (const core::Error& e) {
                return e.message();
            }
        }
        sentence = u"Geçerli bir tam sayı giriniz."_s;
        break;
    }
    case FType::Float:
    case FType::Currency:
        sentence = u"Geçerli bir sayı giriniz."_s;
        break;
    case FType::Date:
        sentence = u"Geçerli bir tarih giriniz (gg.aa.yyyy)."_s;
        break;
    }
    try {
        f.toStorage(text);
        return {};
    } catch (const core::Error&) {
        return u"“"_s + f.displayLabel() + u"”: "_s + sentence;
    }
}

} // namespace

void FieldBinder::show(Binding& b)
{
    if (!b.editor || !m_dataset || b.editor == m_typing)
        return;
    const Field& f = m_dataset->field(b.field);
    m_showing = true;
    if (auto* line = qobject_cast<QLineEdit*>(b.editor)) {
        const QString text = f.asString();
        if (line->text() != text)
            line->setText(text);
    } else if (auto* spin = qobject_cast<QSpinBox*>(b.editor)) {
        spin->setValue(f.asInt());
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(b.editor)) {
        dspin->setValue(f.asFloat());
    } else if (auto* dateEdit = qobject_cast<QDateEdit*>(b.editor)) {
        const QDate d = f.asDate();
        dateEdit->setDate(d.isValid() ? d : dateEdit->minimumDate());
    } else if (auto* combo = qobject_cast<QComboBox*>(b.editor)) {
        const QString text = f.asString();
        const int i = combo->findText(text);
        if (i >= 0)
            combo->setCurrentIndex(i);
        else if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(-1);
    } else if (auto* check = qobject_cast<QCheckBox*>(b.editor)) {
        check->setChecked(f.asBool());
    }
    // A NULL shows as 0, an empty text or the minimum date: only what the user changed since is written.
    b.shown = editorValue(b.editor);
    b.reported.clear();
    m_showing = false;
}

bool FieldBinder::write(Binding& b, Flush mode)
{
    if (!b.editor || !m_dataset || !m_dataset->isEditing())
        return true;
    const QVariant now = editorValue(b.editor);
    if (now == b.shown)
        return true;
    Field& f = m_dataset->field(b.field);
    QVariant value = now;
    if (auto* line = qobject_cast<QLineEdit*>(b.editor)) {
        // A half-typed number or date stays in the box only; the field keeps its value meanwhile.
        const QString problem = textProblem(f, line->text());
        if (!problem.isEmpty()) {
            if (mode == Flush::Finished && b.reported != line->text()) {
                b.reported = line->text();
                emit error(problem);
            }
            return false;
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(b.editor)) {
        if (f.type() == FType::String)
            value = check->isChecked() ? u"True"_s : u"False"_s;
        else
            value = qint64(check->isChecked() ? 1 : 0);
    }
    f.setValue(value);
    b.shown = now;
    return true;
}

void FieldBinder::writeAll()
{
    for (Binding& b : m_bindings)
        write(b, Flush::Finished);
}

void FieldBinder::userEdited(QWidget* editor)
{
    if (m_showing || !m_dataset)
        return;
    try {
        // edit() shows the row again through stateChanged, and the write below echoes through
        // fieldChanged: the editor being typed in keeps its text through both.
        m_typing = editor;
        if (!m_dataset->isEditing()) {
            auto* table = qobject_cast<Table*>(m_dataset.data());
            if (!table) {
                m_typing = nullptr;
                return;
            }
            table->edit();
        }
        if (Binding* b = binding(editor)) {
            if (qobject_cast<QLineEdit*>(editor)) {
                b->typing = true;
                b->reported.clear();
            }
            write(*b, Flush::Keystroke);
        }
        m_typing = nullptr;
    } catch (const core::Error& e) {
        m_typing = nullptr;
        refresh();
        emit error(e.message());
    }
}

void FieldBinder::editingFinished(QWidget* editor)
{
    Binding* b = binding(editor);
    if (!b || !b->typing || !m_dataset)
        return;
    try {
        // A text that still does not parse stays in the box to be corrected.
        if (!write(*b, Flush::Finished))
            return;
    } catch (const core::Error& e) {
        emit error(e.message());
        return;
    }
    b->typing = false;
    showGuarded(*b); // the stored form: "2," becomes "2", "1.3.2026" becomes "01.03.2026"
}

} // namespace db::ui
