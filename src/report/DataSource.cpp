/*
 * Gives the report rows to walk: the base class fixes the cursor interface, and MemoryDataSource
 * keeps field names and rows in lists with an index as cursor. parseCsvSource picks the separator
 * from the first line and splits the text into rows. It takes the first row as trimmed field names
 * and types every other cell as an integer, a double or text. readCsvSource reads a file as UTF-8,
 * drops a byte order mark so the first field name still matches, and parses the text.
 */
#include "report/DataSource.h"

#include "core/Error.h"

#include <QFile>

namespace report {

bool ReportDataSource::hasField(const QString& field) const
{
    return fieldNames().contains(field, Qt::CaseInsensitive);
}

MemoryDataSource::MemoryDataSource(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

void MemoryDataSource::next()
{
    if (m_pos < m_rows.size())
        ++m_pos;
}

QVariant MemoryDataSource::value(const QString& field) const
{
    if (eof())
        return {};
    // An exact match is tried first, then the first name equal in any letter case. A row shorter
    // than the field list yields null for the missing columns.
    qsizetype col = m_fields.indexOf(field);
    if (col < 0)
        for (qsizetype i = 0; i < m_fields.size() && col < 0; ++i)
            if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
                col = i;
    const QVariantList& row = m_rows[m_pos];
    return col >= 0 && col < row.size() ? row[col] : QVariant();
}

namespace {

// Quotes open and close quoting anywhere in a cell, and a doubled quote inside quotes is a literal
// quote. CRLF counts as one line end. A blank line adds no row, but a line such as ",," or "" adds
// one with empty cells.
QList<QStringList> splitCsv(const QString& text, QChar sep)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == sep) {
            row.append(cell);
            cell.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (any || !cell.isEmpty()) {
                row.append(cell);
                rows.append(row);
            }
            row.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    if (any || !cell.isEmpty()) {
        row.append(cell);
        rows.append(row);
    }
    return rows;
}

QVariant typed(const QString& cell)
{
    if (cell.isEmpty())
        return {};
    bool ok = false;
    const qlonglong i = cell.toLongLong(&ok);
    // Example: "0" and "42" become integers, "007" stays text, and "1.5" becomes a double. The
    // conversion does not use the locale, so "1,5" stays text.
    if (ok && !(cell.size() > 1 && cell.startsWith(u'0'))) // keep "007" a text
        return i;
    const double d = cell.toDouble(&ok);
    if (ok)
        return d;
    return cell;
}

} // namespace

MemoryDataSource parseCsvSource(const QString& text)
{
    const qsizetype firstLine = text.indexOf(u'\n');
    const QString head = text.left(firstLine < 0 ? text.size() : firstLine);
    // Ties, including a first line with neither character, choose ";". Example: "a,b;c" counts one
    // of each and splits on ";".
    const QChar sep = head.count(u';') >= head.count(u',') ? QLatin1Char(';') : QLatin1Char(',');
    QList<QStringList> rows = splitCsv(text, sep);
    if (rows.isEmpty())
        throw core::Error(QStringLiteral("CSV dosyası boş: alan adlarının satırı yok."));
    MemoryDataSource src;
    QStringList fields = rows.takeFirst();
    // Only field names are trimmed; cell values keep their spaces before typing.
    for (QString& f : fields)
        f = f.trimmed();
    src.setFields(fields);
    for (const QStringList& r : rows) {
        QVariantList values;
        for (const QString& cell : r)
            values.append(typed(cell));
        src.addRow(values);
    }
    return src;
}

MemoryDataSource readCsvSource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::Error(QStringLiteral("CSV dosyası açılamadı: %1").arg(path));
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return parseCsvSource(text);
}

} // namespace report
