/*
 * Turns a fixed list of sort choices into the captions of a combo-box picker and into the "Order
 * By" clause for a picked item. The picker lists the choices in list order, so its current index
 * is the item sortLine expects.
 */
#include "app/templates/SortChoices.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace app::templates {

QString sortLine(std::span<const SortChoice> choices, int item)
{
    // An index of -1, which QComboBox reports when nothing is selected, or one past the end yields
    // an empty string instead of indexing out of range.
    if (item < 0 || item >= int(choices.size()))
        return {};
    const SortChoice& choice = choices[size_t(item)];
    QString line = u"Order By "_s + choice.field;
    if (choice.names)
        line += u" COLLATE TURKISH"_s; // Ç after C, İ after I, Ş after S, as a class list is read
    // For item 1 ("ad", a name column) the line is "Order By ad COLLATE TURKISH"; for item 4
    // ("Puan", descending) it is "Order By Puan Desc".
    if (choice.descending)
        line += u" Desc"_s;
    return line;
}

QStringList sortCaptions(std::span<const SortChoice> choices)
{
    QStringList captions;
    for (const SortChoice& choice : choices)
        captions << choice.caption;
    return captions;
}

std::span<const SortChoice> resultRowSortChoices()
{
    // The array is static, so the returned span stays valid after the call. Its order fixes the
    // picker indices, with kPointsSortItem (4) naming the points row.
    static const SortChoice choices[] = {
        {u"Öğrenci Numara Sıralı Liste"_s, u"OgrNo"_s, false, false},
        {u"Öğrenci Ad Sıralı Liste"_s, u"ad"_s, false, true},
        {u"Öğrenci Soyad Sıralı Liste"_s, u"Soyad"_s, false, true},
        {u"Öğrenci Net Sıralı Liste"_s, u"N"_s, true, false},
        {u"Öğrenci Puan Sıralı Liste"_s, u"Puan"_s, true, false},
        {u"Öğrenci Yüzde Sıralı Liste"_s, u"Yuzde"_s, true, false},
    };
    return choices;
}

void setUpSortPicker(QComboBox& picker, std::span<const SortChoice> choices, int first)
{
    picker.setObjectName(u"Siralama"_s);
    picker.setEditable(false);
    // Clearing first keeps a repeated set-up from listing the captions twice.
    picker.clear();
    picker.addItems(sortCaptions(choices));
    picker.setCurrentIndex(first);
}

} // namespace app::templates
