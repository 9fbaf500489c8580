#pragma once

#include <QString>
#include <QUrl>

namespace telmarin {

/// A book code fit for a file name and an address: 1 to 30 characters (the size of the local
/// `Urun_Kod`), letters, digits, ".", "-" and "_", starting with a letter or digit, no "..".
bool isValidBookCode(const QString& code);

/// The folder of the book files below the program folder ("kitaplar").
QString bookFolder(const QString& programDir);
/// `<programDir>/kitaplar/<code><extension>`; the code must be valid.
QString bookFilePath(const QString& programDir, const QString& code, const QString& extension);
/// `<fileRoot>pirvek/<code><extension>` with the code percent-encoded; the code must be valid.
QUrl bookFileUrl(const QString& fileRoot, const QString& code, const QString& extension);

} // namespace telmarin
