#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace office {

/// A run of text with one character format.
struct RtfRun
{
    QString text; ///< "\n" is a line break inside the paragraph, "\t" a tab
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct RtfParagraph
{
    enum class Align
    {
        Left,
        Center,
        Right,
        Justify
    };
    Align align = Align::Left;
    std::vector<RtfRun> runs;
};

/// The text of an RTF file with the formats a description shows.
struct RtfDocument
{
    std::vector<RtfParagraph> paragraphs;

    bool isEmpty() const;
    /// Paragraphs joined with "\n".
    QString plainText() const;
    /// Rich text for a read-only text view (paragraphs, bold, italic, underline, alignment).
    QString toHtml() const;
};

/// Reads an RTF file as word processors write it: groups, control words and symbols, \'hh bytes
/// through the code page of the current font (\fcharset 162 is code page 1254) or \ansicpgN
/// (1252, 1254 and 857), \uN with \ucN, paragraphs, line breaks, tabs, bold, italic and underline.
/// Font, colour and style tables, pictures, objects, fields' instructions and every \* destination
/// are skipped. Never fails: input that is not RTF gives an empty document, damaged or too deeply
/// nested input gives what was read up to there.
RtfDocument readRtf(const QByteArray& data);

} // namespace office
