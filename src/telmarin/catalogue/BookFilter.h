#pragma once

#include <QString>

#include <vector>

namespace telmarin {

/// What the book window's pickers hold. A class or value of "0" and an empty code mean no choice.
struct BookPickers
{
    QString classValue = QStringLiteral("0");
    QString branchCode;
    QString setCode;
    QString dayWeekCode;
    QString value = QStringLiteral("0");
};

/// The picker a single-picker filter comes from.
enum class BookPicker
{
    Class,
    Branch,
    Set,
    DayWeek,
    Value
};

/// The filter text of `kitaplar` for one picker alone; empty when it holds no choice (filter off).
/// Code lists match "-code-" anywhere, the set its whole code; every value is a quoted literal.
QString singlePickerFilter(BookPicker picker, const QString& choice);

/// "Filitre": every book with a title, narrowed by each picker that holds a choice.
QString combinedFilter(const BookPickers& pickers);

/// The title search: the combined filter, and the title containing `title` when it is not empty.
QString titleSearchFilter(const BookPickers& pickers, const QString& title);

/// "100 Temel Eser": the books of that list, narrowed by the pickers.
QString hundredBooksFilter(const BookPickers& pickers);

/// The items of the class picker and their values ("1. Sınıf" -> "1", "TÜM SINIFLAR" -> "0").
struct PickerItem
{
    QString text;
    QString value;
};
const std::vector<PickerItem>& classPickerItems();
/// The items of the values and concepts picker ("TÜM DEĞERLER-KAVRAMLAR" -> "0" last).
const std::vector<PickerItem>& valuePickerItems();

} // namespace telmarin
