/*
 * Checks formatValue, which turns a value into display text under a DisplayFormat made of a
 * pattern and a decimal separator, optionally hiding zeros. Each data row gives the value,
 * pattern, separator, hide-zeros flag and exact expected text. The rows cover printf-like %f, %n
 * and %d patterns, picture patterns built from # and 0, date patterns, rounding ties, and null,
 * zero and plain text values.
 */
#include "report/Format.h"

#include <QTest>

using namespace report;

class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("decimalSep");
        QTest::addColumn<bool>("hideZeros");
        QTest::addColumn<QString>("expected");
        // Only the first character of these strings is used as the decimal separator; under %n the
        // thousands mark is the other of dot and comma.
        const QString dot = QStringLiteral("."), comma = QStringLiteral(",");
        QTest::newRow("two places") << QVariant(6.333) << "%2.2f" << dot << false << "6.33";
        QTest::newRow("thousands") << QVariant(1234.5) << "%2.2n" << dot << false << "1,234.50";
        QTest::newRow("thousands with comma") << QVariant(1234567.5) << "%2.2n" << comma << false << "1.234.567,50";
        QTest::newRow("negative thousands") << QVariant(-123456.0) << "%2.0n" << comma << false << "-123.456";
        QTest::newRow("negative thousands with places") << QVariant(-1234567.5) << "%2.2n" << dot << false << "-1,234,567.50";
        QTest::newRow("negative below a thousand") << QVariant(-123.0) << "%2.0n" << comma << false << "-123";
        QTest::newRow("negative float picture") << QVariant(-123456.0) << "#,##0" << dot << false << "-123,456";
        QTest::newRow("decimal comma") << QVariant(12.5) << "%2.2f" << comma << false << "12,50";
        QTest::newRow("no places") << QVariant(12) << "%2.0f" << dot << false << "12";
        // Halves round away from zero: 0.125 gives 0.13 and 70.625 gives 70.63, and the following
        // rows expect the same for doubles stored just below the half, such as 2.675 and
        // 70.62499999999999.
        QTest::newRow("tie 0.125") << QVariant(0.125) << "%2.2f" << dot << false << "0.13";
        QTest::newRow("tie 70.625") << QVariant(70.625) << "%2.2f" << dot << false << "70.63";
        QTest::newRow("average just under a tie") << QVariant(70.62499999999999) << "%2.2f" << dot << false << "70.63";
        QTest::newRow("decimal tie 2.675") << QVariant(2.675) << "%2.2f" << dot << false << "2.68";
        QTest::newRow("zero difference") << QVariant(71.00 - 71) << "%2.2f" << dot << false << "0.00";
        // A negative value that rounds to zero prints with no minus sign.
        QTest::newRow("never minus zero") << QVariant(-0.001) << "%2.2f" << dot << false << "0.00";
        QTest::newRow("negative") << QVariant(-2.675) << "%2.2f" << dot << false << "-2.68";
        QTest::newRow("carry") << QVariant(9.999) << "%2.2f" << dot << false << "10.00";
        // The number before the point is a minimum width filled with leading spaces: 3.5 becomes
        // six characters.
        QTest::newRow("width pads") << QVariant(3.5) << "%6.1f" << dot << false << "   3.5";
        QTest::newRow("three places") << QVariant(81.2345) << "%2.3f" << dot << false << "81.235";
        // With no pattern a double prints with 15 significant digits: 300 / 7 gives
        // 42.8571428571429.
        QTest::newRow("unformatted 300/7") << QVariant(300.0 / 7) << "" << dot << false << "42.8571428571429";
        QTest::newRow("unformatted integer") << QVariant(qint64(42)) << "" << dot << false << "42";
        // hideZeros blanks only a zero value; a null value prints blank even with the flag off.
        QTest::newRow("hide zeros") << QVariant(0) << "%2.2f" << dot << true << "";
        QTest::newRow("hide zeros keeps others") << QVariant(1.5) << "%2.2f" << dot << true << "1.50";
        QTest::newRow("null") << QVariant() << "%2.2f" << dot << false << "";
        QTest::newRow("text untouched") << QVariant(QStringLiteral("abc")) << "%2.2f" << dot << false << "abc";
        QTest::newRow("float picture") << QVariant(1234.5) << "#,##0.00" << dot << false << "1,234.50";
        QTest::newRow("float picture optional") << QVariant(2.5) << "0.##" << dot << false << "2.5";
        // In date patterns mm stands for the month, and an empty pattern gives dates the same
        // day.month.year layout.
        QTest::newRow("date") << QVariant(QDate(2024, 3, 7)) << "dd.mm.yyyy" << dot << false << "07.03.2024";
        QTest::newRow("date plain") << QVariant(QDate(2024, 3, 7)) << "" << dot << false << "07.03.2024";
        // A date the database hands on as text (an aggregate of a date column) under a date format.
        QTest::newRow("stored date text") << QVariant(QStringLiteral("2026-11-22")) << "dd.mm.yyyy" << dot << false
                                          << "22.11.2026";
        QTest::newRow("stored date and time text")
            << QVariant(QStringLiteral("2026-01-05T08:30:00")) << "dd.mm.yyyy" << dot << false << "05.01.2026";
        // Text is reformatted only when it reads as a valid ISO date or date-time; an impossible
        // month or day, or ordinary text, passes through unchanged.
        QTest::newRow("no date under a date format")
            << QVariant(QStringLiteral("2026-13-40")) << "dd.mm.yyyy" << dot << false << "2026-13-40";
        QTest::newRow("title under a date format")
            << QVariant(QStringLiteral("Kitap 2026")) << "dd.mm.yyyy" << dot << false << "Kitap 2026";
        // %d rounds to a whole number: 7.6 becomes 8.
        QTest::newRow("integer d") << QVariant(7.6) << "%d" << dot << false << "8";
    }
    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, pattern);
        QFETCH(QString, decimalSep);
        QFETCH(bool, hideZeros);
        QFETCH(QString, expected);
        // decimalSep.at(0) needs a non-empty separator string in every row.
        QCOMPARE(formatValue(value, DisplayFormat{pattern, decimalSep.at(0)}, hideZeros), expected);
    }
};

QTEST_GUILESS_MAIN(TestFormat)
#include "TestFormat.moc"
