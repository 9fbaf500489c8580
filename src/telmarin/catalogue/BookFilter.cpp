/*
 * Builds filter expression texts for the book catalogue from the picker choices. Each condition is
 * a like or = comparison with a quoted literal. singlePickerFilter handles one picker on its own.
 * combinedFilter and hundredBooksFilter start from a base condition and append every chosen picker
 * with "And". titleSearchFilter adds a title match on top of combinedFilter. The picker item lists
 * supply the codes these conditions compare against.
 */
#include "telmarin/catalogue/BookFilter.h"

#include "data/FilterCompiler.h"

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

// The code must stand between two dashes: code 5 gives '%-5-%', which matches "-3-5-7-" but not
// "-15-".
QString inList(const QString& code)
{
    return db::quotedLiteral(u"%-"_s + code + u"-%"_s);
}

// An empty choice never counts. For the class and value pickers, whose "all" item carries "0", a
// "0" choice counts as no choice, so no condition is added.
bool holds(const QString& choice, bool zeroIsNone)
{
    return !choice.isEmpty() && !(zeroIsNone && choice == u"0"_s);
}

// Choices that do not count add nothing; the set is compared exactly while the others use the
// dash-delimited like.
QString pickerConditions(const BookPickers& p)
{
    QString text;
    if (holds(p.classValue, true))
        text += u" And Sinif like"_s + inList(p.classValue);
    if (holds(p.branchCode, false))
        text += u" And Brans like"_s + inList(p.branchCode);
    if (holds(p.setCode, false))
        text += u" And KitapSet ="_s + db::quotedLiteral(p.setCode);
    if (holds(p.dayWeekCode, false))
        text += u"And  Gun_Hafta like"_s + inList(p.dayWeekCode);
    if (holds(p.value, true))
        text += u"And Deger like"_s + inList(p.value);
    return text;
}

} // namespace

QString singlePickerFilter(BookPicker picker, const QString& choice)
{
    switch (picker) {
    case BookPicker::Class:
        return holds(choice, true) ? u"Sinif like"_s + inList(choice) : QString();
    case BookPicker::Branch:
        return holds(choice, false) ? u"Brans like"_s + inList(choice) : QString();
    case BookPicker::Set:
        return holds(choice, false) ? u"KitapSet ="_s + db::quotedLiteral(choice) : QString();
    case BookPicker::DayWeek:
        return holds(choice, false) ? u"Gun_Hafta like"_s + inList(choice) : QString();
    case BookPicker::Value:
        return holds(choice, true) ? u"Deger like"_s + inList(choice) : QString();
    }
    // Reached only for a value outside the enum; it gives no filter.
    return {};
}

QString combinedFilter(const BookPickers& pickers)
{
    // The base condition drops rows whose urun_Ad is empty; picker conditions follow it.
    return u"urun_Ad <>"_s + db::quotedLiteral(QString()) + pickerConditions(pickers);
}

QString titleSearchFilter(const BookPickers& pickers, const QString& title)
{
    QString text = combinedFilter(pickers);
    // An empty title adds nothing; otherwise the title may appear anywhere in urun_Ad.
    if (!title.isEmpty())
        text += u"And urun_Ad like"_s + db::quotedLiteral(u'%' + title + u'%');
    return text;
}

QString hundredBooksFilter(const BookPickers& pickers)
{
    // Instead of the urun_Ad condition, this selects rows whose Tur is '100', with the same picker
    // conditions.
    return u"Tur ="_s + db::quotedLiteral(u"100"_s) + pickerConditions(pickers);
}

const std::vector<PickerItem>& classPickerItems()
{
    static const std::vector<PickerItem> items = [] {
        std::vector<PickerItem> v;
        // Grades 1 to 12 carry their number as the value, with a plural caption from 9 on. The
        // closing "all" item carries "0", which holds() treats as no choice.
        for (int c = 1; c <= 8; ++c)
            v.push_back({QString::number(c) + u". Sınıf"_s, QString::number(c)});
        for (int c = 9; c <= 12; ++c)
            v.push_back({QString::number(c) + u". Sınıflar"_s, QString::number(c)});
        v.push_back({u"TÜM SINIFLAR"_s, u"0"_s});
        return v;
    }();
    return items;
}

const std::vector<PickerItem>& valuePickerItems()
{
    static const std::vector<PickerItem> items = [] {
        const QStringList names = {u"Adil olma"_s,      u"Çalışkanlık"_s,      u"Dayanışma"_s,       u"Doğruluk"_s,
                                   u"Duyarlı olma"_s,   u"Dürüstlük"_s,        u"Hoşgörü"_s,         u"İyilik"_s,
                                   u"Misafirperverlik"_s, u"Paylaşımcı olma"_s, u"Saygı"_s,           u"Sevgi"_s,
                                   u"Sorumluluk"_s,     u"Temizlik"_s,         u"Vatanseverlik"_s,   u"Vefalı olma"_s,
                                   u"Yardımlaşma"_s,    u"Cesaret - Özgüven"_s};
        std::vector<PickerItem> v;
        for (int i = 0; i < names.size(); ++i)
            v.push_back({names[i], QString::number(i + 1)});
        v.push_back({u"TÜM DEĞERLER-KAVRAMLAR"_s, u"0"_s});
        return v;
    }();
    return items;
}

} // namespace telmarin
