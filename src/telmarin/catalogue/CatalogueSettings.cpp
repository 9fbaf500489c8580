/*
 * Loads and saves the catalogue connection settings in an INI file of the program folder, under
 * the group "Katalog". It also reads and writes the password, which lives in a separate file
 * beside the INI file. load starts from the struct's defaults, so a missing key keeps its default.
 * save writes every key and throws core::Error when the file cannot be synced. The password reader
 * opens the file without following links, checks type, owner and mode on the open handle, and
 * keeps only the first line; the writer goes through a temporary file that is renamed over the old
 * one.
 */
#include "telmarin/catalogue/CatalogueSettings.h"

#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

QString settingsPath(const QString& programDir)
{
    return QDir(programDir).filePath(CatalogueSettingsFileName);
}

QString passwordPath(const QString& programDir)
{
    return QDir(programDir).filePath(CataloguePasswordFileName);
}

QString withTrailingSlash(const QString& root)
{
    // An empty root stays empty rather than becoming "/"; "files" becomes "files/", and a root
    // already ending in "/" is kept as it is.
    return root.isEmpty() || root.endsWith(u'/') ? root : root + u'/';
}

} // namespace

CatalogueSettings CatalogueSettings::load(const QString& programDir)
{
    CatalogueSettings s;
    QSettings file(settingsPath(programDir), QSettings::IniFormat);
    file.beginGroup(u"Katalog"_s);
    s.CatalogueServer = file.value(u"CatalogueServer"_s, s.CatalogueServer).toString().trimmed();
    bool ok = false;
    // A port that is not a number, or lies outside 1..65535, leaves the default in place: "70000"
    // or "abc" both keep 3306.
    const int port = file.value(u"CataloguePort"_s, s.CataloguePort).toInt(&ok);
    if (ok && port > 0 && port < 65536)
        s.CataloguePort = port;
    s.CatalogueDatabase = file.value(u"CatalogueDatabase"_s, s.CatalogueDatabase).toString().trimmed();
    s.CatalogueUser = file.value(u"CatalogueUser"_s, s.CatalogueUser).toString().trimmed();
    // The root has no default: a missing key gives an empty root, which withTrailingSlash leaves
    // empty.
    s.CatalogueFileRoot = withTrailingSlash(file.value(u"CatalogueFileRoot"_s).toString().trimmed());
    return s;
}

void CatalogueSettings::save(const QString& programDir) const
{
    QSettings file(settingsPath(programDir), QSettings::IniFormat);
    file.beginGroup(u"Katalog"_s);
    file.setValue(u"CatalogueServer"_s, CatalogueServer);
    file.setValue(u"CataloguePort"_s, CataloguePort);
    file.setValue(u"CatalogueDatabase"_s, CatalogueDatabase);
    file.setValue(u"CatalogueUser"_s, CatalogueUser);
    file.setValue(u"CatalogueFileRoot"_s, CatalogueFileRoot);
    file.endGroup();
    // sync writes the file now, so status() reports a write failure here rather than when the
    // QSettings object is destroyed.
    file.sync();
    if (file.status() != QSettings::NoError)
        throw core::Error(u"Katalog ayarları kaydedilemedi: "_s + QDir::toNativeSeparators(settingsPath(programDir)));
}

QString readCataloguePassword(const QString& programDir)
{
    const QString path = passwordPath(programDir);
    const QString shown = QDir::toNativeSeparators(path);
    // Opened without following a link, then checked through the open handle, so the file that is
    // checked is the file that is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw core::Error(u"Katalog parola dosyası okunamadı: "_s + shown);
    struct stat st = {};
    const bool statOk = ::fstat(fd, &st) == 0;
    QFile file;
    // The file is rejected unless it is a regular file owned by the effective user, with no group
    // or other permission bits: modes 0600 and 0400 pass, 0640 fails. The descriptor is closed by
    // hand here because QFile does not own it yet.
    if (!statOk || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        throw core::Error(u"Katalog parola dosyası başka kullanıcılarca okunabiliyor; kullanılmadı.\r"_s
                          u"Dosyanın yalnızca sahibi tarafından okunabilmesi gerekir (izin 0600): "_s +
                          shown);
    }
    // From here QFile owns the descriptor and closes it when it goes out of scope; if open fails
    // it does not own it, hence the explicit close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw core::Error(u"Katalog parola dosyası okunamadı: "_s + shown);
    }
    // At most 4096 bytes are read. Only the text before the first newline counts, and a trailing
    // carriage return from a CRLF file is dropped, so "abc\r\n" yields "abc".
    const QByteArray content = file.read(4096);
    QString password = QString::fromUtf8(content);
    const qsizetype end = password.indexOf(u'\n');
    if (end >= 0)
        password.truncate(end);
    if (password.endsWith(u'\r'))
        password.chop(1);
    return password;
}

void writeCataloguePassword(const QString& programDir, const QString& password)
{
    const QString path = passwordPath(programDir);
    const QByteArray name = QFile::encodeName(path);
    // The new content goes to a sibling file ending in ".yeni". That file is removed first so that
    // O_EXCL can create it afresh with mode 0600. rename then replaces the password file in one
    // step, so a reader sees either the old file or the new one.
    const QByteArray temp = name + ".yeni";
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw core::Error(u"Katalog parola dosyası yazılamadı: "_s + QDir::toNativeSeparators(path));
    const QByteArray bytes = password.toUtf8() + '\n';
    // Success needs the whole buffer written in one call and flushed by fsync; otherwise the
    // temporary file is removed and the old password file stays as it was.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.constData(), name.constData()) != 0) {
        ::unlink(temp.constData());
        throw core::Error(u"Katalog parola dosyası yazılamadı: "_s + QDir::toNativeSeparators(path));
    }
}

} // namespace telmarin
