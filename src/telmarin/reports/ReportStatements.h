#pragma once

#include "data/Database.h"

#include <QString>

#include <optional>

namespace telmarin {

/// What the report menu's pickers hold.
struct ReportPickers
{
    QString classValue = QStringLiteral("0"); ///< "0": all classes, no class condition
    QString branch;                           ///< empty: every branch
    QString bookTitle;                        ///< the picked book's `urun_Ad`
    int sortItem = 4;                         ///< 0-5 of the sort picker
};

/// One statement of a report button with its bound values.
struct ReportStatement
{
    QString sql;
    db::Params params;
};

/// " " + the sort line of the shared result-row choices; points, highest first, for an item outside them.
QString sortClause(int sortItem);

/// Buttons 1 and 2: the book's results, narrowed by class and branch, sorted.
ReportStatement bookResultsStatement(const ReportPickers& pickers);
/// Button 5: as buttons 1 and 2, narrowed to one student.
ReportStatement studentBookStatement(const ReportPickers& pickers, int studentNumber);
/// Button 4: every result of one student, by exam date.
ReportStatement studentAllBooksStatement(int studentNumber);
/// Button 6: one row per book with the averages, by book name.
ReportStatement bookComparisonStatement(const ReportPickers& pickers);
/// The results the answer frequencies are built from.
ReportStatement frequencySourceStatement(const ReportPickers& pickers);

/// A student number typed into the picker; nothing when it is not a whole number.
std::optional<int> studentNumber(const QString& text);

} // namespace telmarin
