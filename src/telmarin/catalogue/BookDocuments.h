#pragma once

#include <QString>

#include <vector>

namespace telmarin {

/// A question document of a book and the button that opens it.
struct BookDocument
{
    QString button;  ///< component name
    QString caption;
    QString fileName;
};
/// "Klasik Sorular" KS.doc ... "Klasik/Boşluk Dol./DY Soruları Doğru Cevapları" CA.doc, in button order.
const std::vector<BookDocument>& bookDocuments();

/// The path of a book's document, unpacking the book's archive into `kitaplar/<code>` first when
/// that folder does not exist yet. The document is looked up in the folder without regard to
/// letter case. Empty when the book has no such document (or an invalid code). Throws
/// core::Error when the archive is damaged; no folder is left behind then, so the next call
/// tries again.
QString bookDocumentPath(const QString& programDir, const QString& code, const QString& documentName);

/// The message shown when a book's document cannot be had.
QString missingDocumentMessage(const QString& title);

} // namespace telmarin
