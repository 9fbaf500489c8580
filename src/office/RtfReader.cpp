/*
 * Reads RTF bytes into paragraphs of formatted runs and renders them as plain text or simple HTML.
 * Reader walks the bytes once. Braces push and pop a GroupState copy so formatting ends with its
 * group. Control words and symbols go through controlWord, controlSymbol and apply, and plain
 * bytes go through text(), which merges them into the current run. A font table maps font numbers
 * to code pages for decoding high bytes, and limits on depth and text length stop reading early
 * while keeping what was read.
 */
#include "office/RtfReader.h"

#include "core/Cp1254.h"
#include "core/Cp857.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cctype>

using namespace Qt::StringLiterals;

namespace office {

namespace {

constexpr int maxDepth = 64;
// Caps the decoded text in UTF-16 units; the main loop stops once it is reached, so a huge file
// yields a truncated document.
constexpr qsizetype maxTextLength = 4 * 1024 * 1024;

/// Destinations whose text is not part of the document.
const QSet<QByteArray>& skippedDestinations()
{
    // Matched only against the first control word of a group (m_groupStart). "fonttbl" is read for
    // code pages rather than skipped.
    static const QSet<QByteArray> names = {
        "fonttbl",  "colortbl",  "stylesheet", "info",     "pict",       "object",   "header",  "footer",
        "headerl",  "headerr",   "headerf",    "footerl",  "footerr",    "footerf",  "footnote", "listtable",
        "listoverridetable",     "rsidtbl",    "fldinst",  "xe",         "tc",       "bkmkstart", "bkmkend",
        "themedata", "colorschememapping",     "datastore", "latentstyles", "generator", "mmathPr", "filetbl",
        "revtbl",   "pgdsctbl",  "xmlnstbl",   "template", "docvar",     "objdata",  "result",  "nonshppict",
        "pn",       "protusertbl", "userprops", "private",  "blipuid",    "shp",      "shpinst", "sp"};
    return names;
}

QString fromCp1252(const QByteArray& bytes)
{
    // Code page 1252 differs from 1254 only in six letters and two undefined places.
    QString text = core::fromCp1254(bytes);
    // Indexing text by byte position assumes fromCp1254 returns one character per byte.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        switch (static_cast<unsigned char>(bytes.at(i))) {
        case 0x8E: text[i] = QChar(0x017D); break;
        case 0x9E: text[i] = QChar(0x017E); break;
        case 0xD0: text[i] = QChar(0x00D0); break;
        case 0xDD: text[i] = QChar(0x00DD); break;
        case 0xDE: text[i] = QChar(0x00DE); break;
        case 0xF0: text[i] = QChar(0x00F0); break;
        case 0xFD: text[i] = QChar(0x00FD); break;
        case 0xFE: text[i] = QChar(0x00FE); break;
        default: break;
        }
    }
    return text;
}

QString decodeByte(char byte, int codePage)
{
    const QByteArray one(1, byte);
    switch (codePage) {
    case 857: return core::fromCp857(one);
    case 1252: return fromCp1252(one);
    default: return core::fromCp1254(one);
    }
}

int codePageOfCharset(int charset, int fallback)
{
    switch (charset) {
    case 162: return 1254; // Turkish
    case 0: return 1252;   // ANSI
    default: return fallback;
    }
}

struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool skip = false;
    bool inFontTable = false;
    int unicodeSkip = 1;
    int font = -1;
};

class Reader
{
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    RtfDocument read()
    {
        if (!m_data.startsWith("{\\rtf"))
            return {};
        // One paragraph exists throughout reading, so text(), paragraph() and setAlign() can use
        // back() without checks.
        m_doc.paragraphs.emplace_back();
        while (m_pos < m_data.size() && m_textLength < maxTextLength) {
            const char c = m_data.at(m_pos);
            if (c == '{') {
                ++m_pos;
                if (int(m_stack.size()) >= maxDepth)
                    break; // soft failure: keep what was read
                m_stack.push_back(state());
                // Marks that the next control word opens this group, which is how apply and \*
                // recognise destinations.
                m_groupStart = true;
                continue;
            }
            if (c == '}') {
                ++m_pos;
                if (m_stack.empty())
                    break;
                // Only leaving the whole table resets m_fontEntry; closing a nested entry such as
                // {\f0 ...;} restores a state that is still inFontTable, so the entry is kept.
                const bool leavingFontTable = state().inFontTable && !m_stack.back().inFontTable;
                m_state = m_stack.back();
                m_stack.pop_back();
                if (leavingFontTable)
                    m_fontEntry = -1;
                if (m_stack.empty())
                    break; // end of the document group
                m_groupStart = false;
                continue;
            }
            if (c == '\\') {
                controlWord();
                m_groupStart = false;
                continue;
            }
            ++m_pos;
            m_groupStart = false;
            // Raw line breaks in RTF source are layout only; paragraph breaks come from \par or a
            // backslash before the line break.
            if (c == '\r' || c == '\n' || c == '\0')
                continue;
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                continue;
            }
            // Bytes below 0x80 are taken as ASCII; higher bytes go through the current font's code
            // page.
            text(static_cast<unsigned char>(c) < 0x80 ? QString(QChar(char16_t(c))) : decodeByte(c, currentCodePage()));
        }
        // Drops trailing empty paragraphs, including the one a closing \par leaves: "{\rtf1
        // Hi\par}" ends as one paragraph.
        while (!m_doc.paragraphs.empty() && m_doc.paragraphs.back().runs.empty())
            m_doc.paragraphs.pop_back();
        return std::move(m_doc);
    }

private:
    GroupState& state() { return m_state; }

    int currentCodePage() const
    {
        // A font missing from the table, or font -1, falls back to the \ansicpg page.
        const auto it = m_fontCodePage.constFind(m_state.font);
        return it != m_fontCodePage.cend() ? it.value() : m_ansiCodePage;
    }

    void text(const QString& t)
    {
        if (m_state.skip || m_state.inFontTable)
            return;
        RtfParagraph& p = m_doc.paragraphs.back();
        // A new run starts only when bold, italic or underline differ from the last run, so text
        // split by control words that change none of them stays in one run.
        if (p.runs.empty() || p.runs.back().bold != m_state.bold || p.runs.back().italic != m_state.italic ||
            p.runs.back().underline != m_state.underline)
            p.runs.push_back({{}, m_state.bold, m_state.italic, m_state.underline});
        p.runs.back().text += t;
        m_textLength += t.size();
    }

    void paragraph()
    {
        if (m_state.skip || m_state.inFontTable)
            return;
        // The new paragraph inherits the alignment until \pard or \qX changes it.
        const auto align = m_doc.paragraphs.back().align;
        m_doc.paragraphs.emplace_back();
        m_doc.paragraphs.back().align = align;
    }

    void setAlign(RtfParagraph::Align align)
    {
        if (!m_state.skip)
            m_doc.paragraphs.back().align = align;
    }

    void controlWord()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_data.size())
            return;
        const char first = m_data.at(m_pos);
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            controlSymbol(first);
            return;
        }
        const qsizetype start = m_pos;
        // Words are capped at 32 letters and parameters at 10 digits, so param stays within long
        // long before the clamp to int.
        while (m_pos < m_data.size() && m_pos - start < 32 && std::isalpha(static_cast<unsigned char>(m_data.at(m_pos))))
            ++m_pos;
        const QByteArray word = m_data.mid(start, m_pos - start);
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        if (m_pos < m_data.size() && m_data.at(m_pos) == '-') {
            negative = true;
            ++m_pos;
        }
        const qsizetype digits = m_pos;
        while (m_pos < m_data.size() && m_pos - digits < 10 && std::isdigit(static_cast<unsigned char>(m_data.at(m_pos)))) {
            param = param * 10 + (m_data.at(m_pos) - '0');
            ++m_pos;
        }
        hasParam = m_pos > digits;
        if (negative)
            param = -param;
        // One space after a control word is its delimiter, not text.
        if (m_pos < m_data.size() && m_data.at(m_pos) == ' ')
            ++m_pos;
        // Without a parameter the value is 1, so "\b" turns bold on and "\b0" turns it off.
        const int value = hasParam ? int(std::clamp<long long>(param, -2147483647LL, 2147483647LL)) : 1;
        apply(word, hasParam, value);
    }

    void controlSymbol(char c)
    {
        ++m_pos;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            literal(QString(QChar(char16_t(c))));
            return;
        case '~': literal(QString(QChar(0x00A0))); return;
        case '_': literal(QString(QChar(0x2011))); return;
        case '-': return; // optional hyphen
        case '\r':
        case '\n':
            if (!skipPending())
                paragraph();
            return;
        case '*':
            // \* marks a destination to skip only when it opens a group, as in {\*\name ...}.
            if (m_groupStart)
                m_state.skip = true;
            return;
        case '\'': {
            if (m_pos + 2 > m_data.size()) {
                m_pos = m_data.size(); // cut inside the escape
                return;
            }
            bool ok = false;
            const int byte = m_data.mid(m_pos, 2).toInt(&ok, 16);
            m_pos += 2;
            if (!ok || skipPending())
                return;
            text(decodeByte(char(byte), currentCodePage()));
            return;
        }
        default: return;
        }
    }

    void literal(const QString& t)
    {
        if (!skipPending())
            text(t);
    }

    /// Consumes one character of the fallback after \uN; true when this one was skipped.
    bool skipPending()
    {
        if (m_pendingSkip <= 0)
            return false;
        --m_pendingSkip;
        return true;
    }

    void apply(const QByteArray& word, bool hasParam, int value)
    {
        if (m_groupStart && skippedDestinations().contains(word)) {
            if (word == "fonttbl")
                m_state.inFontTable = true;
            else
                m_state.skip = true;
            return;
        }
        // Inside the font table, \fN selects the entry that the next \fcharset or \cpg applies to;
        // every other word there is ignored.
        if (m_state.inFontTable) {
            if (word == "f" && hasParam)
                m_fontEntry = value;
            else if (word == "fcharset" && m_fontEntry >= 0)
                m_fontCodePage.insert(m_fontEntry, codePageOfCharset(value, m_ansiCodePage));
            else if (word == "cpg" && m_fontEntry >= 0 && (value == 1252 || value == 1254 || value == 857))
                m_fontCodePage.insert(m_fontEntry, value);
            return;
        }
        m_pendingSkip = 0;
        if (word == "par" || word == "row")
            paragraph();
        else if (word == "line")
            text(u"\n"_s);
        else if (word == "tab" || word == "cell")
            text(u"\t"_s);
        else if (word == "b")
            m_state.bold = value != 0;
        else if (word == "i")
            m_state.italic = value != 0;
        else if (word == "ul")
            m_state.underline = value != 0;
        else if (word == "ulnone")
            m_state.underline = false;
        else if (word == "plain") {
            m_state.bold = m_state.italic = m_state.underline = false;
        } else if (word == "pard")
            setAlign(RtfParagraph::Align::Left);
        else if (word == "ql")
            setAlign(RtfParagraph::Align::Left);
        else if (word == "qc")
            setAlign(RtfParagraph::Align::Center);
        else if (word == "qr")
            setAlign(RtfParagraph::Align::Right);
        else if (word == "qj")
            setAlign(RtfParagraph::Align::Justify);
        else if (word == "f" && hasParam)
            m_state.font = value;
        else if (word == "ansicpg" && (value == 1252 || value == 1254 || value == 857))
            m_ansiCodePage = value;
        else if (word == "uc" && hasParam)
            m_state.unicodeSkip = std::clamp(value, 0, 10);
        else if (word == "u" && hasParam) {
            const int unit = value < 0 ? value + 65536 : value;
            if (unit >= 0 && unit <= 0xFFFF && unit != 0)
                text(QString(QChar(char16_t(unit))));
            m_pendingSkip = m_state.unicodeSkip;
        } else if (word == "emdash")
            text(QString(QChar(0x2014)));
        else if (word == "endash")
            text(QString(QChar(0x2013)));
        else if (word == "lquote")
            text(QString(QChar(0x2018)));
        else if (word == "rquote")
            text(QString(QChar(0x2019)));
        else if (word == "ldblquote")
            text(QString(QChar(0x201C)));
        else if (word == "rdblquote")
            text(QString(QChar(0x201D)));
        else if (word == "bullet")
            text(QString(QChar(0x2022)));
        else if (word == "bin" && hasParam && value > 0)
            m_pos = std::min<qsizetype>(m_data.size(), m_pos + value); // binary data is never text
    }

    // Refers to the caller's bytes, so a Reader must not outlive the QByteArray it was built from;
    // readRtf keeps both within one call.
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    RtfDocument m_doc;
    GroupState m_state;
    std::vector<GroupState> m_stack;
    // Font number to code page, filled from the font table.
    QHash<int, int> m_fontCodePage;
    int m_ansiCodePage = 1254;
    // Font-table entry whose \fcharset or \cpg is being read, -1 outside one.
    int m_fontEntry = -1;
    int m_pendingSkip = 0;
    bool m_groupStart = false;
    qsizetype m_textLength = 0;
};

QString escaped(const QString& text)
{
    // Escapes first and then turns line breaks into <br/> and tabs into four non-breaking spaces,
    // so the inserted markup is not escaped.
    QString html = text.toHtmlEscaped();
    html.replace(u"\n"_s, u"<br/>"_s);
    html.replace(u"\t"_s, u"&nbsp;&nbsp;&nbsp;&nbsp;"_s);
    return html;
}

} // namespace

bool RtfDocument::isEmpty() const
{
    for (const RtfParagraph& p : paragraphs)
        for (const RtfRun& r : p.runs)
            if (!r.text.isEmpty())
                return false;
    return true;
}

QString RtfDocument::plainText() const
{
    QStringList lines;
    for (const RtfParagraph& p : paragraphs) {
        QString line;
        for (const RtfRun& r : p.runs)
            line += r.text;
        lines << line;
    }
    return lines.join(u'\n');
}

QString RtfDocument::toHtml() const
{
    QString html = u"<html><body>"_s;
    for (const RtfParagraph& p : paragraphs) {
        // Indexed by the Align enum's order: Left, Center, Right, Justify.
        static const char* const aligns[] = {"left", "center", "right", "justify"};
        html += u"<p align=\""_s + QLatin1StringView(aligns[int(p.align)]) + u"\">"_s;
        for (const RtfRun& r : p.runs) {
            QString piece = escaped(r.text);
            if (r.underline)
                piece = u"<u>"_s + piece + u"</u>"_s;
            if (r.italic)
                piece = u"<i>"_s + piece + u"</i>"_s;
            if (r.bold)
                piece = u"<b>"_s + piece + u"</b>"_s;
            html += piece;
        }
        html += u"</p>"_s;
    }
    return html + u"</body></html>"_s;
}

RtfDocument readRtf(const QByteArray& data)
{
    return Reader(data).read();
}

} // namespace office
