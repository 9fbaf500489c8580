#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace core {

/// The values of one result row that the fixed-width text export writes, with the codes the
/// user typed for province, district and institution. Field names follow the results table.
struct FixedWidthResultLine
{
    QString OgrAd;
    QString OgrSoyad;
    QString ilkd;   // province code
    QString ilcekd; // district code
    QString Okulkd; // institution code
    QString Sinif;
    QString Sube;
    std::optional<qint64> OgrNo; // empty for a row without a number
    QString Tckimlik;
    QString KT; // booklet letter
    QString TCevap;
    QString MCevap;
    QString FCevap;
    QString SCevap;
    QString ingCevap;

    /// Width of a line without its CR LF.
    static constexpr int Width = 181;

    /// The 181 Windows-1254 bytes of the line followed by CR LF (183 bytes): name, codes,
    /// class, branch, number, identity number, booklet and the five answer strings, each
    /// left-aligned, space-padded and cut to its column; names and answers upper-cased with
    /// Turkish rules.
    QByteArray toBytes() const;
};

} // namespace core
