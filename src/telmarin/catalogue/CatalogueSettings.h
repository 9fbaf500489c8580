#pragma once

#include <QString>

namespace telmarin {

/// Where the remote catalogue and the per-book files are. Kept in CatalogueSettingsFileName in
/// the program folder; the password is not part of it (see readCataloguePassword).
struct CatalogueSettings
{
    QString CatalogueServer;
    int CataloguePort = 3306;
    QString CatalogueDatabase;
    QString CatalogueUser;
    /// Base address of the per-book files, ending with "/"; https, or plain http to this machine.
    QString CatalogueFileRoot;

    /// Reads the settings file of `programDir`; missing keys keep their defaults. A root without
    /// its trailing "/" gets one.
    static CatalogueSettings load(const QString& programDir);
    void save(const QString& programDir) const;
};

inline const QString CatalogueSettingsFileName = QStringLiteral("katalog.ini");
/// The owner-only file that holds CataloguePassword (one line).
inline const QString CataloguePasswordFileName = QStringLiteral("katalog-parola");

/// The catalogue password from the owner-only file in `programDir`. Throws core::Error with a
/// Turkish text (never containing the password) when the file is missing, is not a regular file,
/// belongs to another user or can be read or written by anyone but its owner.
QString readCataloguePassword(const QString& programDir);

/// Writes the password file with owner-only permissions (created as such, never widened).
/// Throws core::Error when it cannot be written.
void writeCataloguePassword(const QString& programDir, const QString& password);

} // namespace telmarin
