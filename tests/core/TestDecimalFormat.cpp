// The shared "0.00" / "0.000" formatter: halves away from zero on the decimal value, never "-0.00".
#include "core/DecimalFormat.h"

#include <QTest>

#include <limits>

// A data-driven Qt test: format_data supplies the rows, and format runs once for each of them.
class TestDecimalFormat final : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
};

// Each row holds a value, a number of decimals and the exact expected text. The row name is
// printed when a comparison fails.
void TestDecimalFormat::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("8.625 rounds up (printf gives 8.62)") << 8.625 << 2 << QStringLiteral("8.63");
    // 2.675 is stored slightly below the decimal tie, yet the row expects it to round up. So
    // formatFixed must round the decimal value, not the exact binary one.
    QTest::newRow("2.675 rounds up (binary value is below)") << 2.675 << 2 << QStringLiteral("2.68");
    QTest::newRow("1.005") << 1.005 << 2 << QStringLiteral("1.01");
    QTest::newRow("70.625") << 70.625 << 2 << QStringLiteral("70.63");
    // A value a hair below the tie still expects 70.63, the same as 70.625 itself.
    QTest::newRow("an average just below a half") << 70.62499999999999 << 2 << QStringLiteral("70.63");
    QTest::newRow("9.666...") << 10 - 1.0 / 3 << 2 << QStringLiteral("9.67");
    QTest::newRow("integer with three decimals") << 130.0 << 3 << QStringLiteral("130.000");
    QTest::newRow("zero") << 0.0 << 2 << QStringLiteral("0.00");
    QTest::newRow("negative zero") << -0.0 << 2 << QStringLiteral("0.00");
    // Rounding -0.0001 to two decimals gives zero, and zero prints without a sign, just like -0.0.
    QTest::newRow("tiny negative prints unsigned") << -0.0001 << 2 << QStringLiteral("0.00");
    QTest::newRow("negative half away from zero") << -2.675 << 2 << QStringLiteral("-2.68");
    QTest::newRow("negative") << -1.5 << 2 << QStringLiteral("-1.50");
    // Rounding up can add a digit: 9.995 becomes 10.00.
    QTest::newRow("carry through nines") << 9.995 << 2 << QStringLiteral("10.00");
    QTest::newRow("carry with three decimals") << 99.9995 << 3 << QStringLiteral("100.000");
    // 7.0 / 25 * 100 evaluates to 28.000000000000004, which must still print as 28.00.
    QTest::newRow("28.000000000000004") << 7.0 / 25 * 100 << 2 << QStringLiteral("28.00");
    QTest::newRow("large") << 123456789.125 << 2 << QStringLiteral("123456789.13");
    // Large values print every digit in fixed notation, never in exponent form.
    QTest::newRow("very large") << 1e20 << 2 << QStringLiteral("100000000000000000000.00");
    QTest::newRow("small") << 0.005 << 2 << QStringLiteral("0.01");
    QTest::newRow("below a half of the last digit") << 0.0049 << 2 << QStringLiteral("0.00");
    QTest::newRow("no decimals") << 2.5 << 0 << QStringLiteral("3");
    QTest::newRow("negative whole number") << -17.0 << 2 << QStringLiteral("-17.00");
    QTest::newRow("whole number, no decimals") << 42.0 << 0 << QStringLiteral("42");
    QTest::newRow("negative zero, no decimals") << -0.0 << 0 << QStringLiteral("0");
    QTest::newRow("fifteen nines") << 999999999999999.0 << 2 << QStringLiteral("999999999999999.00");
    // Only fifteen significant digits survive here: the sixteenth digit, 6, rounds the fifteenth
    // up from 5 to 6 and is itself printed as 0.
    QTest::newRow("sixteen digits") << 1234567890123456.0 << 1 << QStringLiteral("1234567890123460.0");
    // NaN has no decimal value and prints as zero.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 2 << QStringLiteral("0.00");
}

void TestDecimalFormat::format()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    // formatFixed returns a QString, which is compared character for character.
    QCOMPARE(core::formatFixed(value, decimals), expected);
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestDecimalFormat)
#include "TestDecimalFormat.moc"
