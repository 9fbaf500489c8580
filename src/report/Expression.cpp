/*
 * Turns report expression text into a tree of ExprNode values and evaluates that tree against an
 * EvalContext. A Lexer cuts the text into tokens on demand, and the Parser keeps one token of
 * lookahead. The Parser descends through levels from "or" down to primaries, so each level binds
 * tighter than the one that calls it. evaluate walks the tree: it hands names, fields and
 * aggregates to the context and passes everything else to local helpers for comparison, arithmetic
 * and built-in functions. parseMemoText finds the bracketed parts of a memo text, splits off any
 * inline format and parses each part with parseExpression.
 */
#include "report/Expression.h"

#include "core/Error.h"
#include "report/Format.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace report {

namespace {

// A lexer token. Whether text or number is filled depends on kind. pos is the zero-based offset of
// the token's first character and is used in error messages.
struct Token
{
    // String is a single-quoted literal and Quoted a double-quoted name. Op is a one- or
    // two-character operator, and End marks the end of the input.
    enum class Kind { End, Number, String, Ident, Quoted, Op };
    Kind kind = Kind::End;
    QString text;
    QVariant number;
    int pos = 0;
};

// Reports a parse error and never returns. The position is shown one-based, so an error at offset
// 0 reads as position 1, and the whole source text follows.
[[noreturn]] void syntaxError(const QString& source, int pos, const QString& what)
{
    throw core::Error(QStringLiteral("İfade hatası (konum %1): %2 — %3").arg(pos + 1).arg(what, source));
}

// Produces tokens one at a time from the start of the string. It keeps no lookahead of its own, so
// the parser holds the current token.
class Lexer
{
public:
    explicit Lexer(const QString& s) : m_s(s) {}

    Token next()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        Token t;
        t.pos = int(m_i);
        // At the end of the text the default End token is returned, with pos equal to the length.
        // Repeated calls keep returning End.
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s[m_i];
        // Numbers are unsigned here, because a leading minus is a separate unary operator. A dot
        // makes a double only when a digit follows it: "3.25" gives the double 3.25, while "3."
        // gives the integer 3 followed by a "." operator token.
        if (c.isDigit()) {
            qsizetype j = m_i;
            while (j < m_s.size() && m_s[j].isDigit())
                ++j;
            bool isFloat = false;
            if (j + 1 < m_s.size() && m_s[j] == u'.' && m_s[j + 1].isDigit()) {
                isFloat = true;
                ++j;
                while (j < m_s.size() && m_s[j].isDigit())
                    ++j;
            }
            const QString text = m_s.mid(m_i, j - m_i);
            t.kind = Token::Kind::Number;
            // Integers are stored as qlonglong so that later arithmetic can stay integral.
            t.number = isFloat ? QVariant(text.toDouble()) : QVariant(text.toLongLong());
            m_i = j;
            return t;
        }
        // Single quotes give a string literal and double quotes give a name that is read as a
        // field. Either kind may contain the other quote freely, and doubling the opening quote
        // yields one of it, so 'it''s' becomes it's.
        if (c == u'\'' || c == u'"') {
            QString text;
            qsizetype j = m_i + 1;
            for (;;) {
                // Reaching the end before the closing quote is an error, reported at the offset of
                // the opening quote.
                if (j >= m_s.size())
                    syntaxError(m_s, t.pos, QStringLiteral("kapanmayan tırnak"));
                if (m_s[j] == c) {
                    if (j + 1 < m_s.size() && m_s[j + 1] == c) { // '' inside a string is one quote
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += m_s[j++];
            }
            m_i = j + 1;
            t.kind = c == u'\'' ? Token::Kind::String : Token::Kind::Quoted;
            t.text = text;
            return t;
        }
        // Identifiers start with a letter or underscore and may then hold digits, underscores and
        // '#', so a name like No#2 stays one token.
        if (c.isLetter() || c == u'_') {
            qsizetype j = m_i;
            while (j < m_s.size() && (m_s[j].isLetterOrNumber() || m_s[j] == u'_' || m_s[j] == u'#'))
                ++j;
            t.kind = Token::Kind::Ident;
            t.text = m_s.mid(m_i, j - m_i);
            m_i = j;
            return t;
        }
        // Two-character operators are tried first so that "<=" is not read as "<" followed by "=".
        static const char* const twoChar[] = {"<>", "<=", ">="};
        for (const char* op : twoChar)
            if (m_s.mid(m_i, 2) == QLatin1String(op)) {
                t.kind = Token::Kind::Op;
                t.text = QLatin1String(op);
                m_i += 2;
                return t;
            }
        if (QStringLiteral("+-*/=<>(),.[]").contains(c)) {
            t.kind = Token::Kind::Op;
            t.text = c;
            ++m_i;
            return t;
        }
        // Any other character, such as '%' or ';', is an error at its own position.
        syntaxError(m_s, t.pos, QStringLiteral("beklenmeyen karakter '%1'").arg(c));
    }

private:
    // Only a reference is kept, so the string must outlive the lexer. In Parser this is m_source,
    // which is declared before m_lexer and is therefore constructed first.
    const QString& m_s;
    qsizetype m_i = 0;
};

// Recursive-descent parser with one token of lookahead in m_tok. Precedence, from loosest to
// tightest, is or, and, not, comparison, + and -, then * / div mod, then unary sign, then primary.
// Each binary level loops, so operators of one level group to the left: 8 - 3 - 2 is (8 - 3) - 2 =
// 3.
class Parser
{
public:
    // The first token is read here so that every parse method can start by looking at m_tok.
    explicit Parser(const QString& s) : m_source(s), m_lexer(m_source) { advance(); }

    ExprPtr parseAll()
    {
        ExprPtr e = parseOr();
        // Anything left over, such as the second operand in "1 2", is an error rather than being
        // ignored.
        if (m_tok.kind != Token::Kind::End)
            syntaxError(m_source, m_tok.pos, QStringLiteral("fazla ifade '%1'").arg(m_tok.text));
        return e;
    }

private:
    void advance() { m_tok = m_lexer.next(); }
    bool isOp(const char* op) const { return m_tok.kind == Token::Kind::Op && m_tok.text == QLatin1String(op); }
    // Keywords are identifiers matched case-insensitively, so "AND", "And" and "and" are the same.
    // A field with such a name needs double quotes.
    bool isWord(const char* w) const
    {
        return m_tok.kind == Token::Kind::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expect(const char* op)
    {
        if (!isOp(op))
            syntaxError(m_source, m_tok.pos, QStringLiteral("'%1' bekleniyor").arg(QLatin1String(op)));
        advance();
    }
    // Builds a two-child node. pos is the operator's offset so that messages can point at it.
    static ExprPtr binary(const QString& op, ExprPtr a, ExprPtr b, int pos)
    {
        auto n = std::make_shared<ExprNode>();
        n->type = ExprNode::Type::Binary;
        n->name = op;
        n->args = {std::move(a), std::move(b)};
        n->position = pos;
        return n;
    }

    ExprPtr parseOr()
    {
        ExprPtr e = parseAnd();
        while (isWord("or")) {
            const int pos = m_tok.pos;
            advance();
            e = binary(QStringLiteral("or"), e, parseAnd(), pos);
        }
        return e;
    }
    ExprPtr parseAnd()
    {
        ExprPtr e = parseNot();
        while (isWord("and")) {
            const int pos = m_tok.pos;
            advance();
            e = binary(QStringLiteral("and"), e, parseNot(), pos);
        }
        return e;
    }
    // "not" binds looser than comparisons, so "not a = b" means not (a = b). Repeated "not not x"
    // recurses.
    ExprPtr parseNot()
    {
        if (isWord("not")) {
            auto n = std::make_shared<ExprNode>();
            n->type = ExprNode::Type::Unary;
            n->name = QStringLiteral("not");
            n->position = m_tok.pos;
            advance();
            n->args = {parseNot()};
            return n;
        }
        return parseComparison();
    }
    // Comparisons also chain left to right, so a = b = c compares the boolean result of a = b with
    // c.
    ExprPtr parseComparison()
    {
        ExprPtr e = parseAdditive();
        while (isOp("=") || isOp("<>") || isOp("<") || isOp(">") || isOp("<=") || isOp(">=")) {
            const QString op = m_tok.text;
            const int pos = m_tok.pos;
            advance();
            e = binary(op, e, parseAdditive(), pos);
        }
        return e;
    }
    ExprPtr parseAdditive()
    {
        ExprPtr e = parseMultiplicative();
        while (isOp("+") || isOp("-")) {
            const QString op = m_tok.text;
            const int pos = m_tok.pos;
            advance();
            e = binary(op, e, parseMultiplicative(), pos);
        }
        return e;
    }
    ExprPtr parseMultiplicative()
    {
        ExprPtr e = parseUnary();
        while (isOp("*") || isOp("/") || isWord("div") || isWord("mod")) {
            // div and mod are words and are lowered here, so evaluation can match them in one
            // spelling whatever case the source used.
            const QString op = m_tok.text.toLower();
            const int pos = m_tok.pos;
            advance();
            e = binary(op, e, parseUnary(), pos);
        }
        return e;
    }
    // A sign binds tighter than * and /, so -2 * 3 is (-2) * 3. Stacked signs such as "--x" nest.
    ExprPtr parseUnary()
    {
        if (isOp("-") || isOp("+")) {
            auto n = std::make_shared<ExprNode>();
            n->type = ExprNode::Type::Unary;
            n->name = m_tok.text;
            n->position = m_tok.pos;
            advance();
            n->args = {parseUnary()};
            return n;
        }
        return parsePrimary();
    }

    // The node starts as a Literal at the current offset. The cases below keep that, turn it into
    // another kind, or hand off to parseCall.
    ExprPtr parsePrimary()
    {
        auto n = std::make_shared<ExprNode>();
        n->position = m_tok.pos;
        switch (m_tok.kind) {
        case Token::Kind::Number:
            n->literal = m_tok.number;
            advance();
            return n;
        case Token::Kind::String:
            n->literal = m_tok.text;
            advance();
            return n;
        case Token::Kind::Op:
            // Square brackets group like parentheses, so memo text can hold nested [ ... ] parts.
            // Each opener must be closed by its own kind.
            if (isOp("(") || isOp("[")) {
                const bool square = isOp("[");
                advance();
                ExprPtr inner = parseOr();
                expect(square ? "]" : ")");
                return inner;
            }
            break;
        case Token::Kind::Ident:
        case Token::Kind::Quoted: {
            const bool quoted = m_tok.kind == Token::Kind::Quoted;
            const QString word = m_tok.text;
            advance();
            // Only an unquoted word directly followed by "(" is a call. A double-quoted word never
            // is.
            if (!quoted && isOp("("))
                return parseCall(word, n->position);
            // A dot after a word makes a dataset-qualified field: Orders.Total gives dataset
            // "Orders" and name "Total". Either side may be double-quoted.
            if (isOp(".")) {
                advance();
                if (m_tok.kind != Token::Kind::Ident && m_tok.kind != Token::Kind::Quoted)
                    syntaxError(m_source, m_tok.pos, QStringLiteral("alan adı bekleniyor"));
                n->type = ExprNode::Type::Field;
                n->dataset = word;
                n->name = m_tok.text;
                advance();
                return n;
            }
            // null, true and false are recognised only after the call and field checks, and only
            // when unquoted, so a double-quoted "true" stays a field named true.
            if (!quoted && (word.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)) {
                n->literal = QVariant();
                return n;
            }
            if (!quoted && (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                            || word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)) {
                n->literal = word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                return n;
            }
            // For any other word, a quoted one is a field of the band's dataset and a plain one is
            // a name that the context resolves.
            n->type = quoted ? ExprNode::Type::Field : ExprNode::Type::Name;
            n->name = word;
            return n;
        }
        case Token::Kind::End:
            break;
        }
        syntaxError(m_source, m_tok.pos,
                    m_tok.kind == Token::Kind::End ? QStringLiteral("ifade eksik") : QStringLiteral("beklenmeyen '%1'").arg(m_tok.text));
    }

    // Parses the argument list after a function name. The name is upper-cased, so calls are
    // case-insensitive. Aggregates get their own node shape; everything else becomes a Call whose
    // argument count is checked only at evaluation.
    ExprPtr parseCall(const QString& fn, int pos)
    {
        advance(); // (
        QList<ExprPtr> args;
        // An empty list "()" is allowed. Otherwise arguments are separated by commas, and a
        // trailing comma before ")" ends in an error from parsePrimary.
        if (!isOp(")")) {
            for (;;) {
                args.append(parseOr());
                if (isOp(",")) {
                    advance();
                    continue;
                }
                break;
            }
        }
        expect(")");
        auto n = std::make_shared<ExprNode>();
        n->position = pos;
        const QString upper = fn.toUpper();
        static const QHash<QString, AggregateFunc> aggregates = {
            {QStringLiteral("SUM"), AggregateFunc::Sum}, {QStringLiteral("AVG"), AggregateFunc::Avg},
            {QStringLiteral("MIN"), AggregateFunc::Min}, {QStringLiteral("MAX"), AggregateFunc::Max},
            {QStringLiteral("COUNT"), AggregateFunc::Count}};
        if (aggregates.contains(upper)) {
            n->type = ExprNode::Type::Aggregate;
            n->aggregate = aggregates.value(upper);
            n->name = upper;
            int next = 0;
            // Aggregates other than COUNT take the value expression first; COUNT has none. After
            // it come an optional band name and an optional flags number. So SUM(Amount, Band1, 2)
            // gives band "Band1" and flags 2, while COUNT(Band1) gives only the band.
            if (n->aggregate != AggregateFunc::Count) {
                if (args.isEmpty())
                    syntaxError(m_source, pos, QStringLiteral("%1 bir ifade ister").arg(upper));
                n->args = {args[0]};
                next = 1;
            }
            if (args.size() > next) {
                const ExprPtr& band = args[next];
                // The band must be written as a plain or double-quoted name. Only its text is
                // kept; it is never evaluated.
                if (band->type != ExprNode::Type::Name && band->type != ExprNode::Type::Field)
                    syntaxError(m_source, pos, QStringLiteral("%1: bant adı bekleniyor").arg(upper));
                n->aggregateBand = band->name;
            }
            // Flags are read from the argument's literal value, so a non-literal argument such as
            // a name gives 0.
            if (args.size() > next + 1)
                n->aggregateFlags = args[next + 1]->literal.toInt();
            if (args.size() > next + 2)
                syntaxError(m_source, pos, QStringLiteral("%1: fazla bağımsız değişken").arg(upper));
            return n;
        }
        n->type = ExprNode::Type::Call;
        n->name = upper;
        n->args = args;
        return n;
    }

    QString m_source;
    Lexer m_lexer;
    Token m_tok;
};

// Null covers both an invalid QVariant and a valid one that holds a null value.
bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Bool counts as integral, so true + 1 stays integral and yields 2.
bool isIntegral(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong
        || t == QMetaType::Short || t == QMetaType::Long || t == QMetaType::Bool;
}

QString text(const QVariant& v)
{
    return plainText(v);
}

// Numbers and bools convert directly. Anything else goes through its trimmed text: " 42 " gives 42
// with ok true, and "abc" gives 0 with ok false.
double toNumber(const QVariant& v, bool* ok = nullptr)
{
    if (isNumber(v) || v.typeId() == QMetaType::Bool) {
        if (ok)
            *ok = true;
        return v.toDouble();
    }
    bool good = false;
    const double d = v.toString().trimmed().toDouble(&good);
    if (ok)
        *ok = good;
    return good ? d : 0;
}

// Numbers and bools compare by value and two dates compare by date, both giving exactly -1, 0 or
// 1. Every other pair, including a number against a string, compares by plain text with
// QString::compare. That comparison is case-sensitive and may return any negative or positive
// value.
int compareValues(const QVariant& a, const QVariant& b)
{
    if ((isNumber(a) || a.typeId() == QMetaType::Bool) && (isNumber(b) || b.typeId() == QMetaType::Bool)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : a.toDate() > b.toDate() ? 1 : 0;
    return QString::compare(text(a), text(b));
}

// Order matters here. String concatenation is checked before the null test, so a string plus null
// still gives text, while any other null operand makes the result null.
QVariant arithmetic(const QString& op, const QVariant& a, const QVariant& b)
{
    if (op == u'+' && (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString))
        return QString(text(a) + text(b)); // concatenation; null joins as ''
    if (isNull(a) || isNull(b))
        return {};
    // / always yields a double, so 7 / 2 is 3.5. A zero divisor gives null instead of infinity.
    if (op == u'/') {
        const double d = toNumber(b);
        if (d == 0)
            return {};
        return toNumber(a) / d;
    }
    // div and mod truncate both operands to integers first, so 7.9 div 2 is 7 div 2 = 3. mod takes
    // the sign of the left operand as in C++: -7 mod 2 is -1.
    if (op == QLatin1String("div") || op == QLatin1String("mod")) {
        const qint64 y = qint64(toNumber(b));
        if (y == 0)
            return {};
        const qint64 x = qint64(toNumber(a));
        return op == QLatin1String("div") ? QVariant(x / y) : QVariant(x % y);
    }
    // With two integral operands, +, - and * stay qint64, so 2 * 3 gives 6 rather than 6.0.
    // Otherwise they are done in double.
    if (isIntegral(a) && isIntegral(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        if (op == u'+')
            return x + y;
        if (op == u'-')
            return x - y;
        return x * y;
    }
    const double x = toNumber(a), y = toNumber(b);
    if (op == u'+')
        return x + y;
    if (op == u'-')
        return x - y;
    return x * y;
}

// Throws when the argument count is outside [min, max]. For every function except IIF,
// callFunction has already evaluated the arguments by the time this check runs.
void needArgs(const ExprNode& n, int min, int max)
{
    if (n.args.size() < min || n.args.size() > max)
        throw core::Error(QStringLiteral("İfade hatası: %1 işlevinin bağımsız değişken sayısı yanlış.").arg(n.name));
}

// Runs a built-in function by the upper-cased name set by the parser. An unknown name throws only
// when evaluated, not when parsed.
QVariant callFunction(const ExprNode& n, EvalContext& ctx)
{
    const QString& f = n.name;
    // IIF is handled before the arguments are evaluated, so only the chosen branch runs. A null
    // condition picks the third argument.
    if (f == QLatin1String("IIF")) {
        needArgs(n, 3, 3);
        const QVariant c = evaluate(*n.args[0], ctx);
        return evaluate(*n.args[(!isNull(c) && c.toBool()) ? 1 : 2], ctx);
    }
    QList<QVariant> a;
    for (const ExprPtr& arg : n.args)
        a.append(evaluate(*arg, ctx));
    // The Turkish locale makes case mapping follow Turkish rules, so 'i' upper-cases to 'İ' and
    // 'I' lower-cases to 'ı'.
    static const QLocale turkish(QLocale::Turkish);
    if (f == QLatin1String("UPPERCASE")) {
        needArgs(n, 1, 1);
        return turkish.toUpper(text(a[0]));
    }
    if (f == QLatin1String("LOWERCASE")) {
        needArgs(n, 1, 1);
        return turkish.toLower(text(a[0]));
    }
    if (f == QLatin1String("TRIM")) {
        needArgs(n, 1, 1);
        return text(a[0]).trimmed();
    }
    if (f == QLatin1String("LENGTH")) {
        needArgs(n, 1, 1);
        return qint64(text(a[0]).size());
    }
    // COPY is one-based: COPY('abcdef', 2, 3) gives 'bcd'. A start below 1 is treated as 1 and a
    // negative count as 0. A start past the end gives an empty string.
    if (f == QLatin1String("COPY")) {
        needArgs(n, 3, 3);
        const QString s = text(a[0]);
        const qint64 from = qMax<qint64>(1, a[1].toLongLong()), count = qMax<qint64>(0, a[2].toLongLong());
        return from > s.size() ? QString() : s.mid(from - 1, count);
    }
    // POS returns the one-based position of the first argument inside the second, or 0 when it is
    // absent: POS('c', 'abc') is 3.
    if (f == QLatin1String("POS")) {
        needArgs(n, 2, 2);
        return qint64(text(a[1]).indexOf(text(a[0])) + 1);
    }
    // Null gives an empty string. Other values are truncated toward zero through qint64.
    if (f == QLatin1String("INTTOSTR")) {
        needArgs(n, 1, 1);
        return isNull(a[0]) ? QString() : QString::number(qint64(toNumber(a[0])));
    }
    if (f == QLatin1String("FLOATTOSTR")) {
        needArgs(n, 1, 1);
        return isNull(a[0]) ? QString() : plainText(QVariant(toNumber(a[0])));
    }
    if (f == QLatin1String("FORMATFLOAT")) {
        needArgs(n, 2, 2);
        return isNull(a[1]) ? QString() : formatFloatPicture(text(a[0]), toNumber(a[1]));
    }
    if (f == QLatin1String("FORMAT")) {
        needArgs(n, 2, 2);
        return isNull(a[1]) ? QString() : formatPercentPattern(text(a[0]), a[1]);
    }
    // ROUND rounds halves away from zero (2.5 gives 3, -2.5 gives -3) and TRUNC drops the
    // fraction; both return qint64. ABS keeps integral inputs integral.
    if (f == QLatin1String("ROUND") || f == QLatin1String("TRUNC") || f == QLatin1String("ABS")) {
        needArgs(n, 1, 1);
        if (isNull(a[0]))
            return {};
        const double v = toNumber(a[0]);
        if (f == QLatin1String("ABS"))
            return isIntegral(a[0]) ? QVariant(qAbs(a[0].toLongLong())) : QVariant(std::fabs(v));
        return qint64(f == QLatin1String("ROUND") ? std::round(v) : std::trunc(v));
    }
    // ISNULL also counts an empty string as null.
    if (f == QLatin1String("ISNULL")) {
        needArgs(n, 1, 1);
        return isNull(a[0]) || (a[0].typeId() == QMetaType::QString && a[0].toString().isEmpty());
    }
    if (f == QLatin1String("DATE")) {
        needArgs(n, 0, 0);
        return QDate::currentDate();
    }
    if (f == QLatin1String("NOW")) {
        needArgs(n, 0, 0);
        return QDateTime::currentDateTime();
    }
    // Unparsable text gives null rather than the 0 that toNumber alone returns.
    if (f == QLatin1String("STRTOFLOAT")) {
        needArgs(n, 1, 1);
        bool ok = false;
        const double v = toNumber(a[0], &ok);
        return ok ? QVariant(v) : QVariant();
    }
    throw core::Error(QStringLiteral("İfade hatası: bilinmeyen işlev %1.").arg(f));
}

} // namespace

ExprPtr parseExpression(const QString& text)
{
    Parser p(text);
    return p.parseAll();
}

// Recursively evaluates a node. Names, fields and aggregates are answered by the context; the rest
// are computed here.
QVariant evaluate(const ExprNode& n, EvalContext& ctx)
{
    switch (n.type) {
    case ExprNode::Type::Literal:
        return n.literal;
    case ExprNode::Type::Name:
        return ctx.name(n.name);
    case ExprNode::Type::Field:
        return ctx.field(n.dataset, n.name);
    case ExprNode::Type::Aggregate:
        return ctx.aggregate(n);
    case ExprNode::Type::Call:
        return callFunction(n, ctx);
    case ExprNode::Type::Unary: {
        const QVariant v = evaluate(*n.args[0], ctx);
        // "not" of null stays null.
        if (n.name == QLatin1String("not"))
            return isNull(v) ? QVariant() : QVariant(!v.toBool());
        if (isNull(v))
            return {};
        // Unary plus returns its operand unchanged, even when it is a string.
        if (n.name == u'-')
            return isIntegral(v) ? QVariant(-v.toLongLong()) : QVariant(-toNumber(v));
        return v;
    }
    case ExprNode::Type::Binary: {
        const QString& op = n.name;
        const QVariant a = evaluate(*n.args[0], ctx);
        // and/or short-circuit: the right side is evaluated only when the left does not decide the
        // result. Null counts as false, so the result is always a plain bool and never null.
        if (op == QLatin1String("and") || op == QLatin1String("or")) {
            const bool left = !isNull(a) && a.toBool();
            if (op == QLatin1String("and") && !left)
                return false;
            if (op == QLatin1String("or") && left)
                return true;
            const QVariant b = evaluate(*n.args[1], ctx);
            return !isNull(b) && b.toBool();
        }
        const QVariant b = evaluate(*n.args[1], ctx);
        if (op == u'=' || op == QLatin1String("<>") || op == u'<' || op == u'>' || op == QLatin1String("<=")
            || op == QLatin1String(">=")) {
            // With a null side, = is true only when both sides are null and <> is true unless both
            // are. The ordering operators give null.
            if (isNull(a) || isNull(b)) {
                const bool bothNull = isNull(a) && isNull(b);
                if (op == u'=')
                    return bothNull;
                if (op == QLatin1String("<>"))
                    return !bothNull;
                return {};
            }
            const int c = compareValues(a, b);
            if (op == u'=')
                return c == 0;
            if (op == QLatin1String("<>"))
                return c != 0;
            if (op == u'<')
                return c < 0;
            if (op == u'>')
                return c > 0;
            if (op == QLatin1String("<="))
                return c <= 0;
            return c >= 0;
        }
        return arithmetic(op, a, b);
    }
    }
    return {};
}

// Visits nodes in pre-order and keeps descending into an aggregate's own arguments, so an
// aggregate nested inside another one is visited too.
void forEachAggregate(const ExprPtr& node, const std::function<void(const ExprPtr&)>& visit)
{
    if (!node)
        return;
    if (node->type == ExprNode::Type::Aggregate)
        visit(node);
    for (const ExprPtr& a : node->args)
        forEachAggregate(a, visit);
}

// Splits memo text into literal runs and expression segments, in text order. Adjacent expressions
// produce no empty literal between them. For example, "Total: [SUM(Amount) #%2.2f] TL" gives the
// literal "Total: ", an expression with format "%2.2f", and the literal " TL".
QList<TextSegment> parseMemoText(const QString& text)
{
    QList<TextSegment> out;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        // Find the matching bracket, skipping quoted parts.
        qsizetype j = i + 1;
        // depth counts nested square brackets, so in "[[x] + 1]" the match is the final bracket,
        // not the first one.
        int depth = 1;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            // Inside a quoted part nothing counts until the same quote closes it, so "[ 'a]b' ]"
            // stays one expression.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'\'' || c == u'"')
                quote = c;
            else if (c == u'[')
                ++depth;
            else if (c == u']' && --depth == 0)
                break;
        }
        // An opening bracket with no match throws, reporting its one-based offset.
        if (j >= text.size())
            throw core::Error(QStringLiteral("İfade hatası (konum %1): kapanmayan köşeli ayraç — %2").arg(i + 1).arg(text));
        QString inner = text.mid(i + 1, j - i - 1);
        QString format;
        // An inline format follows " #" outside quotes: [expr #%2.2f].
        QChar q;
        // Looks for a '#' that is preceded by whitespace and lies outside quotes. The whitespace
        // rule keeps a '#' inside an identifier such as No#2 from being read as a format marker.
        // Everything after the first match, trimmed, becomes the format.
        for (qsizetype k = 0; k < inner.size(); ++k) {
            const QChar c = inner[k];
            if (!q.isNull()) {
                if (c == q)
                    q = QChar();
                continue;
            }
            if (c == u'\'' || c == u'"')
                q = c;
            else if (c == u'#' && k > 0 && inner[k - 1].isSpace()) {
                format = inner.mid(k + 1).trimmed();
                inner = inner.left(k);
                break;
            }
        }
        // The pending literal is flushed before the expression so that segments stay in text
        // order.
        if (!literal.isEmpty()) {
            out.append(TextSegment{literal, nullptr, {}});
            literal.clear();
        }
        out.append(TextSegment{{}, parseExpression(inner), format});
        i = j + 1;
    }
    if (!literal.isEmpty())
        out.append(TextSegment{literal, nullptr, {}});
    return out;
}

} // namespace report
