#pragma once

#include <QString>
#include <QStringList>

#include <span>

class QComboBox;

namespace app::templates {

/// One choice of a report menu's sort picker: its caption and the column it orders the result rows by.
struct SortChoice
{
    QString caption;
    QString field;
    bool descending = false; ///< highest first (scores)
    bool names = false;      ///< a column of names, ordered in the Turkish alphabet's order
};

/// "Order By <field>" of choice `item`, with " COLLATE TURKISH" for names and " Desc" for a descending
/// choice; empty for an item outside the list.
QString sortLine(std::span<const SortChoice> choices, int item);

/// The captions of the choices, in the picker's order.
QStringList sortCaptions(std::span<const SortChoice> choices);

/// The six choices over the columns of a result row that Brevana's and Telmarin's menus offer: number, first
/// name, surname, then net, points and percentage highest first.
std::span<const SortChoice> resultRowSortChoices();

/// The choice Brevana's and Telmarin's menus show at first: points, highest first.
inline constexpr int kPointsSortItem = 4;

/// Fills a menu's sort picker "Siralama" (not editable) with the choices and picks `first`.
void setUpSortPicker(QComboBox& picker, std::span<const SortChoice> choices, int first);

} // namespace app::templates
