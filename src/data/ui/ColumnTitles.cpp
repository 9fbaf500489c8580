/*
 * Builds column headings from field names: a field's own label comes first, then a fixed table
 * that maps known lowercase names to Turkish titles, and otherwise the name itself.
 */
#include "data/ui/ColumnTitles.h"

#include "data/Field.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace db::ui {

QString readableFieldTitle(const QString& fieldName)
{
    // Keys must stay lowercase, because only lowered names are looked up. Several keys may share
    // one title. The table is built once, on the first call.
    static const QHash<QString, QString> titles = {
        {u"ogrno"_s, u"Öğrenci No"_s},
        {u"ad"_s, u"Adı"_s},
        {u"soyad"_s, u"Soyadı"_s},
        {u"ograd"_s, u"Adı"_s},
        {u"ogrsoyad"_s, u"Soyadı"_s},
        {u"sinif"_s, u"Sınıf"_s},
        {u"sube"_s, u"Şube"_s},
        {u"sinavkd"_s, u"Sınav Kodu"_s},
        {u"sinavadi"_s, u"Sınav Adı"_s},
        {u"sinavtar"_s, u"Sınav Tarihi"_s},
        {u"kt"_s, u"Kitapçık"_s},
        {u"tckimlik"_s, u"T.C. Kimlik No"_s},
        {u"tel1"_s, u"Telefon"_s},
        {u"ceptel"_s, u"Cep Telefonu"_s},
        {u"veliadi"_s, u"Veli Adı"_s},
        {u"velitel"_s, u"Veli Telefonu"_s},
        {u"adres1"_s, u"Adres 1"_s},
        {u"adres2"_s, u"Adres 2"_s},
        {u"adres3"_s, u"Adres 3"_s},
        {u"dersadi"_s, u"Ders Adı"_s},
        {u"derskd"_s, u"Ders Kodu"_s},
        {u"qzwpuan"_s, u"Puan"_s},
        {u"puan"_s, u"Puan"_s},
        {u"gnlsira"_s, u"Genel Sıra"_s},
        {u"subesira"_s, u"Şube Sırası"_s},
        {u"topn"_s, u"Toplam Net"_s},
        {u"topd"_s, u"Toplam Doğru"_s},
        {u"topy"_s, u"Toplam Yanlış"_s},
        {u"tn"_s, u"Türkçe Net"_s},
        {u"mn"_s, u"Matematik Net"_s},
        {u"fn"_s, u"Fen Net"_s},
        {u"sn"_s, u"Sosyal Net"_s},
        {u"ingn"_s, u"İngilizce Net"_s},
        {u"soruno"_s, u"Soru No"_s},
        {u"ack"_s, u"Açıklama"_s},
    };
    // The name is lowered before the lookup, so "OgrNo" gives "Öğrenci No". An unknown name such
    // as "Xyz" comes back unchanged.
    return titles.value(fieldName.toLower(), fieldName);
}

QString columnTitle(const Field& field)
{
    // Only an empty label falls back, so a blank label still gets the readable title.
    return field.def().label.isEmpty() ? readableFieldTitle(field.name()) : field.def().label;
}

} // namespace db::ui
