#include "brevana/exports/LessonResultExport.h"

#include "data/Table.h"

using namespace Qt::StringLiterals;

namespace brevana {

app::exports::WorkbookHeading lessonWorkbookHeading(const QString& lesson)
{
    return {u"DERS"_s, lesson, u"SinavAd"_s, 30};
}

void exportLessonResults(QWidget* parent, db::Table& results, const QString& lesson, const QString& examCode)
{
    results.first();
    if (results.isEmpty())
        return;
    // The rows are copied first: nothing the window does meanwhile changes what is written.
    const app::exports::ResultSnapshot snapshot = app::exports::snapshotResults(results);
    app::exports::exportAndOpen(parent, snapshot, lessonWorkbookHeading(lesson), examCode);
}

} // namespace brevana
