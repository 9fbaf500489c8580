#pragma once

#include "app/templates/SortChoices.h"
#include "data/QueryPlan.h"

#include <QString>
#include <QStringList>

namespace dorvika::reports {

/// The picker values of the report menu a button reads.
struct MenuSelection
{
    QString classValue = QStringLiteral("0"); ///< "1" ... "8", "0" for "Sınıf Seçiniz."
    QString classCaption;
    QString examCode;  ///< empty when no exam is chosen
    QString branch;    ///< empty when no branch is chosen
    QString studentNo; ///< text of the student picker; empty when cleared
    QString booklet = QStringLiteral("A");
    int subjectIndex = 0; ///< 0 Türkçe ... 4 İngilizce
    int sortItem = 0;     ///< -1 none
};

using db::openPlan;
using db::QueryPlan;

/// Subject values and captions of the subject picker, by index.
QString subjectValue(int index);    ///< "T", "M", "F", "S", "ing"
QString subjectCaption(int index);  ///< "Türkçe", ...
QString subjectKeyField(int index); ///< "Turkce", "Mat", "Fen", "Sos", "ing"
/// The sort picker's choices: number, first name, surname (names in Turkish order), then the exam score and
/// the total net highest first.
std::span<const app::templates::SortChoice> sortChoices();
/// The sort line of an item of sortChoices(); empty for no item or an unknown one.
QString sortLine(int item);

/// The student number as a whole number; false for text that is no number.
bool parseStudentNo(const QString& text, qint64& number);

/// Report card (button 1) and the general list (button 3): the results of one exam.
QueryPlan examResultsQuery(const MenuSelection& s, bool withStudent);
/// All exams of a student (button 2).
QueryPlan studentExamsQuery(const MenuSelection& s);
/// The result rows the frequency build reads.
QueryPlan frequencySourceQuery(const MenuSelection& s);
/// The frequency table in booklet and question order.
QueryPlan frequencyQuery();
/// Question detail per student of one subject and booklet (button 5).
QueryPlan detailQuery(const MenuSelection& s);
/// Exam comparison of a class (button 6).
QueryPlan examCompareQuery(const MenuSelection& s);
/// Comparison of the classes that took the exams (button 7).
QueryPlan classCompareQuery(const MenuSelection& s);

} // namespace dorvika::reports
