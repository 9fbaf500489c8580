/*
 * Ties a book's question documents to their buttons and resolves where a document lies on disk.
 * The code is validated first. The book's zip archive is unpacked into kitaplar/<code> only when
 * that folder is missing. The document is then searched for without regard to letter case. The
 * message text uses \r as its line breaks.
 */
#include "telmarin/catalogue/BookDocuments.h"

#include "office/ZipExtract.h"
#include "telmarin/catalogue/BookFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

// Tries the exact path first, then walks every file, hidden ones included, through all subfolders.
// The relative path is compared case-insensitively, so "KS.doc" matches "ks.DOC" at the top level
// but not "sub/KS.doc".
QString findIgnoringCase(const QString& folder, const QString& name)
{
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QDir(folder).relativeFilePath(path).compare(name, Qt::CaseInsensitive) == 0)
            return path;
    }
    return {};
}

} // namespace

const std::vector<BookDocument>& bookDocuments()
{
    // Order matters: the list is kept in button order.
    static const std::vector<BookDocument> documents = {
        {u"SpeedButton3"_s, u"Klasik Sorular"_s, u"KS.doc"_s},
        {u"SpeedButton4"_s, u"Doğru Yanlış Sorular"_s, u"DY.doc"_s},
        {u"SpeedButton5"_s, u"Boşluk Doldurma Soruları"_s, u"BD.doc"_s},
        {u"SpeedButton6"_s, u"Çoktan Seçmeli Test Soruları"_s, u"CS.doc"_s},
        {u"SpeedButton2"_s, u"Klasik/Boşluk Dol./DY Soruları Doğru Cevapları"_s, u"CA.doc"_s},
    };
    return documents;
}

QString bookDocumentPath(const QString& programDir, const QString& code, const QString& documentName)
{
    // Rejecting the code first keeps it out of every path built below.
    if (!isValidBookCode(code))
        return {};
    const QString folder = QDir(bookFolder(programDir)).filePath(code);
    // An existing folder is never unpacked again, even when the document is missing from it.
    if (!QFileInfo(folder).isDir()) {
        const QString archive = bookFilePath(programDir, code, u".zip"_s);
        if (!QFileInfo(archive).isFile())
            return {};
        office::extractZipSafely(archive, folder);
    }
    return findIgnoringCase(folder, documentName);
}

QString missingDocumentMessage(const QString& title)
{
    return title + u"\rAdlı Kitabın Sorularına Ulaşılamamıştır.\rLütfen Programınızda Ana Sayfasındaki\r"_s
                   u"Güncelle Butonuna Basarak\rKitap Sorularını İndirebilirsiniz."_s;
}

} // namespace telmarin
