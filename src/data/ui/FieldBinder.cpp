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
        for (const Binding& b : m_bindings) {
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
    Binding b{editor, f.index()};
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
    showGuarded(b);
}

void FieldBinder::refresh()
{
    for (const Binding& b : m_bindings)
        showGuarded(b);
}

void FieldBinder::showGuarded(const Binding& b)
{
    try {
        show(b);
    } catch (const core::Error& e) {
        // A stored text that is no number for a spin box: show the error, not a crash.
        m_showing = false;
        emit error(e.message());
    }
}

void FieldBinder::show(const Binding& b)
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
    m_showing = false;
}

void FieldBinder::write(const Binding& b)
{
    if (!b.editor || !m_dataset || !m_dataset->isEditing())
        return;
    Field& f = m_dataset->field(b.field);
    QVariant value;
    if (auto* line = qobject_cast<QLineEdit*>(b.editor)) {
        if (line->text() == f.asString())
            return;
        value = line->text();
    } else if (auto* spin = qobject_cast<QSpinBox*>(b.editor)) {
        if (!f.isNull() && f.asInt() == spin->value())
            return;
        value = qint64(spin->value());
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(b.editor)) {
        if (!f.isNull() && f.asFloat() == dspin->value())
            return;
        value = dspin->value();
    } else if (auto* dateEdit = qobject_cast<QDateEdit*>(b.editor)) {
        const QDate d = dateEdit->date() == dateEdit->minimumDate() && dateEdit->minimumDate() != dateEdit->maximumDate() && f.isNull()
                            ? QDate()
                            : dateEdit->date();
        if (d == f.asDate())
            return;
        value = d;
    } else if (auto* combo = qobject_cast<QComboBox*>(b.editor)) {
        if (combo->currentText() == f.asString())
            return;
        value = combo->currentText();
    } else if (auto* check = qobject_cast<QCheckBox*>(b.editor)) {
        if (!f.isNull() && check->isChecked() == f.asBool())
            return;
        if (f.type() == FType::String)
            value = check->isChecked() ? u"True"_s : u"False"_s;
        else
            value = qint64(check->isChecked() ? 1 : 0);
    }
    f.setValue(value);
}

void FieldBinder::writeAll()
{
    for (const Binding& b : m_bindings)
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
        for (const Binding& b : m_bindings) {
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
