/*
 * Checks the report expression language end to end: each expression is parsed by parseExpression,
 * evaluated against a fixed in-memory Context and turned into text by plainText, then compared
 * with the expected string. The Context holds one lowercase-keyed row, one variable and no
 * aggregates, so every expected result can be worked out by hand. Other slots check three things:
 * malformed input throws core::Error with the expected message prefix, memo text splits into
 * literal and bracketed expression segments, and calling an unknown function fails.
 */
#include "core/Error.h"
#include "report/Expression.h"
#include "report/Format.h"

#include <QTest>

using namespace report;

namespace {

/// One dataset row plus a variable; unknown names are null.
class Context final : public EvalContext
{
public:
    // Accepts an empty dataset name, "Sorgu" in any case, or "SinavKarsilartir" spelled exactly;
    // any other dataset yields null. The field name is lowercased so it matches the lowercase keys
    // in row.
    QVariant field(const QString& dataset, const QString& f) override
    {
        if (!dataset.isEmpty() && dataset.compare(QLatin1String("Sorgu"), Qt::CaseInsensitive) != 0
            && dataset != QLatin1String("SinavKarsilartir"))
            return {};
        return row.value(f.toLower());
    }
    // Bare names resolve to a row field first, then to the one variable D01 (integer 3), else
    // null; the "variable" and "unknown name is null" rows depend on this order.
    QVariant name(const QString& n) override
    {
        if (row.contains(n.toLower()))
            return row.value(n.toLower());
        return n == QLatin1String("D01") ? QVariant(qint64(3)) : QVariant();
    }
    QVariant aggregate(const ExprNode&) override { return {}; }

    // Keys must stay lowercase because field and name lower the requested name before lookup; bos
    // is a null QVariant and sifir an integer zero for the null and division cases.
    QHash<QString, QVariant> row{{QStringLiteral("ad"), QStringLiteral("ışıl")},
                                 {QStringLiteral("puan"), 81.5},
                                 {QStringLiteral("net"), qint64(7)},
                                 {QStringLiteral("bos"), QVariant()},
                                 {QStringLiteral("sifir"), qint64(0)},
                                 {QStringLiteral("average of td"), 12.25}};
};

// A fresh Context is built per call, so nothing carries over between cases; parse and evaluation
// errors reach the caller as exceptions.
QString eval(const QString& text)
{
    Context ctx;
    return plainText(evaluate(*parseExpression(text), ctx));
}

} // namespace

class TestExpression : public QObject
{
    Q_OBJECT

private slots:
    void values_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field") << "Sorgu.Puan" << "81.5";
        QTest::newRow("field case-insensitive") << "sorgu.PUAN" << "81.5";
        QTest::newRow("bare field") << "Net" << "7";
        QTest::newRow("quoted field") << "SinavKarsilartir.\"Average Of TD\"" << "12.25";
        // 7 * 2 + 1 = 15, printed without a decimal point because integer operands keep an integer
        // result.
        QTest::newRow("int stays int") << "Net * 2 + 1" << "15";
        QTest::newRow("slash is float") << "Net / 2" << "3.5";
        // 7 div 2 = 3 and 7 mod 4 = 3, so the sum is 6.
        QTest::newRow("div and mod") << "Net div 2 + Net mod 4" << "6";
        QTest::newRow("division by zero is null") << "Net / Sifir" << "";
        // Arithmetic with null gives null, while the next rows show string concatenation treating
        // null as empty text.
        QTest::newRow("null propagates") << "Bos + 1" << "";
        QTest::newRow("concatenation") << "'Net: ' + Net" << "Net: 7";
        QTest::newRow("null joins as empty") << "'a' + Bos + 'b'" << "ab";
        QTest::newRow("quote escape") << "'it''s'" << "it's";
        QTest::newRow("turkish upper") << "UpperCase(Ad)" << "IŞIL";
        // Copy counts from 1: start 2, length 3 of abcdef gives bcd, and a start past the end
        // gives empty text.
        QTest::newRow("copy past end") << "Copy('abc', 5, 2)" << "";
        QTest::newRow("copy") << "Copy('abcdef', 2, 3)" << "bcd";
        QTest::newRow("iif") << "IIF(Net > 5, 'iyi', 'zayıf')" << "iyi";
        QTest::newRow("comparison with null") << "Bos = Bos" << "True";
        // 81.5 / 3 = 27.1666..., rounded to two places by %2.2f.
        QTest::newRow("format function") << "Format('%2.2f', Puan / 3)" << "27.17";
        QTest::newRow("formatfloat") << "FormatFloat('0.000', 2.5)" << "2.500";
        QTest::newRow("variable") << "D01 + 1" << "4";
        QTest::newRow("unknown name is null") << "Yok" << "";
        QTest::newRow("nested brackets") << "[Net] + [Sorgu.Net]" << "14";
        QTest::newRow("unary minus") << "-Net + 10" << "3";
        QTest::newRow("less or equal at the bound") << "Net <= 7" << "True";
        QTest::newRow("less or equal below") << "Net <= 6" << "False";
        QTest::newRow("less than at the bound") << "Net < 7" << "False";
        QTest::newRow("greater or equal at the bound") << "Net >= 7" << "True";
        QTest::newRow("greater than at the bound") << "Net > 7" << "False";
        QTest::newRow("not equal") << "Net <> 7" << "False";
        QTest::newRow("and/or") << "(Net > 1) and not (Net > 10)" << "True";
    }
    void values()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(eval(expression), expected);
    }

    void syntaxErrors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("open paren") << "(1 + 2";
        QTest::newRow("dangling operator") << "1 +";
        QTest::newRow("unclosed string") << "'abc";
        QTest::newRow("bad character") << "1 ? 2";
        // COUNT must name a band, so an arithmetic argument is rejected already at parse time.
        QTest::newRow("aggregate without band name") << "COUNT(1 + 2)";
    }
    void syntaxErrors()
    {
        QFETCH(QString, expression);
        try {
            parseExpression(expression);
            QFAIL("no error");
        } catch (const core::Error& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("İfade hatası")), qPrintable(e.message()));
        }
    }

    void memoTextSegments()
    {
        // A ] inside a double-quoted field name or a single-quoted string does not close the
        // bracket, and # starts a display format at the end of a segment; the expected split is
        // literal, field, literal, IIF with format, literal.
        const auto segs = parseMemoText(QStringLiteral("Ad: [Sorgu.\"Ad]\"] / [IIF(Net > 1, '[x]', 'y') #%2.2f] son"));
        QCOMPARE(segs.size(), 5);
        QCOMPARE(segs[0].literal, QStringLiteral("Ad: "));
        QVERIFY(segs[1].expr);
        QCOMPARE(segs[1].expr->name, QStringLiteral("Ad]"));
        QCOMPARE(segs[3].format, QStringLiteral("%2.2f"));
        QCOMPARE(segs[4].literal, QStringLiteral(" son"));
        // An unclosed bracket throws rather than being kept as literal text.
        QVERIFY_THROWS_EXCEPTION(core::Error, parseMemoText(QStringLiteral("[Sorgu.Ad")));
    }

    void unknownFunctionThrows()
    {
        // eval both parses and evaluates, so the test only requires one of the two stages to throw
        // for an unknown function name.
        QVERIFY_THROWS_EXCEPTION(core::Error, eval(QStringLiteral("Nope(1)")));
    }
};

QTEST_GUILESS_MAIN(TestExpression)
#include "TestExpression.moc"
