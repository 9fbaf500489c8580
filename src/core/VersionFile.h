#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace core {

/// Windows-style INI text, read the way the version files were always written: section and key
/// names match without regard to ASCII case, the first occurrence of a key wins, keys and values are
/// trimmed, one pair of surrounding quotes is removed, ";" starts a comment only at the start of a
/// line (so "a/b.dll;b.dll" keeps both parts) and a leading UTF-8 byte-order mark is ignored.
class IniText final
{
public:
    /// Parses text already decoded; CR, LF and CR LF all end a line.
    static IniText parse(const QString& text);
    /// Decodes bytes (UTF-8, falling back to Windows-1254) and parses them.
    static IniText parse(const QByteArray& bytes);

    /// The value of `key` in `section`, or `fallback` when either is missing.
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    /// The value read as an integer with strToIntDef semantics.
    int intValue(const QString& section, const QString& key, int fallback) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections; // lower-cased names
};

/// Integer text as the old readers took it: optional blanks before, optional sign, decimal digits or
/// hexadecimal after "$", "0x" or "0X"; nothing may follow. Anything else, overflow of a 32-bit
/// signed integer included, gives no value.
std::optional<int> strToInt(const QString& text);
/// strToInt with a fallback for text that is not an integer.
int strToIntDef(const QString& text, int fallback);

/// Field `index` (from 1) of `text` split at every `delimiter`. Fields before the last come back
/// unchanged, even when empty; the last is cut at its first carriage return. Field 0 and fields
/// beyond the last give the empty text.
QString ExtractField(const QString& text, QChar delimiter, int index);

/// Decodes the bytes of a fetched or local text file: UTF-8 (byte-order mark dropped) when the bytes
/// are valid UTF-8, Windows-1254 otherwise.
QString decodeText(const QByteArray& bytes);

/// The announced version and payload of an update server's version file.
struct VersionFile
{
    int versiyon = 1;     ///< Update/Versiyon; 1 when missing or not an integer
    QString aciklama;     ///< Update/Aciklama, never shown
    QString siteRoot;     ///< Update/SiteRoot, prefix of every remote part
    QString func;         ///< Update/Func, nothing depends on it
    QString anaProgram;   ///< APP/AnaProgram entry
    QStringList dosyalar; ///< non-empty Files/Dosya1..Dosya400 entries in key order

    static constexpr int MaxFiles = 400;

    /// Parses the file's text in memory.
    static VersionFile parse(const QString& text);
};

/// One payload entry "remote;local[;sha256]".
struct PayloadEntry
{
    QString remote; ///< field 1, appended to SiteRoot
    QString local;  ///< field 2, relative to the program folder (backslashes allowed)
    QString sha256; ///< field 3, lower-case hex; empty when not given

    /// Splits an entry with ExtractField; a third field that is not 64 hexadecimal digits throws.
    static PayloadEntry parse(const QString& entry);
};

/// The local part of an entry as a clean relative path below the program folder, with "/" as the
/// separator. Throws core::Error for an empty path, an absolute path, a resource path (":"), a
/// drive letter, a ".." that leaves the folder, or a path naming the folder itself.
QString confinedRelativePath(const QString& localPart);

/// The local part of an entry as the absolute, clean path it is written to inside `programDir`;
/// throws core::Error as confinedRelativePath does, and when the joined path is not below the folder.
QString confinedTargetPath(const QString& programDir, const QString& localPart);

/// The installed version kept in the local copy of the version file `fileName` in `programDir`:
/// the integer in characters 10 to 18 of its second line. 0 when the file does not exist; throws
/// core::Error when it cannot be read, has no second line or holds no integer there.
int readInstalledVersion(const QString& programDir, const QString& fileName);

} // namespace core
