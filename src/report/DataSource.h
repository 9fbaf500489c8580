#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

/// A dataset as the report sees it. A data band walking the source calls first()/next() on
/// the source itself, so an adapter over a shared cursor moves that cursor: host hooks and
/// other sources over the same table see the row being printed. Sources no band walks are
/// read at their current row.
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;

    virtual QStringList fieldNames() const = 0;
    /// Moves to the first row (eof() when there is none).
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    /// Value of a field of the current row; names match case-insensitively; null when unknown
    /// or past the end.
    virtual QVariant value(const QString& field) const = 0;
    /// Raw bytes of a blob field (a picture); empty when none.
    virtual QByteArray blob(const QString& field) const { return value(field).toByteArray(); }
    /// True when the source has a field of that name (case-insensitive).
    bool hasField(const QString& field) const;
};

/// Rows held in memory; for tests and for the command-line tool.
class MemoryDataSource final : public ReportDataSource
{
public:
    MemoryDataSource() = default;
    MemoryDataSource(QStringList fields, QList<QVariantList> rows);

    void setFields(const QStringList& fields) { m_fields = fields; }
    void addRow(const QVariantList& row) { m_rows.append(row); }
    int rowCount() const { return int(m_rows.size()); }
    /// Current row index (rowCount() at the end); tests move it to act as a host cursor.
    int position() const { return m_pos; }
    void setPosition(int row) { m_pos = row; }

    QStringList fieldNames() const override { return m_fields; }
    void first() override { m_pos = 0; }
    void next() override;
    bool eof() const override { return m_pos >= m_rows.size(); }
    QVariant value(const QString& field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_pos = 0;
};

/// Reads a CSV file (";" or "," separated, first line the field names, RFC quoting) into a
/// memory source; numbers become numbers. Throws core::Error when the file cannot be read.
MemoryDataSource readCsvSource(const QString& path);
/// The same from text already in memory.
MemoryDataSource parseCsvSource(const QString& text);

} // namespace report
