/*
 * Turns an office::Workbook into text lines: a "SHEET index name" line per sheet, then one
 * tab-separated row, column, kind and value line per non-empty cell, in forEachCell order.
 */
#pragma once

#include "office/Workbook.h"

#include <QStringList>

// Cells of a workbook in the line format of peer_dump.py, so the project's reader and an
// independent one can be compared line by line.
inline QStringList dumpWorkbook(const office::Workbook& wb)
{
    // The backslash is replaced first, so the backslashes added for tab and newline are not
    // doubled again. A real tab becomes \t, while a literal backslash followed by t becomes \\t.
    auto esc = [](QString s) {
        return s.replace(u'\\', QLatin1String("\\\\"))
            .replace(u'\t', QLatin1String("\\t"))
            .replace(u'\n', QLatin1String("\\n"))
            .replace(u'\r', QLatin1String("\\r"));
    };
    // Milliseconds are appended only when non-zero, padded to three digits: 7 ms gives
    // "14:05:00.007".
    auto time = [](const QTime& t) {
        QString s = t.toString(QStringLiteral("HH:mm:ss"));
        if (t.msec() != 0)
            s += QStringLiteral(".%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        return s;
    };
    QStringList out;
    for (int i = 0; i < wb.sheetCount(); ++i) {
        const office::Sheet& sheet = wb.sheets().at(i);
        out << QStringLiteral("SHEET %1 %2").arg(i).arg(sheet.name());
        sheet.forEachCell([&](int row, int col, const office::Cell& c) {
            QString kind, value;
            switch (c.type) {
            case office::Cell::Type::Empty:
                // Empty cells produce no line at all.
                return;
            case office::Cell::Type::Text:
                kind = QStringLiteral("T");
                value = esc(c.text);
                break;
            case office::Cell::Type::Number:
                kind = QStringLiteral("N");
                // %.17g keeps enough digits to round-trip a double, so 0.1 prints as
                // 0.10000000000000001.
                value = QString::asprintf("%.17g", c.number);
                break;
            case office::Cell::Type::Bool:
                kind = QStringLiteral("B");
                value = c.boolean ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case office::Cell::Type::Date:
                kind = QStringLiteral("D");
                // An invalid date leaves the value empty, so a time-only cell prints as
                // "T08:30:00".
                value = c.date.isValid() ? c.date.toString(Qt::ISODate) : QString();
                if (c.time.isValid())
                    value += u'T' + time(c.time);
                break;
            }
            // The two-argument arg substitutes both in one pass, so a "%1" inside the value is not
            // expanded again.
            out << QStringLiteral("%1\t%2\t%3\t%4").arg(row).arg(col).arg(kind, value);
        });
    }
    return out;
}
