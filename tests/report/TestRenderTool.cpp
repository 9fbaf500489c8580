/*
 * Runs the command-line renderer as a separate process, with the path taken from REPORT_RENDER, on
 * a template and CSV written into a temporary directory. On success it reads the PDF's text back
 * with pdftotext; on a broken template it checks the exit code, the error message and that no PDF
 * is left behind. Both the renderer binary and pdftotext must be available for the tests to pass.
 */
#include "Fixtures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace report::test;

/// The command-line renderer: template + CSV in, PDF out, no widgets.
class TestRenderTool : public QObject
{
    Q_OBJECT

private:
    // Returns true only if the file opens and every byte is written.
    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

private slots:
    void rendersCsvToPdf()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("liste.rptx"));
        const QString csv = dir.filePath(QStringLiteral("liste.csv"));
        const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
        QVERIFY(write(tpl, classListReport().save()));
        // The CSV is semicolon-separated with CRLF line ends. A quoted field contains the
        // separator, so the quoting must keep "Ayşe; Yılmaz" as one field.
        QVERIFY(write(csv, QStringLiteral("Sube;OgrNo;Ad;Puan\r\nA;1;\"Ayşe; Yılmaz\";81.5\r\nB;2;Can;70\r\n").toUtf8()));
        QProcess proc;
        proc.start(QStringLiteral(REPORT_RENDER), {tpl, csv, pdf});
        QVERIFY(proc.waitForFinished(30000));
        QCOMPARE(proc.exitCode(), 0);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("Ayşe; Yılmaz")), qPrintable(out));
        // The score 81.5 must come out with two decimals.
        QVERIFY(out.contains(QStringLiteral("81.50")));
        // Group B holds one pupil scoring 70, so its footer shows an average of 70.00 and a count
        // of 1.
        QVERIFY(out.contains(QStringLiteral("B ortalama 70.00 sayı 1")));
    }

    void brokenTemplateFailsWithTheMessage()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("bozuk.rptx"));
        const QString csv = dir.filePath(QStringLiteral("v.csv"));
        // The template's elements are never closed, so reading it must fail.
        QVERIFY(write(tpl, "<report formatVersion=\"1\"><page>"));
        QVERIFY(write(csv, "a\n1\n"));
        QProcess proc;
        proc.start(QStringLiteral(REPORT_RENDER), {tpl, csv, dir.filePath(QStringLiteral("x.pdf"))});
        QVERIFY(proc.waitForFinished(30000));
        QCOMPARE(proc.exitCode(), 1);
        QVERIFY(QString::fromUtf8(proc.readAllStandardError()).contains(QStringLiteral("Rapor şablonu okunamadı")));
        // A failed run must leave no PDF, not even a partial one.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
    }
};

QTEST_GUILESS_MAIN(TestRenderTool)
#include "TestRenderTool.moc"
