/*
 * Implements the shared cursor of Dataset. Each navigation method first calls the beforeNavigate()
 * hook, then goes through setPosition(), which stores the 0-based position, derives eof/bof, runs
 * positionChanged() and emits scrolled(). Fields are owned here as unique pointers built from
 * FieldDefs and are looked up by ASCII case-insensitive name. Their row values come from the
 * subclass through currentValue() and valueAt().
 */
#include "data/Dataset.h"

#include "core/Error.h"
#include "data/Database.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace db {

Dataset::Dataset(const QString& name, QObject* parent) : QObject(parent), m_name(name)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::first()
{
    beforeNavigate();
    // On an empty set -1 is passed, and setPosition() then marks both eof and bof.
    setPosition(recordCount() == 0 ? -1 : 0);
}

void Dataset::last()
{
    beforeNavigate();
    // With 5 rows this moves to 4; with none, recordCount() - 1 is -1, which setPosition() treats
    // as both ends reached.
    setPosition(recordCount() - 1);
}

void Dataset::next()
{
    beforeNavigate();
    // At the last row nothing moves and scrolled() is not emitted. With 3 rows at position 2, 3 <
    // 3 fails, so only eof is set and bof stays false.
    if (m_pos + 1 < recordCount()) {
        setPosition(m_pos + 1);
    } else {
        m_eof = true;
        m_bof = recordCount() == 0;
    }
}

void Dataset::prior()
{
    beforeNavigate();
    // At the first row prior() only raises bof, mirroring next(); eof is raised too only when the
    // set is empty.
    if (m_pos > 0 && m_pos - 1 < recordCount()) {
        setPosition(m_pos - 1);
    } else {
        m_bof = true;
        m_eof = recordCount() == 0;
    }
}

void Dataset::moveTo(int pos)
{
    beforeNavigate();
    const int count = recordCount();
    // With 5 rows, moveTo(9) lands on 4 and moveTo(-3) on 0; beforeNavigate() has already run
    // either way.
    setPosition(count == 0 ? -1 : std::clamp(pos, 0, count - 1));
}

Field& Dataset::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw core::Error(u"“"_s + m_name + u"” veri kümesinde "_s + QString::number(index) +
                          u". alan yok."_s);
    return *m_fields[size_t(index)];
}

Field& Dataset::field(QStringView name) const
{
    Field* f = findField(name);
    if (!f)
        throw core::Error(u"“"_s + m_name + u"” veri kümesinde “"_s + name.toString() + u"” alanı yok."_s);
    return *f;
}

Field* Dataset::findField(QStringView name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

int Dataset::fieldIndex(QStringView name) const
{
    // Linear scan with sameName(); if two fields share a folded name, the lower index wins.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (sameName(m_fields[i]->name(), name))
            return int(i);
    }
    return -1;
}

std::vector<FieldDef> Dataset::fieldDefs() const
{
    std::vector<FieldDef> out;
    out.reserve(m_fields.size());
    for (const auto& f : m_fields)
        out.push_back(f->def());
    return out;
}

// Default for read-only datasets; subclasses with an edit buffer override it.
void Dataset::setCurrentValue(int, const QVariant&)
{
    throw core::Error(u"“"_s + m_name + u"” salt okunur bir veri kümesidir."_s);
}

void Dataset::setFields(const std::vector<FieldDef>& defs)
{
    // The old Field objects are destroyed here, so Field references taken before this call must
    // not be used afterwards.
    m_fields.clear();
    // Each Field keeps its list index, which it passes to currentValue() and setCurrentValue().
    for (size_t i = 0; i < defs.size(); ++i)
        m_fields.push_back(std::make_unique<Field>(*this, int(i), defs[i]));
}

void Dataset::clearFields()
{
    m_fields.clear();
}

void Dataset::setPositionQuiet(int pos, bool eof, bool bof)
{
    m_pos = pos;
    m_eof = eof;
    m_bof = bof;
}

void Dataset::setPosition(int pos)
{
    // -1 only on an empty set, where both ends are reached.
    m_pos = pos;
    m_eof = pos < 0;
    m_bof = pos < 0;
    // The subclass hook runs before the signal, so listeners of scrolled() see the subclass's
    // state for the new row.
    positionChanged();
    emit scrolled();
}

} // namespace db
