#include "report/ReportKind.h"

namespace report {

const ReportKind* ReportKindTable::find(const QString& code) const
{
    for (const ReportKind& k : m_kinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

QString copyTemplateName(const QString& name)
{
    // Characters, not bytes: a Turkish letter counts one. A surrogate pair is never split.
    QString out = QStringLiteral("Kopya") + name;
    if (out.size() > 45) {
        qsizetype cut = 45;
        if (out.at(cut - 1).isHighSurrogate())
            --cut;
        out.truncate(cut);
    }
    return out;
}

} // namespace report
