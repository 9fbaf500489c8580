/*
 * Walks a report template and collects one readable problem line for each expression that does not
 * parse, each field reference whose dataset or column is not among the supplied fields, and each
 * bare name that nothing defines. checkTemplate builds one Checker, which precomputes the known
 * names and fields. It then visits every page object and every band, handing memo texts, data
 * bindings, chart series expressions and group-header conditions to the Checker. The Checker
 * parses each text, walks its expression tree, and files each problem prefixed by the owning
 * object's or band's name, dropping exact duplicates.
 */
#include "report/TemplateCheck.h"

#include "core/Error.h"
#include "report/Expression.h"

#include <QRegularExpression>
#include <QSet>

namespace report {

namespace {

// Holds the sets that every check reads; names and fields are stored lowercased so all lookups
// ignore case. It keeps only a reference to the fields map, so it must not outlive the map passed
// to it.
class Checker
{
public:
    Checker(const Report& report, const DatasetFields& fields) : m_fields(fields)
    {
        // A dataset whose columns are not known yet (a query not run yet) leaves its fields,
        // and every bare name, unchecked.
        m_checkNames = !fields.isEmpty();
        // m_checkNames ends up true only when at least one dataset is given and every dataset
        // lists its columns: {"Sorgu": ["Ad"]} turns it on, while adding {"Diğer": []} turns it
        // off for all bare names.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            if (it.value().isEmpty())
                m_checkNames = false;
            for (const QString& f : it.value())
                m_anyField.insert(f.toLower());
        }
        for (const Variable& v : report.variables)
            m_names.insert(v.name.toLower());
        // System values are always known, whatever the datasets and script contain.
        for (const char* system : {"line", "line#", "lineall", "page", "totalpages", "date", "time"})
            m_names.insert(QString::fromLatin1(system));
        // Names the script declares or assigns are known at run time.
        static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        // Every identifier-shaped token of the script counts, including keywords and words inside
        // strings or comments, so the script can only make names known, never cause a problem.
        for (auto m = word.globalMatch(report.script); m.hasNext();)
            m_names.insert(m.next().captured().toLower());
    }

    // A parse error becomes one problem for the owner instead of propagating, so checkTemplate
    // goes on with the remaining objects.
    void memo(const QString& owner, const QString& text)
    {
        try {
            for (const TextSegment& s : parseMemoText(text))
                if (s.expr)
                    node(owner, *s.expr);
        } catch (const core::Error& e) {
            problem(owner, e.message());
        }
    }

    // Blank expressions, such as a chart series with no label, are not errors and are skipped
    // before parsing.
    void expression(const QString& owner, const QString& text)
    {
        if (text.trimmed().isEmpty())
            return;
        try {
            node(owner, *parseExpression(text));
        } catch (const core::Error& e) {
            problem(owner, e.message());
        }
    }

    // Splits at the first dot only: "Sorgu.Ad" checks column "Ad" of dataset "Sorgu", "A.B.C"
    // checks column "B.C" of "A", and "Ad" with no dot is checked as a bare field.
    void binding(const QString& owner, const QString& dataField)
    {
        const qsizetype dot = dataField.indexOf(u'.');
        if (dot < 0)
            field(owner, QString(), dataField);
        else
            field(owner, dataField.left(dot), dataField.mid(dot + 1));
    }

    QStringList problems() const { return m_problems; }

private:
    // Field nodes go to field(); bare Name nodes are reported only when name checking is on and
    // the name is neither a known name nor a column of any dataset. Arguments are then visited
    // recursively, skipping null ones.
    void node(const QString& owner, const ExprNode& n)
    {
        if (n.type == ExprNode::Type::Field)
            field(owner, n.dataset, n.name);
        else if (n.type == ExprNode::Type::Name && m_checkNames && !m_names.contains(n.name.toLower()) &&
                 !m_anyField.contains(n.name.toLower()))
            problem(owner, QStringLiteral("bilinmeyen ad [%1]").arg(n.name));
        for (const ExprPtr& a : n.args)
            if (a)
                node(owner, *a);
    }

    // With no datasets at all, field references are never checked. A bare field passes if any
    // dataset has that column or it is a known name.
    void field(const QString& owner, const QString& dataset, const QString& name)
    {
        if (m_fields.isEmpty())
            return;
        if (dataset.isEmpty()) {
            if (m_checkNames && !m_anyField.contains(name.toLower()) && !m_names.contains(name.toLower()))
                problem(owner, QStringLiteral("bilinmeyen alan [%1]").arg(name));
            return;
        }
        // The dataset is matched case-insensitively. A dataset with an empty column list accepts
        // any column, and an unmatched dataset is reported as unknown.
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
            if (it.key().compare(dataset, Qt::CaseInsensitive) != 0)
                continue;
            if (!it.value().isEmpty() && !it.value().contains(name, Qt::CaseInsensitive))
                problem(owner, QStringLiteral("bilinmeyen alan [%1.%2]").arg(dataset, name));
            return;
        }
        problem(owner, QStringLiteral("bilinmeyen veri kümesi [%1.%2]").arg(dataset, name));
    }

    // Problems keep the order in which they were first found; a repeat of the same owner and text
    // adds nothing.
    void problem(const QString& owner, const QString& text)
    {
        const QString line = owner + QStringLiteral(": ") + text;
        if (!m_problems.contains(line))
            m_problems.append(line);
    }

    const DatasetFields& m_fields;
    QSet<QString> m_anyField;
    QSet<QString> m_names;
    bool m_checkNames = false;
    QStringList m_problems;
};

// Memo text is parsed for expressions only when expressions are allowed. Its dataField binding is
// checked only when the text is empty, and a picture's binding is always checked.
void checkObject(Checker& c, const ReportObject& o)
{
    if (o.kind == ObjectKind::Memo && o.allowExpressions && !o.text.isEmpty())
        c.memo(o.name, o.text);
    if ((o.kind == ObjectKind::Memo && o.text.isEmpty()) || o.kind == ObjectKind::Picture)
        if (!o.dataField.isEmpty())
            c.binding(o.name, o.dataField);
    for (const ChartSeries& s : o.series) {
        c.expression(o.name, s.valueExpr);
        c.expression(o.name, s.labelExpr);
    }
}

} // namespace

// Page-level objects are checked first, then each band's objects; only group-header bands have
// their condition checked.
QStringList checkTemplate(const Report& report, const DatasetFields& fields)
{
    Checker c(report, fields);
    for (const Page& page : report.pages)
        for (const ReportObject& o : page.objects)
            checkObject(c, o);
    for (const Band* band : report.allBands()) {
        if (band->kind == BandKind::GroupHeader)
            c.expression(band->name, band->condition);
        for (const ReportObject& o : band->objects)
            checkObject(c, o);
    }
    return c.problems();
}

} // namespace report
