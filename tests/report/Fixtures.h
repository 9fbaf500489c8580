/*
 * Builders shared by the report tests: data sources, bands and memos, and one ready class-list
 * template. classList fills an in-memory source with a row per student. classListReport lays out a
 * report that reads that source under the dataset name "Sorgu". Tests pair the two through
 * prepareReport, then change single bands by name before preparing.
 */
#pragma once

#include "report/DataSource.h"
#include "report/Model.h"

namespace report::test {

/// A string list from UTF-8 literals (tests compare against many of them).
inline QStringList strings(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out.append(QString::fromUtf8(s));
    return out;
}

// A memo object with the given name, box and text. Every other field keeps its default.
inline ReportObject memo(const QString& name, const QRectF& rect, const QString& text)
{
    ReportObject o;
    o.kind = ObjectKind::Memo;
    o.name = name;
    o.geometry = rect;
    o.text = text;
    return o;
}

// A band of the given kind, name and height. The objects are moved in, so the caller's list is not
// copied twice.
inline Band band(BandKind kind, const QString& name, double height, QList<ReportObject> objects = {})
{
    Band b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

/// Students of classes A, B, C: rows (Sube, OgrNo, Ad, Puan).
inline MemoryDataSource classList(int perClass, int classes = 3)
{
    MemoryDataSource src;
    src.setFields({QStringLiteral("Sube"), QStringLiteral("OgrNo"), QStringLiteral("Ad"), QStringLiteral("Puan")});
    int no = 1;
    for (int c = 0; c < classes; ++c)
        for (int i = 0; i < perClass; ++i, ++no)
            src.addRow({QString(QChar(u'A' + c)), no, QStringLiteral("Öğrenci %1").arg(no), 50.0 + no * 1.25});
    return src;
}

/// A class list template: title, page header, a group per Sube with a footer average,
/// data rows and a summary.
inline Report classListReport()
{
    Report r;
    r.name = QStringLiteral("Sınıf Listesi");
    r.datasets = {QStringLiteral("Sorgu")};
    Page& p = r.pages[0];
    p.bands.append(band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 12,
                        {memo(QStringLiteral("Baslik"), {0, 0, 190, 10}, QStringLiteral("ÖĞRENCİ LİSTESİ"))}));
    p.bands.append(band(BandKind::PageHeader, QStringLiteral("PageHeader1"), 8,
                        {memo(QStringLiteral("PH"), {0, 0, 190, 6}, QStringLiteral("Sayfa [Page]"))}));
    Band data = band(BandKind::MasterData, QStringLiteral("MasterData1"), 6,
                     {memo(QStringLiteral("No"), {0, 0, 20, 6}, QStringLiteral("[Sorgu.OgrNo]")),
                      memo(QStringLiteral("Ad"), {20, 0, 80, 6}, QStringLiteral("[Sorgu.\"Ad\"]")),
                      memo(QStringLiteral("Puan"), {100, 0, 30, 6}, QStringLiteral("[Sorgu.Puan]")),
                      memo(QStringLiteral("Sira"), {130, 0, 20, 6}, QStringLiteral("[Line]"))});
    // objects[2] is the Puan memo. The pattern gives two decimals, so 51.25 prints as "51.25" and
    // 52.5 as "52.50".
    data.objects[2].format.pattern = QStringLiteral("%2.2f");
    data.dataset = QStringLiteral("Sorgu");
    Group g;
    g.header = band(BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 8,
                    {memo(QStringLiteral("GH"), {0, 0, 100, 6}, QStringLiteral("Şube [Sorgu.Sube]"))});
    // The group breaks whenever Sorgu.Sube changes value, giving one group per class.
    g.header.condition = QStringLiteral("Sorgu.Sube");
    g.footer = band(BandKind::GroupFooter, QStringLiteral("GroupFooter1"), 8,
                    {memo(QStringLiteral("GF"), {0, 0, 150, 6},
                          QStringLiteral("[Sorgu.Sube] ortalama [AVG(Sorgu.Puan) #%2.2f] sayı [COUNT(MasterData1)]"))});
    g.hasFooter = true;
    data.groups.push_back(g);
    p.bands.append(data);
    p.bands.append(band(BandKind::ReportSummary, QStringLiteral("Summary1"), 8,
                        {memo(QStringLiteral("Toplam"), {0, 0, 150, 6},
                              QStringLiteral("Genel ortalama [AVG(Sorgu.Puan) #%2.2f], en yüksek [MAX(Sorgu.Puan)]"))}));
    p.bands.append(band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 6,
                        {memo(QStringLiteral("PF"), {0, 0, 190, 6}, QStringLiteral("[Page] / [TotalPages]"))}));
    return r;
}

} // namespace report::test
