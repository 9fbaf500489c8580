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
            if (b.field == index)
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
    for (Binding& b : m_bindings)
        showGuarded(b);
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
    m_showing = false;
}

void FieldBinder::write(Binding& b)
{
    if (!b.editor || !m_dataset || !m_dataset->isEditing())
        return;
    const QVariant now = editorValue(b.editor);
    if (now == b.shown)
        return;
    Field& f = m_dataset->field(b.field);
    QVariant value = now;
    if (auto* check = qobject_cast<QCheckBox*>(b.editor)) {
        if (f.type() == FType::String)
            value = check->isChecked() ? u"True"_s : u"False"_s;
        else
            value = qint64(check->isChecked() ? 1 : 0);
    }
    f.setValue(value);
    b.shown = now;
}

void FieldBinder::writeAll()
{
    for (Binding& b : m_bindings)
        write(b);
}

void FieldBinder::userEdited(QWidget* editor)
{
    if (m_showing || !m_dataset)
        return;
    try {
        if (!m_dataset->isEditing()) {
            auto* table = qobject_cast<Table*>(m_dataset.data());
            if (!table)
                return;
            // edit() shows the row again through stateChanged; the editor being typed in keeps its text.
            m_typing = editor;
            table->edit();
            m_typing = nullptr;
        }
        for (Binding& b : m_bindings) {
            if (b.editor == editor)
                write(b);
        }
    } catch (const core::Error& e) {
        m_typing = nullptr;
        refresh();
        emit error(e.message());
    }
}

} // namespace db::ui
