#include "brevana/BrevanaTables.h"

#include "data/CommonTables.h"

using namespace Qt::StringLiterals;

namespace brevana::tables {

using db::FType;
using db::stringField;
using db::typedField;

db::TableDef snvTanim()
{
    db::TableDef t;
    t.name = u"SnvTanim"_s;
    t.fields = {stringField(u"SinavKd"_s, 30, u"Sinav Kodu"_s, true, 30),
                stringField(u"SinavAdi"_s, 50, u"Sinav Adı"_s, true, 50),
                typedField(u"REF"_s, FType::AutoInc),
                typedField(u"SinavTar"_s, FType::Date),
                // The lesson name as long as in the lesson table, so every lesson's exams can be picked.
                stringField(u"Ders"_s, kLessonNameLength),
                stringField(u"CevapA"_s, 100),
                stringField(u"CevapB"_s, 100),
                stringField(u"CevapC"_s, 100),
                stringField(u"CevapD"_s, 100),
                typedField(u"MaxPuan"_s, FType::Float),
                typedField(u"DY"_s, FType::Smallint),
                stringField(u"OptikForm"_s, 10),
                stringField(u"OptikFormS"_s, 20)};
    t.indexes = {{u"IDXSinavKD"_s, {u"Ders"_s, u"SinavKd"_s}, false}};
    return t;
}

db::TableDef snvSonuc()
{
    db::TableDef t;
    t.name = u"SnvSonuc"_s;
    t.fields = {typedField(u"REF"_s, FType::AutoInc), stringField(u"SinavKd"_s, 30), stringField(u"SinavAd"_s, 50),
                typedField(u"SinavTar"_s, FType::Date), stringField(u"Ders"_s, kLessonNameLength)};
    for (db::FieldDef& f : db::tables::resultRowTail())
        t.fields.push_back(std::move(f));
    // The scoring finds a student's row by lesson, exam and number over the whole table.
    t.indexes = {{u"IDXRef"_s, {u"REF"_s}, true},
                 {u"IDXDersSinavOgr"_s, {u"Ders"_s, u"SinavKd"_s, u"OgrNo"_s}, false}};
    return t;
}

} // namespace brevana::tables
