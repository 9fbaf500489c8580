#pragma once

// Generated photos of filled lesson sheets in a folder, one per student: 1.png, 2.png, ...

#include "omr/SheetLayout.h"
#include "sheets/SheetGenerator.h"

#include <opencv2/imgcodecs.hpp>

#include <QDir>
#include <QList>
#include <QString>

#include <utility>

namespace testsupport {

/// Writes one photo per (student number, 40 answers) pair, booklet A; false when a file cannot be written.
inline bool writeLessonSheets(const QString& folder, const QList<std::pair<int, QString>>& sheets)
{
    const omr::SheetLayout& layout = omr::LessonSheetLayout();
    const sheets::SheetGeometry g = sheets::geometryFor(layout);
    int index = 1;
    for (const auto& [number, answers] : sheets) {
        sheets::SheetContent c;
        c.number = QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
        c.booklet = u'A';
        c.answers[0] = answers.left(20);
        c.answers[1] = answers.mid(20, 20);
        const cv::Mat photo =
            sheets::photograph(sheets::renderSheet(layout, &c, 1200, uint32_t(index), g), {}, uint32_t(index), g);
        if (!cv::imwrite(QDir(folder).filePath(QString::number(index++) + QStringLiteral(".png")).toStdString(),
                         photo))
            return false;
    }
    return true;
}

} // namespace testsupport
