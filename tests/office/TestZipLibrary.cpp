// The zip library is loaded when a workbook or an archive is first read, not with the programme: this test
// links the office library alone (no zip library of its own), as the programmes do.

#include "office/WorkbookReader.h"
#include "office/ZipExtract.h"
#include "office/ZipLibrary.h"
#include "support/MappedLibraries.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::mapped;

class TestZipLibrary final : public QObject
{
    Q_OBJECT

private slots:
    void loadedAtTheFirstReadOnly()
    {
        // Nothing zipped read yet: neither the zip library nor the compression and encryption it brings.
        QVERIFY(!office::isZipLibraryLoaded());
        QVERIFY(!mapped("libzip"));
        QVERIFY(!mapped("libcrypto"));
        QVERIFY(!mapped("libbz2"));
        // An .xls workbook is no zip archive.
        office::readWorkbook(QStringLiteral(TEST_DATA_DIR "/workbooks/date.xls"));
        QVERIFY(!office::isZipLibraryLoaded());

        // An .xlsx workbook is: it reads as before, through the library loaded now.
        const office::Workbook book = office::readWorkbook(QStringLiteral(TEST_DATA_DIR "/workbooks/no-header.xlsx"));
        QVERIFY(book.sheetCount() > 0);
        QVERIFY(office::isZipLibraryLoaded());
        QVERIFY(mapped("libzip"));

        // The archive extraction uses the same loaded library.
        QTemporaryDir dir;
        const QString target = dir.filePath(u"acilan"_s);
        QVERIFY(office::extractZipSafely(QStringLiteral(TEST_DATA_DIR "/workbooks/no-header.xlsx"), target).isEmpty());
        QVERIFY(QFile::exists(target + u"/[Content_Types].xml"_s));
    }
};

QTEST_GUILESS_MAIN(TestZipLibrary)
#include "TestZipLibrary.moc"
