#pragma once

#include "data/QueryPlan.h"

#include <QString>
#include <QStringList>

namespace brevana::reports {

/// The picker values of the report menu a button reads.
struct MenuSelection
{
    QString lesson;    ///< `DersAdi`; empty when none is picked
    QString examCode;  ///< empty when none is picked
    QString classText; ///< typed class
    QString branch;    ///< typed branch
    QString studentNo; ///< the picked or typed student number; empty when none
    QString booklet = QStringLiteral("A");
    int sortItem = 4; ///< of app::templates::resultRowSortChoices(); -1 none
};

using db::openPlan;
using db::QueryPlan;

/// Report card (button 1, with the student) and the general list (button 3): the results of one exam.
QueryPlan examResultsQuery(const MenuSelection& s, bool withStudent);
/// Every exam of one student, or of everyone (button 2).
QueryPlan studentExamsQuery(const MenuSelection& s);
/// The result rows the frequency build reads: one lesson, exam and booklet.
QueryPlan frequencySourceQuery(const MenuSelection& s);
/// The frequency table in booklet and question order (button 4).
QueryPlan frequencyQuery();
/// Question detail of one booklet (button 5).
QueryPlan detailQuery(const MenuSelection& s);
/// The averages of every exam of a lesson (button 6).
QueryPlan examCompareQuery(const MenuSelection& s);

} // namespace brevana::reports
