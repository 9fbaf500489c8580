#pragma once

#include "data/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <vector>

class QWidget;

namespace db::ui {

/// Binds editors to fields of one dataset: QLineEdit, QSpinBox, QDoubleSpinBox, QDateEdit,
/// QComboBox (its current text) and QCheckBox ("True"/"False" text fields, 1/0 numbers).
/// Editors show the current row on scrolled/reset/stateChanged/fieldChanged; the user's typing
/// puts the dataset in Edit and writes each value that parses as the field's type. A line edit
/// being typed in is not redisplayed from its own field (so "2," or a half date survives);
/// its text is checked when editing finishes and on aboutToPost, where a text that does not
/// parse gives `error` and leaves the field unchanged.
class FieldBinder final : public QObject
{
    Q_OBJECT
public:
    explicit FieldBinder(Dataset* dataset, QObject* parent = nullptr);

    /// Binds an editor to a field (ASCII case-insensitive name); throws core::Error when the
    /// field does not exist or the widget kind is not supported.
    void bind(QWidget* editor, const QString& fieldName);
    /// Shows the current row in every editor.
    void refresh();
    /// Writes every editor that differs from its field (the dataset must be editing); a line
    /// edit whose text does not parse as its field's type gives `error` and is not written.
    void writeAll();

signals:
    /// Putting the dataset in Edit or writing a field failed; the window shows the text.
    void error(const QString& message);

private:
    struct Binding
    {
        QPointer<QWidget> editor;
        int field = -1;
        QVariant shown;      // the editor's value right after it showed the field
        bool typing = false; // a line edit the user types in: not redisplayed from its field
        QString reported;    // the unparsable text last reported, so one mistake gives one message
    };
    enum class Flush
    {
        Keystroke,
        Finished
    };
    void show(Binding& b);
    void showGuarded(Binding& b);
    /// Writes one editor; false when its text does not parse (reported as `error` on Finished).
    bool write(Binding& b, Flush mode);
    void userEdited(QWidget* editor);
    void editingFinished(QWidget* editor);
    Binding* binding(QWidget* editor);

    QPointer<Dataset> m_dataset;
    std::vector<Binding> m_bindings;
    bool m_showing = false;
    QPointer<QWidget> m_typing;
};

} // namespace db::ui
