#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace report {

enum class AggregateFunc { Sum, Avg, Min, Max, Count };

struct ExprNode;
using ExprPtr = std::shared_ptr<const ExprNode>;

/// One node of a parsed memo expression. Aggregates are nodes of their own so the engine can
/// collect their values while the data band prints.
struct ExprNode
{
    enum class Type { Literal, Name, Field, Call, Unary, Binary, Aggregate };
    Type type = Type::Literal;
    QVariant literal;
    QString name;    ///< identifier, function, operator or field
    QString dataset; ///< Field: the dataset part ("" = the band's dataset)
    QList<ExprPtr> args;
    AggregateFunc aggregate = AggregateFunc::Sum;
    QString aggregateBand; ///< data band named in the call ("" = the one in scope)
    int aggregateFlags = 0; ///< 1 = invisible instances too, 2 = running (never reset)
    int position = 0;       ///< offset in the source, for messages
};

/// What an expression sees while it is evaluated.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    /// A field of a dataset; @p dataset empty means the band's own datasets. Unknown: null.
    virtual QVariant field(const QString& dataset, const QString& field) = 0;
    /// A bare name: band dataset field, then report variable, then system variable. Unknown: null.
    virtual QVariant name(const QString& name) = 0;
    /// The current value of an aggregate node in the scope of the band being printed.
    virtual QVariant aggregate(const ExprNode& node) = 0;
};

/// Parses an expression; throws core::Error "İfade hatası ..." with the position.
ExprPtr parseExpression(const QString& text);

/// Evaluates; nulls propagate through arithmetic, division by zero gives null.
/// Throws core::Error for an unknown function or a wrong argument count.
QVariant evaluate(const ExprNode& node, EvalContext& context);

/// Calls @p visit for every aggregate node below @p node.
void forEachAggregate(const ExprPtr& node, const std::function<void(const ExprPtr&)>& visit);

/// A memo text cut into literal runs and [expression] parts (nesting-aware; brackets inside
/// string literals do not count). "[expr #%2.2f]" carries its own display format.
struct TextSegment
{
    QString literal;
    ExprPtr expr; ///< null for a literal run
    QString format;
};
QList<TextSegment> parseMemoText(const QString& text);

} // namespace report
