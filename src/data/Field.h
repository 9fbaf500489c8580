#pragma once

#include "data/FieldDef.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

namespace db {

class Dataset;

/// A persistent field of a dataset: `TogrenciOgrNo` is `Togrenci.field("OgrNo")`.
/// Readers see NULL as "" / 0 / invalid date / empty bytes. Setters throw core::Error unless the
/// dataset is in Edit or Insert state; String(n) values are cut to n characters.
class Field final
{
public:
    Field(Dataset& dataset, int index, FieldDef def);

    const FieldDef& def() const { return m_def; }
    const QString& name() const { return m_def.name; }
    FType type() const { return m_def.type; }
    /// Grid caption: the label, or the name when no label is set.
    QString displayLabel() const;
    int index() const { return m_index; }
    Dataset& dataset() const { return *m_dataset; }

    bool isNull() const;
    /// The typed value: QString, qint64, double, QDate or QByteArray; a null QVariant for NULL.
    QVariant value() const;
    /// Display text: dates "dd.MM.yyyy", floats up to 15 significant digits with a decimal comma.
    QString asString() const;
    qint32 asInt() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QDate asDate() const;
    QByteArray asBlob() const;
    bool asBool() const; // the "True"/"False" settings and non-zero numbers

    /// Integer/Float/Date fields parse the text ("" -> NULL) and throw on text that is no number/date.
    void setString(const QString& text);
    void setInt(qint64 value);
    void setFloat(double value);
    void setDate(const QDate& date);       // an invalid date stores NULL
    void setBlob(const QByteArray& bytes); // an empty blob stores NULL
    /// Converts any of the value types above to the field's type.
    void setValue(const QVariant& value);
    void clear();

    /// Converts a value to what this field stores (text cut, dates ISO, currency rounded);
    /// throws core::Error on a value of the wrong kind. Used by the setters and by the layer.
    QVariant toStorage(const QVariant& value) const;
    /// Typed value of a stored one (ISO text -> QDate for Date fields).
    QVariant fromStorage(const QVariant& stored) const;

private:
    QVariant stored() const;
    void write(const QVariant& value);

    Dataset* m_dataset;
    int m_index;
    FieldDef m_def;
};

/// Cuts text to at most n characters without splitting a surrogate pair.
QString cutToLength(const QString& text, int n);
/// Float display text: up to 15 significant digits, decimal comma, no trailing zeros.
QString floatText(double value);
/// Display text of a typed value (as Field::value() gives it): dates "dd.MM.yyyy", floats as floatText,
/// bytes as UTF-8, NULL empty.
QString valueText(const QVariant& value);

} // namespace db
