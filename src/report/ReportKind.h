#pragma once

#include <QList>
#include <QString>

namespace report {

/// One kind of report a programme offers: the code stored in RAPOR.FLAG, the name of the
/// report object it loads into, and the name a first stored template gets.
struct ReportKind
{
    QString code;          ///< e.g. "QZWKarne"
    QString reportName;    ///< e.g. "RKarne"
    QString defaultName;   ///< e.g. "ORJ QZW Öğrenci Karnesi"
};

/// The kinds of one programme, looked up by their FLAG code (exact match).
class ReportKindTable final
{
public:
    ReportKindTable() = default;
    explicit ReportKindTable(QList<ReportKind> kinds) : m_kinds(std::move(kinds)) {}

    const QList<ReportKind>& kinds() const { return m_kinds; }
    /// The kind with this code, or nullptr when the code is not a kind of the programme.
    const ReportKind* find(const QString& code) const;
    bool contains(const QString& code) const { return find(code) != nullptr; }

private:
    QList<ReportKind> m_kinds;
};

/// The name "Kopyala" gives a copy: "Kopya" + name, cut to 45 characters.
QString copyTemplateName(const QString& name);

} // namespace report
