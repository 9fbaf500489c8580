// Writes simulated webcam photos of filled answer sheets into a folder, for trying a reading window by hand
// with its picture-folder source: make_sheet_photos dorvika|brevana|telmarin <folder> <first number> <count>
// [booklets]. Sheet i carries the number first+i, booklet letter i of `booklets` (cycled; "AB" unless given)
// and random answers of seed i; the file is named after the number.
#include "sheets/SheetGenerator.h"

#include <opencv2/imgcodecs.hpp>

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(
            stderr,
            "make_sheet_photos dorvika|brevana|telmarin <folder> <first number> <count> [booklets]\n");
        return 2;
    }
    const QLatin1String programme(argv[1]);
    const omr::SheetLayout& layout = programme == "brevana"_L1    ? omr::LessonSheetLayout()
                                     : programme == "telmarin"_L1 ? omr::BookSheetLayout()
                                                                  : omr::FiveSubjectSheetLayout();
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    const int first = QString::fromLatin1(argv[3]).toInt();
    const int count = QString::fromLatin1(argv[4]).toInt();
    const QString booklets = argc > 5 ? QString::fromLatin1(argv[5]) : u"AB"_s;
    if (!QDir().mkpath(folder.path()) || count <= 0 || booklets.isEmpty())
        return 2;
    const sheets::SheetGeometry geometry = sheets::geometryFor(layout);
    for (int i = 0; i < count; ++i) {
        const auto seed = uint32_t(i + 1);
        sheets::SheetContent content = sheets::randomContent(layout, seed, 0.1, 0.02);
        const int digits = int(content.number.size());
        content.number = QStringLiteral("%1").arg(first + i, digits, 10, QLatin1Char('0'));
        content.booklet = booklets.at(i % booklets.size());
        const cv::Mat paper = sheets::renderSheet(layout, &content, 1200, seed, geometry);
        const cv::Mat photo = sheets::photograph(paper, sheets::PhotoConditions{}, seed, geometry);
        const QString path = folder.filePath(QStringLiteral("%1.png").arg(first + i));
        if (!cv::imwrite(path.toStdString(), photo)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s: %s %c\n", qPrintable(path), qPrintable(content.number),
                    char(content.booklet.unicode()));
    }
    return 0;
}
