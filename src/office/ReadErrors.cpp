/*
 * Builds the reader's user-facing error messages as core::Error values; each names the workbook by
 * its file name and, where given, adds a detail text.
 */
#include "office/ReadErrors.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace office {
namespace {

// Only the last path component appears in messages, so the directories of the path are never
// shown.
QString shown(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

core::Error fileOpenError(const QString& path, const QString& detail)
{
    return core::Error(u"\"%1\" dosyası açılamadı: %2"_s.arg(shown(path), detail));
}

core::Error notWorkbookError(const QString& path)
{
    return core::Error(
        u"\"%1\" bir Excel çalışma kitabı değil. Lütfen .xls veya .xlsx biçiminde bir dosya seçiniz."_s.arg(
            shown(path)));
}

core::Error corruptWorkbookError(const QString& path, const QString& detail)
{
    return core::Error(
        u"\"%1\" çalışma kitabı bozuk ya da eksik, okunamadı (%2)."_s.arg(shown(path), detail));
}

core::Error tooLargeWorkbookError(const QString& path, const QString& detail)
{
    return core::Error(u"\"%1\" çalışma kitabı okunamayacak kadar büyük (%2)."_s.arg(shown(path), detail));
}

core::Error protectedWorkbookError(const QString& path)
{
    return core::Error(
        u"\"%1\" çalışma kitabı parola ile korunuyor. Lütfen parolasız kaydedip yeniden deneyiniz."_s.arg(
            shown(path)));
}

} // namespace office
