/*
 * Exposes a `db::Dataset` to the report engine by walking the dataset's own cursor.
 * `first`/`next`/`eof` drive the band loop, and `value`/`blob` read the current row. `m_pastEnd`
 * records that `next` reached the end and is cleared by `first`. A null, closed or empty dataset
 * reads as eof with null values, and a blanked source reads null even though it has rows.
 */
#include "app/templates/DatasetSource.h"

#include "data/Dataset.h"
#include "data/Field.h"

namespace app::templates {

DatasetSource::DatasetSource(db::Dataset* dataset) : m_dataset(dataset) {}

QStringList DatasetSource::fieldNames() const
{
    QStringList names;
    if (!m_dataset || !m_dataset->isOpen())
        return names;
    // The names come from the dataset's field order; a closed dataset gives an empty list.
    for (int i = 0; i < m_dataset->fieldCount(); ++i)
        names.append(m_dataset->field(i).name());
    return names;
}

void DatasetSource::first()
{
    m_pastEnd = false;
    if (m_dataset && m_dataset->isOpen())
        m_dataset->first();
}

void DatasetSource::next()
{
    if (!m_dataset || !m_dataset->isOpen())
        return;
    // next() at the last row sets eof without moving: the band stops after the last row.
    m_dataset->next();
    if (m_dataset->eof())
        m_pastEnd = true;
}

bool DatasetSource::eof() const
{
    // An empty dataset counts as eof before `first`, so its band prints no rows.
    return !m_dataset || !m_dataset->isOpen() || m_dataset->isEmpty() || m_pastEnd;
}

QVariant DatasetSource::value(const QString& field) const
{
    if (m_blanked || !m_dataset || !m_dataset->isOpen() || m_dataset->isEmpty())
        return {};
    const db::Field* f = m_dataset->findField(field);
    // An unknown field name gives a null value rather than an error.
    return f ? f->value() : QVariant();
}

QByteArray DatasetSource::blob(const QString& field) const
{
    if (m_blanked || !m_dataset || !m_dataset->isOpen() || m_dataset->isEmpty())
        return {};
    const db::Field* f = m_dataset->findField(field);
    return f ? f->asBlob() : QByteArray();
}

} // namespace app::templates
