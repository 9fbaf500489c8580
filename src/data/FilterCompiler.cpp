/*
 * Turns a filter text into an SQL condition with bound parameters in two passes. tokenize splits
 * the text into identifiers, quoted strings, numbers, parentheses and comparison operators. Parser
 * then walks the tokens by recursive descent: expr handles AND/OR chains, and term handles NOT,
 * parentheses and single FIELD op LITERAL comparisons. Field names are resolved against the given
 * definitions and emitted quoted, and each literal is appended to the parameter list in the same
 * order as its "?" in the SQL. Nesting depth and condition count are capped, so deeply nested
 * input fails with core::Error instead of exhausting the stack.
 */
#include "data/FilterCompiler.h"

#include "core/Error.h"
#include "data/Database.h"
#include "data/Sqlite.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace db {

namespace {

// End is appended once after the last real token, so the parser can always peek without a bounds
// check.
enum class Tok
{
    End,
    Ident,
    String,
    Number,
    LParen,
    RParen,
    Op
};

struct Token
{
    Tok kind = Tok::End;
    QString text;
    // Offset of the token's first character in the filter text; End gets the text length.
    int at = 0;
};

// Every syntax error ends here; the message carries the filter text, or its first 80 characters
// for the two limits.
[[noreturn]] void fail(const QString& filter, const QString& why)
{
    throw core::Error(u"Geçersiz süzgeç ("_s + why + u"): "_s + filter);
}

// ASCII only: a letter with a diacritic is not an identifier character and fails as an unexpected
// character.
bool isIdentStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isIdentPart(QChar c)
{
    return isIdentStart(c) || (c >= u'0' && c <= u'9');
}

// Scans left to right with one character of lookahead; blanks only separate tokens, so "'x'And"
// gives a String and an Ident. Inside quotes a doubled quote is one quote: 'O''Brien' gives the
// value O'Brien.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.at = int(i);
        if (c == u'\'') {
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == u'\'') {
                    if (i + 1 < n && s.at(i + 1) == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += s.at(i++);
            }
            // Reaching the end of the text inside a string is an error; the rest of the text is
            // never taken as the value.
            if (!closed)
                fail(s, u"kapanmamış tırnak"_s);
            t.kind = Tok::String;
            t.text = value;
        } else if (c == u'(' || c == u')') {
            t.kind = c == u'(' ? Tok::LParen : Tok::RParen;
            t.text = c;
            ++i;
        } else if (c == u'=') {
            t.kind = Tok::Op;
            t.text = u"="_s;
            ++i;
        } else if (c == u'<' || c == u'>') {
            t.kind = Tok::Op;
            t.text = c;
            ++i;
            // Two-character operators are "<=", ">=" and "<>"; in "><" the ">" stands alone and
            // "<" starts the next token.
            if (i < n && (s.at(i) == u'=' || (c == u'<' && s.at(i) == u'>')))
                t.text += s.at(i++);
        } else if (c.isDigit() || ((c == u'-' || c == u'+') && i + 1 < n && s.at(i + 1).isDigit())) {
            qsizetype j = i + 1;
            while (j < n && (s.at(j).isDigit() || s.at(j) == u'.'))
                ++j;
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(s.at(j)))
                ++j;
            t.kind = Tok::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            fail(s, u"beklenmeyen karakter '"_s + c + u"'"_s);
        }
        out.push_back(t);
    }
    // Every take() that meets End leads to fail() in term() or run(), so no read goes past this
    // sentinel.
    out.push_back(Token{Tok::End, {}, int(n)});
    return out;
}

bool isKeyword(const Token& t, QLatin1String word)
{
    return t.kind == Tok::Ident && t.text.compare(word, Qt::CaseInsensitive) == 0;
}

class Parser
{
public:
    Parser(const QString& text, const std::vector<FieldDef>& fields)
        : m_text(text), m_fields(fields), m_tokens(tokenize(text))
    {
    }

    // A blank or all-space text gives an empty CompiledFilter: no condition, no parameters, no
    // fields.
    CompiledFilter run()
    {
        CompiledFilter out;
        if (m_tokens.front().kind == Tok::End)
            return out;
        out.sql = expr();
        // Anything left after one full expression, such as a stray ")", is rejected.
        if (peek().kind != Tok::End)
            fail(m_text, u"fazladan '"_s + peek().text + u"'"_s);
        out.params = m_params;
        out.fields = m_used;
        return out;
    }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    const Token& take() { return m_tokens[m_pos++]; }

    // Operators are joined left to right without added parentheses, so "A=1 OR B=2 AND C=3" keeps
    // SQLite's precedence of AND over OR.
    QString expr()
    {
        QString sql = term();
        while (isKeyword(peek(), QLatin1String("and")) || isKeyword(peek(), QLatin1String("or"))) {
            // A chain of conditions nests as deep in SQLite's expression tree, which has a limit.
            if (++m_conditions > MaxConditions)
                fail(m_text.left(80), u"%1 koşuldan fazla"_s.arg(MaxConditions));
            // The count covers AND/OR across the whole filter, inside parentheses too; the 257th
            // fails.
            const bool isAnd = isKeyword(take(), QLatin1String("and"));
            sql = sql + (isAnd ? u" AND "_s : u" OR "_s) + term();
        }
        return sql;
    }

    // Each NOT and parenthesis is one level of recursion here (and in SQLite's own parser):
    // a pasted text with a thousand of them must fail with a message, not overflow the stack.
    static constexpr int MaxNesting = 64;
    static constexpr int MaxConditions = 256;

    // RAII guard: each NOT or "(" raises the depth, and the destructor lowers it again even when
    // the parsing below throws. The 65th level fails.
    class Nested
    {
    public:
        explicit Nested(Parser& p) : m_p(p)
        {
            if (++m_p.m_depth > MaxNesting)
                fail(m_p.m_text.left(80), u"%1 düzeyden fazla iç içe parantez ya da NOT"_s.arg(MaxNesting));
        }
        ~Nested() { --m_p.m_depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        Parser& m_p;
    };

    // The order of checks matters: NOT is tested first, then "(", and only then is a field name
    // expected.
    QString term()
    {
        if (isKeyword(peek(), QLatin1String("not"))) {
            take();
            const Nested level(*this);
            return u"NOT "_s + term();
        }
        if (peek().kind == Tok::LParen) {
            take();
            const Nested level(*this);
            const QString inner = expr();
            if (take().kind != Tok::RParen)
                fail(m_text, u"kapanmamış parantez"_s);
            return u'(' + inner + u')';
        }
        const Token name = take();
        if (name.kind != Tok::Ident)
            fail(m_text, u"alan adı bekleniyordu"_s);
        // The matching definition's name, not the spelling in the text, is what gets recorded and
        // quoted into the SQL.
        const auto f = std::find_if(m_fields.begin(), m_fields.end(),
                                    [&](const FieldDef& d) { return sameName(d.name, name.text); });
        if (f == m_fields.end())
            fail(m_text, u"bilinmeyen alan “"_s + name.text + u"”"_s);
        // Each field is listed once, in order of first use.
        if (!m_used.contains(f->name))
            m_used << f->name;
        const QString column = detail::quoteName(f->name);

        const Token op = take();
        const bool like = isKeyword(op, QLatin1String("like"));
        if (op.kind != Tok::Op && !like)
            fail(m_text, u"karşılaştırma işleci bekleniyordu"_s);
        const Token lit = take();
        if (lit.kind != Tok::String && lit.kind != Tok::Number)
            fail(m_text, u"değer bekleniyordu"_s);

        if (like) {
            // LIKE binds the pattern translated to GLOB; GLOB compares case-sensitively in SQLite,
            // the same way "=" does here.
            m_params << likeToGlob(lit.text);
            return column + u" GLOB ?"_s;
        }
        m_params << literalFor(*f, lit);
        // Only a quoted '' counts as empty; a number literal never does.
        const bool emptyText = lit.kind == Tok::String && lit.text.isEmpty();
        // NULL and '' read the same, so "= ''" also admits never-written fields; "<> ''" excludes both.
        if (op.text == u"="_s && emptyText)
            return u'(' + column + u" = ? OR "_s + column + u" IS NULL)"_s;
        return column + u' ' + op.text + u" ?"_s;
    }

    // Numeric fields: "12" binds the qint64 12, and '1,5' binds the double 1.5 because the comma
    // is read as a decimal point. Text that is neither binds as the original string. Date fields
    // turn dd.MM.yyyy text into ISO yyyy-MM-dd so it compares with the stored text.
    QVariant literalFor(const FieldDef& f, const Token& lit) const
    {
        const bool numericField = f.type == FType::Integer || f.type == FType::Smallint ||
                                  f.type == FType::AutoInc || f.type == FType::Float ||
                                  f.type == FType::Currency;
        if (numericField) {
            bool ok = false;
            const QString t = lit.text.trimmed();
            const qint64 n = t.toLongLong(&ok);
            if (ok)
                return n;
            const double d = QString(t).replace(u',', u'.').toDouble(&ok);
            if (ok)
                return d;
            return lit.text;
        }
        if (f.type == FType::Date) {
            const QDate d = QDate::fromString(lit.text.trimmed(), u"dd.MM.yyyy"_s);
            if (d.isValid())
                return d.toString(Qt::ISODate);
        }
        // Text fields, and dates not in dd.MM.yyyy form, bind exactly as written.
        return lit.text;
    }

    const QString& m_text;
    const std::vector<FieldDef>& m_fields;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;
    int m_conditions = 0;
    QVariantList m_params;
    QStringList m_used;
};

} // namespace

// Produces a literal the tokenizer reads back unchanged: O'Brien becomes 'O''Brien', which
// tokenize turns into O'Brien again.
QString quotedLiteral(const QString& value)
{
    QString escaped = value;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

// LIKE wildcards map to GLOB's (% to *, _ to ?), and GLOB's own specials are wrapped in brackets
// so they match themselves: "a*b%" becomes "a[*]b*". LIKE has no escape character here, so % and _
// are always wildcards.
QString likeToGlob(const QString& pattern)
{
    QString out;
    out.reserve(pattern.size() + 8);
    for (QChar c : pattern) {
        if (c == u'%')
            out += u'*';
        else if (c == u'_')
            out += u'?';
        else if (c == u'*')
            out += u"[*]"_s;
        else if (c == u'?')
            out += u"[?]"_s;
        else if (c == u'[')
            out += u"[[]"_s;
        else
            out += c;
    }
    return out;
}

CompiledFilter compileFilter(const QString& text, const std::vector<FieldDef>& fields)
{
    return Parser(text, fields).run();
}

// " A; ;B;" gives {"A","B"}.
QStringList splitFieldList(const QString& fields)
{
    QStringList out;
    for (const QString& part : fields.split(u';')) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace db
