/*
 * Sets the Turkish default locale and converts dates with DateFormat; parsing trims first and
 * retries without leading zeros on day and month.
 */
#include "core/FormatSettings.h"

#include <QLocale>

namespace core {

void applyProcessFormats() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

QString formatDate(const QDate& date) { return date.isValid() ? date.toString(DateFormat) : QString(); }

QDate parseDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    QDate d = QDate::fromString(trimmed, DateFormat);
    if (!d.isValid())
        d = QDate::fromString(trimmed, QStringLiteral("d.M.yyyy"));
    return d;
}

} // namespace core
