#pragma once

#include <QByteArray>

namespace report {

class Report;

/// Parses a template; throws core::Error with a Turkish message on empty, broken or newer
/// input. Never returns a half-read report.
Report readTemplate(const QByteArray& bytes);

/// Writes the template as UTF-8 XML. Attributes come in a fixed order and defaults are left
/// out, so the same model always gives the same bytes.
QByteArray writeTemplate(const Report& report);

/// The blob pair of the template store: the DESIGN column holds exactly these bytes.
/// load throws core::Error and leaves @p report unchanged when the bytes cannot be read.
void loadReportFromBytes(const QByteArray& bytes, Report& report);
QByteArray saveReportToBytes(const Report& report);

} // namespace report
