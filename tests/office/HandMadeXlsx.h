/*
 * Builds and reads small .xlsx archives with libzip for the workbook tests. handMadeParts lists
 * the package parts in a fixed order: content types, root relationships, workbook, its
 * relationships, styles, shared strings and two sheets. writeZip stores such a list, and
 * readZipPart returns one part from a written file. In the sheet XML, a cell's s attribute indexes
 * cellXfs in Styles and a t="s" value indexes the si entries in SharedStrings. Tests change single
 * parts by index, so the order in handMadeParts is relied on outside this file.
 */
#pragma once

// Hand-made .xlsx packages for the workbook tests: each part shows one behaviour of the
// reader. Kept apart from the test class because moc cannot read raw string literals.

#include <zip.h>

#include <QFile>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

// Writes a zip archive of the given parts: hand-made workbooks show one behaviour each.
void writeZip(const QString& path, const Parts& parts)
{
    // ZIP_TRUNCATE empties an existing file, so reusing a path never keeps parts of an earlier
    // archive.
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // On failure QVERIFY returns only from writeZip, recording the failure against the running
    // test.
    QVERIFY(z);
    QList<QByteArray> keep; // libzip reads the buffers only when closing
    for (const auto& [name, data] : parts) {
        keep.append(data);
        // The last argument 0 tells libzip not to free the buffer; keep owns it until zip_close
        // has read it.
        zip_source_t* src = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(data.size()), 0);
        QVERIFY(src);
        // ZIP_FL_OVERWRITE makes a later part with the same name replace the earlier one instead
        // of failing.
        QVERIFY(zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) >= 0);
    }
    // Nothing reaches the disk before zip_close; a non-zero result means the archive was not
    // written.
    QCOMPARE(zip_close(z), 0);
}

// Returns the bytes of one named part, or an empty array when the archive cannot be opened or has
// no such part; callers cannot tell that apart from an empty part.
QByteArray readZipPart(const QString& path, const char* name)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return QByteArray();
    QByteArray out;
    if (zip_file_t* f = zip_fopen(z, name, 0)) {
        char buf[4096];
        zip_int64_t n;
        // Reads 4096-byte chunks until zip_fread returns 0 at the end or -1 on error; after an
        // error out keeps what was read so far.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, qsizetype(n));
        zip_fclose(f);
    }
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(z);
    return out;
}

// Declares no part types at all, so reading this package rests on the relationship files alone.
const QByteArray ContentTypes = R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";

const QByteArray RootRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

// date1904 picks the workbook's date system. Sheets are listed as Öğrenciler, a chart sheet, then
// İkinci, with sheet ids 1, 3, 2 out of order, and the tests expect Öğrenciler then İkinci with
// the chart sheet left out.
QByteArray workbookXml(bool date1904)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904=")") +
           (date1904 ? "1" : "0") + R"("/>
<sheets><sheet name="Öğrenciler" sheetId="1" r:id="rId1"/><sheet name="Grafik" sheetId="3" r:id="rId9"/><sheet name="İkinci" sheetId="2" r:id="rId2"/></sheets>
</workbook>)";
}

// Sheet targets absolute and relative; the chart sheet must not count.
const QByteArray WorkbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/../worksheets/sheet2.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";

// A cell's s attribute indexes cellXfs: s=1 is built-in format 14, s=2 custom 164 (a date), s=3
// custom 165, a number with a quoted prefix.
const QByteArray Styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="dd\.mm\.yyyy"/><numFmt numFmtId="165" formatCode="&quot;No &quot;0"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs>
</styleSheet>)";

// count and uniqueCount say 3, yet five si entries follow and the sheet uses all five; entry 1 has
// two runs plus a phonetic run, and entries 2 and 4 carry _xHHHH_ escapes.
const QByteArray SharedStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>Adı</t></si>
<si><r><rPr><b/></rPr><t xml:space="preserve">Ay</t></r><r><t>şe </t></r><rPh sb="0" eb="1"><t>PHONETIC</t></rPh></si>
<si><t>a_x000D_b_x005F_x000D_</t></si>
<si><t>12</t></si>
<si><t>son_x0041_</t></si>
</sst>)";

// Row 1: shared strings, rich text; row 2: numbers, dates by built-in and custom formats,
// a number with a non-date custom format; row 3 without r attributes; row 5: other types.
const QByteArray Sheet1 = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:B2"/><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c><c r="E1" t="s"><v>4</v></c></row>
<row r="2"><c r="A2"><v>12</v></c><c r="B2" s="1"><v>45351</v></c><c r="C2" s="2"><v>45351.75</v></c><c r="D2" s="3"><v>7</v></c><c r="E2" s="1"><v>0.5</v></c></row>
<row><c><v>1.5</v></c><c t="inlineStr"><is><t>iç</t><r><t>eri</t></r></is></c><c s="1"/></row>
<row r="5"><c r="A5" t="str"><f>A2&amp;"x"</f><v>12x</v></c><c r="B5" t="b"><v>1</v></c><c r="C5" t="e"><v>#DIV/0!</v></c><c r="D5"><f>A2*2</f><v>24</v></c><c r="AA5" t="d"><v>2024-02-29T10:30:00</v></c></row>
</sheetData></worksheet>)";

// All elements carry an x: prefix of the main namespace, and the one cell sits at C3, row 2 and
// column 2 counted from zero.
const QByteArray Sheet2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r="3"><x:c r="C3"><x:v>-2.5</x:v></x:c></x:row></x:sheetData></x:worksheet>)";

// Order matters: refusedFiles edits index 6, which is xl/worksheets/sheet1.xml.
Parts handMadeParts(bool date1904)
{
    return {{u"[Content_Types].xml"_s, ContentTypes},
            {u"_rels/.rels"_s, RootRels},
            {u"xl/workbook.xml"_s, workbookXml(date1904)},
            {u"xl/_rels/workbook.xml.rels"_s, WorkbookRels},
            {u"xl/styles.xml"_s, Styles},
            {u"xl/sharedStrings.xml"_s, SharedStrings},
            {u"xl/worksheets/sheet1.xml"_s, Sheet1},
            {u"xl/worksheets/sheet2.xml"_s, Sheet2}};
}

} // namespace
