/*
 * Each function returns a fixed table for one programme. Every entry pairs a FLAG code with the
 * name of the report component it uses and with the name the built-in template is stored under on
 * first use. The same report components recur across the three tables under different codes, so
 * one component serves one kind per programme.
 */
#include "app/templates/ReportKinds.h"

using namespace Qt::StringLiterals;

namespace app::templates {

report::ReportKindTable dorvikaReportKinds()
{
    return report::ReportKindTable({
        {u"QZWKarne"_s, u"RKarne"_s, u"ORJ QZW Öğrenci Karnesi"_s},
        {u"QZWOGRTS"_s, u"ROgrTS"_s, u"Bir Öğrencinin Tüm Sınavları"_s},
        {u"QZWListe"_s, u"RGNLListe"_s, u"ORJ QZW GNL Liste"_s},
        {u"QZWSoru"_s, u"RFrekans"_s, u"ORJ QZW Soru Analizi"_s},
        {u"QZWDETAY"_s, u"RDetay"_s, u"Detaylı Sınav Analizi"_s},
        {u"QzwCompare"_s, u"RSnvCompare"_s, u"ORJ Sınav Karşılaştırma"_s},
        {u"SubeComp"_s, u"RSubeCompare"_s, u"ORJ Sınav Karşılaştırma"_s},
    });
}

report::ReportKindTable brevanaReportKinds()
{
    return report::ReportKindTable({
        {u"Karne"_s, u"RKarne"_s, u"ORJ Öğrenci Karnesi"_s},
        {u"OGRTS"_s, u"ROgrTS"_s, u"Bir Öğrencinin Tüm Sınavları"_s},
        {u"GNLListe"_s, u"RGNLListe"_s, u"ORJ GNL Liste"_s},
        {u"SoruAnaliz"_s, u"RFrekans"_s, u"ORJ Soru Analizi"_s},
        {u"DETAY"_s, u"RDetay"_s, u"Detaylı Sınav Analizi"_s},
        {u"SnvCompare"_s, u"RSnvCompare"_s, u"ORJ Sınav Karşılaştırma"_s},
    });
}

report::ReportKindTable telmarinReportKinds()
{
    return report::ReportKindTable({
        {u"TGNLList"_s, u"RGNLListe"_s, u"ORJ GNL Liste"_s},
        {u"TKarne"_s, u"RKarne"_s, u"ORJ Öğrenci Karnesi"_s},
        {u"TSoru"_s, u"RFrekans"_s, u"ORJ Soru Analizi"_s},
        {u"TOGRTS"_s, u"ROgrTS"_s, u"Bir Öğrencinin Tüm Sınavları"_s},
        {u"TDETAY"_s, u"RDetay"_s, u"Detaylı Sınav Analizi"_s},
        {u"TSnvComp"_s, u"RSnvCompare"_s, u"ORJ Sınav Karşılaştırma"_s},
        {u"TUSoru"_s, u"RURUNSORU"_s, QString()},
    });
}

} // namespace app::templates
