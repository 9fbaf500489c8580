#pragma once

#include <QDate>
#include <QString>

namespace core {

/// The process-wide date pattern: day, month and year separated by dots ("dd.mm.yyyy").
inline const QString DateFormat = QStringLiteral("dd.MM.yyyy");

/// Sets the process-wide formats: Turkish locale (decimal comma) for locale-aware texts.
void applyProcessFormats();

QString formatDate(const QDate& date);
/// Parses "dd.mm.yyyy" (also d.m.yyyy); an invalid QDate when the text is no date.
QDate parseDate(const QString& text);

} // namespace core
