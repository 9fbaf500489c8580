/*
 * Picks a reader for a workbook file by its leading bytes, not its extension, and hands it the
 * path. readWorkbook opens the file only to check its size against the limits and take the first
 * eight bytes, then closes it before the chosen reader reopens the path. A result without any
 * sheet is rejected.
 */
#include "office/WorkbookReader.h"

#include "office/ReadErrors.h"
#include "office/XlsReader.h"
#include "office/XlsxReader.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace office {

WorkbookFormat detectWorkbookFormat(const QByteArray& firstBytes)
{
    if (firstBytes.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return WorkbookFormat::Xlsx;
    if (firstBytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
        return WorkbookFormat::Xls;
    return WorkbookFormat::Unknown;
}

Workbook readWorkbook(const QString& path, const ReadLimits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileOpenError(path, file.errorString());
    if (file.size() > limits.maxFileSize)
        throw tooLargeWorkbookError(path, u"%1 MB'tan büyük"_s.arg(limits.maxFileSize >> 20));
    // Eight bytes hold the longer of the two signatures that detectWorkbookFormat compares.
    const QByteArray head = file.read(8);
    file.close();
    Workbook wb;
    switch (detectWorkbookFormat(head)) {
    case WorkbookFormat::Xlsx:
        wb = XlsxReader::read(path, limits);
        break;
    case WorkbookFormat::Xls:
        wb = XlsReader::read(path, limits);
        break;
    case WorkbookFormat::Unknown:
        throw notWorkbookError(path);
    }
    // Both readers skip non-worksheet sheets, so a workbook holding only chart sheets ends up
    // here.
    if (wb.sheetCount() == 0)
        throw corruptWorkbookError(path, u"içinde çalışma sayfası yok"_s);
    return wb;
}

} // namespace office
