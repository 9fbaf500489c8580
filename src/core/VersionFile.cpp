/*
 * Reads the update description. Bytes are decoded as UTF-8, or as Windows-1254 when that fails,
 * then split into case-insensitive INI sections and keys and read into VersionFile and
 * PayloadEntry values. Helpers parse integers with decimal or hex prefixes and cut delimited
 * fields. Each download target passes two checks: confinedRelativePath rejects rooted, drive,
 * resource and parent paths, and confinedTargetPath re-checks the joined path and resolves its
 * existing part through links.
 */
#include "core/VersionFile.h"

#include "core/Cp1254.h"
#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <limits>

using namespace Qt::StringLiterals;

namespace core {

namespace {

QStringList splitLines(const QString& text)
{
    // "\r\n" comes first in the alternation so that CR LF counts as one line end, not two.
    static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
    return text.split(lineEnd);
}

QString unquoted(const QString& value)
{
    // Strips only a matching pair of quotes; a lone quote character stays as it is.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    // Any invalid UTF-8 sequence sends the whole text to the Windows-1254 decoder.
    if (!utf8.hasError())
        return text;
    return fromCp1254(body);
}

IniText IniText::parse(const QByteArray& bytes)
{
    return parse(decodeText(bytes));
}

IniText IniText::parse(const QString& input)
{
    IniText ini;
    QString text = input;
    // The QString overload can be called directly, so a BOM is removed here as well.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Stays null until the first section header, so key lines before any header are skipped.
    QHash<QString, QString>* section = nullptr;
    for (const QString& raw : splitLines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // Without ']' the rest of the line is the name. Names are lowercased, so "[Update]"
            // and "[UPDATE]" open the same section, and a repeated header adds to it.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toLower();
            section = &ini.m_sections[name];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 skips lines with no '=' and lines that start with it.
        if (!section || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        if (key.isEmpty() || section->contains(key))
            continue; // the first occurrence wins
        section->insert(key, unquoted(line.mid(eq + 1).trimmed()));
    }
    return ini;
}

QString IniText::value(const QString& section, const QString& key, const QString& fallback) const
{
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.cend())
        return fallback;
    const auto v = s->constFind(key.toLower());
    return v == s->cend() ? fallback : *v;
}

int IniText::intValue(const QString& section, const QString& key, int fallback) const
{
    const auto s = m_sections.constFind(section.toLower());
    // A key that is present but not an integer also gives the fallback.
    if (s == m_sections.cend() || !s->contains(key.toLower()))
        return fallback;
    return strToIntDef(s->value(key.toLower()), fallback);
}

std::optional<int> strToInt(const QString& text)
{
    // Accepts leading spaces only, an optional sign and a '$' or "0x" hex prefix. Any other
    // character, trailing spaces included, fails; a sign or prefix alone fails at the check below.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text.at(i) == u'0' &&
               (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Allows one beyond INT_MAX so that "-2147483648" can be negated into range; "2147483648"
        // passes here but fails the range check after the loop.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

int strToIntDef(const QString& text, int fallback)
{
    return strToInt(text).value_or(fallback);
}

QString ExtractField(const QString& text, QChar delimiter, int index)
{
    // Indexes count from 1; an index past the last field gives an empty string.
    if (index < 1)
        return {};
    const QStringList fields = text.split(delimiter);
    if (index > fields.size())
        return {};
    // Only the last field is cut at its first CR: "a;b;c\r" with index 3 gives "c".
    if (index < fields.size())
        return fields.at(index - 1);
    QString last = fields.last();
    const qsizetype cr = last.indexOf(u'\r');
    if (cr >= 0)
        last.truncate(cr);
    return last;
}

VersionFile VersionFile::parse(const QString& text)
{
    const IniText ini = IniText::parse(text);
    VersionFile file;
    // A missing or non-numeric Versiyon gives 1.
    file.versiyon = ini.intValue(u"Update"_s, u"Versiyon"_s, 1);
    file.aciklama = ini.value(u"Update"_s, u"Aciklama"_s);
    file.siteRoot = ini.value(u"Update"_s, u"SiteRoot"_s);
    file.func = ini.value(u"Update"_s, u"Func"_s);
    file.anaProgram = ini.value(u"APP"_s, u"AnaProgram"_s);
    // Dosya1 up to DosyaMaxFiles are read in order; empty ones are skipped, so gaps are allowed.
    for (int n = 1; n <= MaxFiles; ++n) {
        const QString entry = ini.value(u"Files"_s, u"Dosya"_s + QString::number(n)).trimmed();
        if (!entry.isEmpty())
            file.dosyalar.append(entry);
    }
    return file;
}

PayloadEntry PayloadEntry::parse(const QString& entry)
{
    // The hash is trimmed and lowercased before the check, so upper-case hex is accepted. An empty
    // hash passes; any other value must be exactly 64 hex digits.
    PayloadEntry result{ExtractField(entry, u';', 1), ExtractField(entry, u';', 2),
                        ExtractField(entry, u';', 3).trimmed().toLower()};
    static const QRegularExpression hex(u"^[0-9a-f]{64}$"_s);
    if (!result.sha256.isEmpty() && !hex.match(result.sha256).hasMatch())
        throw Error(u"Sürüm dosyasındaki SHA-256 değeri geçersiz: "_s + entry);
    return result;
}

QString confinedRelativePath(const QString& localPart)
{
    QString path = localPart.trimmed();
    // Backslashes become slashes so that Windows-style paths meet the same checks.
    path.replace(u'\\', u'/');
    const QString rejected = u"Güncelleme dosyasının hedef yolu program klasörünün dışını gösteriyor: "_s;
    static const QRegularExpression drive(u"^[A-Za-z]:"_s);
    if (path.isEmpty())
        throw Error(u"Güncelleme dosyasının hedef yolu boş."_s);
    // ":" starts a resource path for Qt's file classes, which then write wherever they like. The
    // cleaned path is checked too: "sub/../:x" cleans to ":x", "sub/../c:x" to a drive path.
    const auto rooted = [&](const QString& p) {
        return p.startsWith(u'/') || p.startsWith(u':') || drive.match(p).hasMatch();
    };
    if (rooted(path))
        throw Error(rejected + localPart);
    const QString clean = QDir::cleanPath(path);
    // cleanPath keeps leading parent steps, so "a/../../b" becomes "../b" and is rejected here, as
    // are "." and "..".
    if (rooted(clean) || clean == u"."_s || clean == u".."_s || clean.startsWith(u"../"_s) ||
        clean.split(u'/').contains(u".."_s))
        throw Error(rejected + localPart);
    return clean;
}

QString confinedTargetPath(const QString& programDir, const QString& localPart)
{
    const QString root = QDir::cleanPath(QDir(programDir).absolutePath());
    const QString target = QDir::cleanPath(root + u'/' + confinedRelativePath(localPart));
    // Checked again on the path that is written: no later conversion may lead it out.
    const QString rejected = u"Güncelleme dosyasının hedef yolu program klasörünün dışını gösteriyor: "_s + localPart;
    // The target must lie strictly below the root; the size test rejects the root itself.
    if (!target.startsWith(root + u'/') || target.size() <= root.size() + 1)
        throw Error(rejected);
    // Nor a link inside the folder: what exists of the path must resolve inside it too.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // An empty canonical path means the root does not exist, and then the link check is skipped.
    if (!canonicalRoot.isEmpty()) {
        QString existing = target;
        // Walks up to the nearest part that exists or is a link. For root/a/b.dll with only root/a
        // present, root/a is resolved, and a link there pointing outside the root is rejected.
        while (!QFileInfo(existing).isSymLink() && !QFileInfo::exists(existing) && existing.size() > root.size())
            existing = QFileInfo(existing).path();
        const QString resolved = QFileInfo(existing).canonicalFilePath();
        if (resolved != canonicalRoot && !resolved.startsWith(canonicalRoot + u'/'))
            throw Error(rejected);
    }
    return target;
}

int readInstalledVersion(const QString& programDir, const QString& fileName)
{
    const QString path = QDir(programDir).filePath(fileName);
    QFile file(path);
    // A missing file gives 0, while a file that exists but cannot be opened throws.
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(u"Sürüm dosyası okunamadı: "_s + QDir::toNativeSeparators(path));
    const QStringList lines = splitLines(decodeText(file.readAll()));
    if (lines.size() < 2)
        throw Error(u"Sürüm dosyasında sürüm satırı yok: "_s + QDir::toNativeSeparators(path));
    // The number sits in a fixed column of the second line, nine characters from the tenth on.
    // Leading spaces are accepted, but anything after the digits within those nine makes strToInt
    // fail.
    const QString number = lines.at(1).mid(9, 9);
    const std::optional<int> version = strToInt(number);
    if (!version)
        throw Error(u"'"_s + number + u"' geçerli bir sürüm numarası değil (sürüm dosyası "_s +
                    QDir::toNativeSeparators(path) + u")."_s);
    return *version;
}

} // namespace core
