/*
 * Validates book codes and builds the local file paths and remote URLs of a book's files from that
 * code.
 */
#include "telmarin/catalogue/BookFiles.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace telmarin {

bool isValidBookCode(const QString& code)
{
    // "." is allowed on its own, but "..", and any code over 30 characters, is refused.
    if (code.isEmpty() || code.size() > 30 || code.contains(u".."_s))
        return false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code.at(i).unicode();
        const bool alnum = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (alnum)
            continue;
        // Only ASCII letters and digits count, and the first character must be one. So "a.b-c"
        // passes, while "-ab" and "ç1" fail.
        if (i == 0 || (c != u'.' && c != u'-' && c != u'_'))
            return false;
    }
    return true;
}

QString bookFolder(const QString& programDir)
{
    return QDir(programDir).filePath(u"kitaplar"_s);
}

QString bookFilePath(const QString& programDir, const QString& code, const QString& extension)
{
    return QDir(bookFolder(programDir)).filePath(code + extension);
}

QUrl bookFileUrl(const QString& fileRoot, const QString& code, const QString& extension)
{
    // Percent-encoding leaves letters, digits, "-", "." and "_" unchanged, so a valid code passes
    // through as written.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(code + extension));
    return QUrl(fileRoot + u"pirvek/"_s + encoded, QUrl::StrictMode);
}

} // namespace telmarin
