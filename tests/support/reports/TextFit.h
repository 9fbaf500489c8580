#pragma once

// The printed texts of a prepared report that do not fit their boxes, measured as the engine lays text
// out: a line wider than its box less the padding, or more lines than the box is high.

#include "report/PageModel.h"
#include "report/TextMetrics.h"

#include <QStringList>

namespace testsupport {

inline QStringList textsNotFitting(const report::PreparedReport& prepared)
{
    using report::TextMetrics;
    QStringList out;
    for (const report::PreparedPage& page : prepared.pages) {
        for (const report::PageItem& it : page.items) {
            if (it.kind != report::PageItem::Kind::Text)
                continue;
            const bool sideways = it.rotation == 90 || it.rotation == 270;
            const double width = (sideways ? it.rect.height() : it.rect.width()) - 2 * TextMetrics::kPadding;
            const double height = sideways ? it.rect.width() : it.rect.height();
            for (const QString& line : it.lines) {
                // Blanks at the end of a line print nothing.
                QString shown = line;
                while (shown.endsWith(u' '))
                    shown.chop(1);
                const double needed = TextMetrics::textWidth(shown, it.font);
                if (needed > width + 0.01)
                    out << QStringLiteral("%1: \"%2\" %3 mm wide in %4 mm")
                               .arg(it.objectName, shown)
                               .arg(needed, 0, 'f', 1)
                               .arg(width, 0, 'f', 1);
            }
            const double tall = it.lines.size() * TextMetrics::lineHeight(it.font);
            if (tall > height + 0.01)
                out << QStringLiteral("%1: %2 lines %3 mm high in %4 mm")
                           .arg(it.objectName)
                           .arg(it.lines.size())
                           .arg(tall, 0, 'f', 1)
                           .arg(height, 0, 'f', 1);
        }
    }
    out.removeDuplicates();
    return out;
}

} // namespace testsupport
