/*
 * Builds the table definitions for exams, score-formula presets and per-student exam results. Each
 * function returns a new TableDef holding a name and a list of string and typed fields. The
 * formula table also carries preset rows, and the results table also declares its indexes. Fields
 * keep their push order, so the loops that append generated names decide the physical column
 * order.
 */
#include "dorvika/DorvikaTables.h"

using namespace Qt::StringLiterals;

namespace dorvika::tables {

using db::FType;
using db::stringField;
using db::typedField;

db::TableDef qzwSnv()
{
    db::TableDef t;
    t.name = u"QzwSnv"_s;
    t.fields = {typedField(u"REF"_s, FType::AutoInc),
                stringField(u"SinavKd"_s, 10, u"Kod"_s, true),
                stringField(u"SinavAdi"_s, 50, u"Sınav Adı"_s, true),
                typedField(u"SinavTar"_s, FType::Date, u"Sınav Tarihi"_s, true)};
    // Booklet keys are interleaved per subject: TurkceA, TurkceB, MatA, MatB and so on, ten
    // strings of 40 characters.
    for (const char* key : {"Turkce", "Mat", "Fen", "Sos", "ing"}) {
        t.fields.push_back(stringField(QLatin1String(key) + u'A', 40));
        t.fields.push_back(stringField(QLatin1String(key) + u'B', 40));
    }
    // Here SK comes before FK, while QZWFormul lists FK before SK, so copies between the two
    // tables must match fields by name.
    for (const char* f : {"Taban", "TK", "MK", "SK", "FK", "ingK"})
        t.fields.push_back(typedField(QLatin1String(f), FType::Float));
    t.fields.push_back(stringField(u"Sinif"_s, 10));
    t.fields.push_back(typedField(u"DY"_s, FType::Integer));
    return t;
}

db::TableDef qzwFormul()
{
    db::TableDef t;
    t.name = u"QZWFormul"_s;
    t.fields = {typedField(u"REF"_s, FType::AutoInc), stringField(u"ACK"_s, 50), stringField(u"Sinif"_s, 30)};
    for (const char* f : {"Taban", "TK", "MK", "FK", "SK", "ingK"})
        t.fields.push_back(typedField(QLatin1String(f), FType::Float));
    // Presets of the delivered database: base score and points per net, per class.
    struct Preset
    {
        int sinif;
        double taban, tk, mk, fk, sk, ingk;
    };
    // There are eight presets, one per class 1 to 8. Member order matches the field order Taban,
    // TK, MK, FK, SK, ingK, so each row lines up with t.fields by position.
    static constexpr Preset presets[] = {
        {1, 100, 4, 4, 4, 4, 1}, {2, 100, 4, 4, 4, 4, 1}, {3, 100, 4, 4, 4, 4, 2}, {4, 100, 4, 4, 4, 4, 2},
        {5, 100, 4, 4, 4, 3, 2}, {6, 100, 4, 4, 4, 3, 2}, {7, 100, 4, 4, 4, 2, 2}, {8, 100, 4, 4, 4, 1, 1},
    };
    for (const Preset& p : presets) {
        // The leading null leaves the AutoInc REF unset. Class 3, for example, gives "3. Sınıf
        // puan formülü", then "3", then 100, 4, 4, 4, 4, 2.
        t.presetRows.push_back({QVariant(), QVariant(QString::number(p.sinif) + u". Sınıf puan formülü"_s),
                                QVariant(QString::number(p.sinif)), QVariant(p.taban), QVariant(p.tk),
                                QVariant(p.mk), QVariant(p.fk), QVariant(p.sk), QVariant(p.ingk)});
    }
    return t;
}

db::TableDef qzwSonuc()
{
    db::TableDef t;
    t.name = u"QZWSonuc"_s;
    t.fields = {typedField(u"Ref"_s, FType::AutoInc),
                stringField(u"SinavKd"_s, 10),
                stringField(u"Sinavadi"_s, 50),
                typedField(u"SinavTar"_s, FType::Date),
                stringField(u"Sinif"_s, 10),
                stringField(u"Sube"_s, 10),
                typedField(u"OgrNo"_s, FType::Integer),
                // Eleven characters: a Turkish identity number has eleven digits.
                stringField(u"Tckimlik"_s, 11),
                stringField(u"OgrAd"_s, 20),
                stringField(u"OgrSoyad"_s, 20)};
    // "Top" is included for the per-subject counters but skipped by the answer-string loop below,
    // which stops at index 4.
    const char* prefixes[] = {"T", "M", "F", "S", "ing", "Top"};
    auto addPerSubject = [&](const char* suffix, FType type) {
        for (const char* p : prefixes)
            t.fields.push_back(typedField(QLatin1String(p) + QLatin1String(suffix), type));
    };
    // Each call appends six fields, from "T" plus suffix through "Top" plus suffix (TSS ...
    // TopSS), so the four calls add 24.
    addPerSubject("SS", FType::Integer);
    addPerSubject("D", FType::Integer);
    addPerSubject("Y", FType::Integer);
    addPerSubject("N", FType::Float);
    t.fields.push_back(stringField(u"KT"_s, 1));
    // This adds three suffixes times five subjects, 15 strings (TCevap ... ingSonuc), with no Top
    // variant. The total is 10 + 24 + 1 + 15 + 1 + 5 + 6 = 62 fields.
    for (const char* suffix : {"Cevap", "DCevap", "Sonuc"})
        for (int i = 0; i < 5; ++i)
            t.fields.push_back(stringField(QLatin1String(prefixes[i]) + QLatin1String(suffix), 40));
    t.fields.push_back(typedField(u"QZWPuan"_s, FType::Float));
    for (const char* f : {"OklSira", "SubeSira", "GnlSira", "ilSira", "ilceSira"})
        t.fields.push_back(typedField(QLatin1String(f), FType::Integer));
    for (const char* f : {"TYuzde", "MYuzde", "Fyuzde", "SYuzde", "ingYuzde", "TopYuzde"})
        t.fields.push_back(typedField(QLatin1String(f), FType::Float));
    // Each index is a name plus its ordered field list. "QZWPuan" and "Sube" share names with
    // fields; the "Sube" index sorts by class, branch, then score.
    t.indexes = {{u"QZWSnc"_s, {u"Sinif"_s, u"Sube"_s, u"SinavKd"_s, u"OgrNo"_s}},
                 {u"QZWPuan"_s, {u"QZWPuan"_s}},
                 {u"Sube"_s, {u"Sinif"_s, u"Sube"_s, u"QZWPuan"_s}}};
    return t;
}

} // namespace dorvika::tables
