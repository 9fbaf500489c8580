/*
 * Converts field values between the form kept in a row and the typed values callers use. Reading
 * goes stored() -> fromStorage(), which normalises by the field's FType, then an asX() accessor
 * coerces further. Writing goes through write(), which requires Edit or Insert state. It converts
 * with toStorage(), which truncates strings, range-checks integers, rounds currency and turns
 * dates into ISO text, and passes the result to the dataset's setCurrentValue(). Number text uses
 * a comma as decimal separator, and both dot and comma are accepted when parsing.
 */
#include "data/Field.h"

#include "core/Error.h"
#include "core/FormatSettings.h"
#include "data/Dataset.h"

#include <QDateTime>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace db {

namespace {

// An invalid QVariant and a typed null are both treated as SQL NULL.
bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Bool counts as a number, so true written to an Integer or Float field stores 1.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Falls back to ISO parsing of the first ten characters, so ISO text followed by a time part still
// yields its date; returns an invalid QDate when both fail.
QDate parseAnyDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = core::parseDate(t);
    if (!d.isValid())
        d = QDate::fromString(t.left(10), Qt::ISODate);
    return d;
}

bool parseFloat(QString text, double& out)
{
    text = text.trimmed();
    // A comma becomes a dot, so "3,5" parses as 3.5, while "1.234,5" becomes "1.234.5" and fails;
    // NaN and infinities are rejected.
    text.replace(u',', u'.');
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && std::isfinite(out);
}

} // namespace

QString cutToLength(const QString& text, int n)
{
    // A size of zero or less means no limit.
    if (n <= 0 || text.size() <= n)
        return text;
    // Count characters (code points), never splitting a surrogate pair.
    qsizetype i = 0;
    int count = 0;
    // Counts code points: with n = 2 and a surrogate pair first, i advances by 2 for that one
    // character, so the pair is kept whole.
    while (i < text.size() && count < n) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            i += 2;
        else
            ++i;
        ++count;
    }
    return text.left(i);
}

QString floatText(double value)
{
    if (value == 0)
        return u"0"_s;
    // Uses 15 significant digits; 1.5 becomes "1,5" and 0 is special-cased to "0".
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Exponent form only for very large or small numbers, as the display format does.
        const double a = std::fabs(value);
        // Exponent form stays only outside [1e-5, 1e15). For 1e-5, 'g' gives "1e-05"; floor(log10)
        // is -5, so 19 decimals are printed and trimmed to "0.00001". For 1e15 the result is
        // "1E+15".
        if (a >= 1e-5 && a < 1e15) {
            s = QString::number(value, 'f', 15 - int(std::floor(std::log10(a))) - 1);
            if (s.contains(u'.')) {
                while (s.endsWith(u'0'))
                    s.chop(1);
                if (s.endsWith(u'.'))
                    s.chop(1);
            }
        } else {
            s.replace(u"e+"_s, u"E+"_s).replace(u"e-"_s, u"E-"_s);
        }
    }
    s.replace(u'.', u',');
    return s;
}

Field::Field(Dataset& dataset, int index, FieldDef def)
    : m_dataset(&dataset), m_index(index), m_def(std::move(def))
{
}

QString Field::displayLabel() const
{
    return m_def.label.isEmpty() ? m_def.name : m_def.label;
}

QVariant Field::stored() const
{
    return m_dataset->currentValue(m_index);
}

bool Field::isNull() const
{
    return isNullValue(stored());
}

QVariant Field::value() const
{
    return fromStorage(stored());
}

QVariant Field::fromStorage(const QVariant& s) const
{
    // Stored values may come back in another type than the field's, so each case normalises what
    // the engine returned.
    if (isNullValue(s))
        return {};
    switch (m_def.type) {
    case FType::String:
        if (s.typeId() == QMetaType::Double)
            return floatText(s.toDouble());
        if (s.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(s.toByteArray());
        return s.toString();
    case FType::Integer:
    case FType::Smallint:
    case FType::AutoInc:
        // A REAL in an integer column is rounded half away from zero: 2.6 gives 3.
        if (s.typeId() == QMetaType::Double)
            return qint64(std::llround(s.toDouble()));
        if (s.typeId() == QMetaType::QString) {
            bool ok = false;
            const qint64 v = s.toString().trimmed().toLongLong(&ok);
            if (ok)
                return v;
            double d = 0;
            if (parseFloat(s.toString(), d))
                return qint64(std::llround(d));
            // Non-numeric text is kept as text, so asLargeInt() later throws for it.
            return s;
        }
        return s.toLongLong();
    case FType::Float:
    case FType::Currency:
        if (s.typeId() == QMetaType::QString) {
            double d = 0;
            return parseFloat(s.toString(), d) ? QVariant(d) : s;
        }
        return s.toDouble();
    case FType::Date:
        if (s.typeId() == QMetaType::QString) {
            const QDate d = parseAnyDate(s.toString());
            return d.isValid() ? QVariant(d) : QVariant();
        }
        // Only text is parsed as a date; any other stored type reads as null.
        return {};
    case FType::Blob:
        if (s.typeId() == QMetaType::QString)
            return s.toString().toUtf8();
        return s.toByteArray();
    }
    return s;
}

// Text form of a normalised value: doubles through floatText(), dates through core::formatDate(),
// bytes decoded as UTF-8.
QString valueText(const QVariant& v)
{
    if (isNullValue(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        return floatText(v.toDouble());
    case QMetaType::QDate:
        return core::formatDate(v.toDate());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QString Field::asString() const
{
    return valueText(value());
}

// Null and blank text give 0, dates give their Julian day number, and other non-integer text
// throws core::Error naming the field.
qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return qint64(std::llround(v.toDouble()));
    case QMetaType::QDate:
        return v.toDate().toJulianDay();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
        throw core::Error(u"'"_s + t + u"' geçerli bir tam sayı değil (“"_s + m_def.name + u"” alanı)."_s);
    }
    default:
        return 0;
    }
}

qint32 Field::asInt() const
{
    return qint32(asLargeInt());
}

double Field::asFloat() const
{
    // Same rules as asLargeInt() but keeps the fraction; text is parsed with parseFloat(), so
    // "2,5" gives 2.5.
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        double d = 0;
        if (parseFloat(t, d))
            return d;
        throw core::Error(u"'"_s + t + u"' geçerli bir sayı değil (“"_s + m_def.name + u"” alanı)."_s);
    }
    default:
        return 0;
    }
}

QDate Field::asDate() const
{
    const QVariant v = value();
    // Text values are parsed; null or any other type gives an invalid QDate.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QString)
        return parseAnyDate(v.toString());
    return {};
}

QByteArray Field::asBlob() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // Non-byte values are stored as the UTF-8 of their asString() text.
    return asString().toUtf8();
}

bool Field::asBool() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return false;
    // Only text equal to "True" in any case is true, so the text "1" reads as false; numbers are
    // true when non-zero.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().compare(u"True"_s, Qt::CaseInsensitive) == 0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
        return v.toDouble() != 0;
    return false;
}

QVariant Field::toStorage(const QVariant& v) const
{
    if (isNullValue(v))
        return {};
    // Builds the error for a value this field type cannot take, quoting the field name and the
    // rejected value.
    const auto badValue = [&](const QString& what) {
        return core::Error(u"“"_s + m_def.name + u"” alanına "_s + what + u" yazılamaz: '"_s + v.toString() +
                           u"'."_s);
    };
    switch (m_def.type) {
    case FType::String: {
        QString text;
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            text = floatText(v.toDouble());
        else if (v.typeId() == QMetaType::QDate)
            text = core::formatDate(v.toDate());
        else if (v.typeId() == QMetaType::Bool)
            text = v.toBool() ? u"True"_s : u"False"_s;
        else if (v.typeId() == QMetaType::QByteArray)
            text = QString::fromUtf8(v.toByteArray());
        else
            text = v.toString();
        // Truncated to the field's size in code points; a size of 0 or less keeps the whole text.
        return cutToLength(text, m_def.size);
    }
    case FType::Integer:
    case FType::Smallint:
    case FType::AutoInc: {
        qint64 n = 0;
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            if (!std::isfinite(v.toDouble()))
                throw badValue(u"bu sayı"_s);
            // Rounded half away from zero, so 2.5 stores 3.
            n = std::llround(v.toDouble());
        } else if (isNumberType(v)) {
            n = v.toLongLong();
        } else if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            // Blank text stores NULL rather than 0.
            if (t.isEmpty())
                return {};
            bool ok = false;
            n = t.toLongLong(&ok);
            if (!ok)
                throw badValue(u"bu metin"_s);
        } else {
            throw badValue(u"bu değer"_s);
        }
        const qint64 lo = m_def.type == FType::Smallint ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = m_def.type == FType::Smallint ? 32767 : std::numeric_limits<qint32>::max();
        // Smallint takes -32768..32767 and the other integer types 32-bit signed values; for
        // example 40000 in a Smallint throws.
        if (n < lo || n > hi)
            throw core::Error(u"“"_s + m_def.name + u"” alanı için değer aralık dışında: "_s +
                              QString::number(n) + u'.');
        return n;
    }
    case FType::Float:
    case FType::Currency: {
        double d = 0;
        if (isNumberType(v)) {
            d = v.toDouble();
        } else if (v.typeId() == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                return {};
            if (!parseFloat(v.toString(), d))
                throw badValue(u"bu metin"_s);
        } else {
            throw badValue(u"bu değer"_s);
        }
        if (!std::isfinite(d))
            throw badValue(u"bu sayı"_s);
        if (m_def.type == FType::Currency)
            d = std::round(d * 10000.0) / 10000.0;
        return d;
    }
    case FType::Date: {
        QDate d;
        if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                return {};
            d = parseAnyDate(v.toString());
            if (!d.isValid())
                throw badValue(u"bu metin"_s);
        } else
            throw badValue(u"bu değer"_s);
        if (!d.isValid())
            return {};
        // Dates are stored as ISO text, which parseAnyDate() reads back through its fallback.
        return d.toString(Qt::ISODate);
    }
    case FType::Blob: {
        const QByteArray bytes =
            v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        // An empty byte array or empty text stores NULL.
        if (bytes.isEmpty())
            return {};
        return bytes;
    }
    }
    return v;
}

void Field::write(const QVariant& value)
{
    // The state check comes before conversion, so a bad value in Browse state reports the state
    // rather than the value.
    if (!m_dataset->isEditing())
        throw core::Error(u"“"_s + m_def.name +
                          u"” alanı değiştirilemez: kayıt düzenleme ya da ekleme durumunda değil."_s);
    m_dataset->setCurrentValue(m_index, toStorage(value));
}

void Field::setString(const QString& text)
{
    write(text);
}

void Field::setInt(qint64 value)
{
    write(QVariant(value));
}

void Field::setFloat(double value)
{
    write(QVariant(value));
}

void Field::setDate(const QDate& date)
{
    // An invalid QDate is written as NULL.
    write(date.isValid() ? QVariant(date) : QVariant());
}

void Field::setBlob(const QByteArray& bytes)
{
    write(QVariant(bytes));
}

void Field::setValue(const QVariant& value)
{
    write(value);
}

void Field::clear()
{
    write(QVariant());
}

} // namespace db
