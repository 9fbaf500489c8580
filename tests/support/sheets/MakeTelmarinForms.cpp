// Writes Telmarin's printable sheets: the blank book-test sheet (PDF and PNG) into resources/telmarin/ and
// the answer-sheet documents of the documents window into resources/telmarin/form/ (or below the folder given
// as the first argument).
#include "sheets/SheetGenerator.h"

#include <opencv2/imgproc.hpp>

#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

/// A layout with only the first `options` letters of every answer row printed.
omr::SheetLayout layoutWithOptions(const omr::SheetLayout& base, int options)
{
    // Works on a copy, trimming each answer block's letters and columns together so every printed
    // letter keeps its column. For example, a five-letter row cut to 3 options keeps its first
    // three letters and its first three columns.
    omr::SheetLayout layout = base;
    for (omr::SheetBlock& b : layout.blocks) {
        if (b.role != omr::BlockRole::Answers)
            continue;
        b.letters = b.letters.left(options);
        b.columns.resize(static_cast<size_t>(options));
    }
    return layout;
}

bool writePdf(const QString& path, const QString& title, const omr::SheetLayout& layout,
              const sheets::SheetGeometry& g)
{
    // The PDF is written under a temporary name and renamed once the writer has closed it.
    const QString temp = path + u".tmp"_s;
    {
        QPdfWriter pdf(temp);
        pdf.setTitle(title);
        pdf.setCreator(u"Telmarin"_s);
        pdf.setResolution(600);
        // The page size is chosen from the sheet's shape. The book sheet of 99×210 mm gets an
        // exact page of its own size. The lesson sheet of 210×220 mm is wider than 200 mm, so it
        // goes on A4 portrait, standing at the top. A landscape sheet gets A4 landscape.
        const bool landscape = g.paperWidth > g.paperHeight;
        const QPageSize size = landscape || (g.paperWidth > 200)
                                   ? QPageSize(QPageSize::A4)
                                   : QPageSize(QSizeF(g.paperWidth, g.paperHeight), QPageSize::Millimeter,
                                               title, QPageSize::ExactMatch);
        pdf.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
        QPainter p(&pdf);
        if (!p.isActive())
            return false;
        // Device pixels per millimetre: at 600 dpi about 23.6. The sheet is painted in millimetres
        // from the page's top-left corner.
        const double scale = pdf.width() / g.paperWidth;
        p.scale(scale, scale);
        sheets::paintSheet(p, layout, g, nullptr);
    }
    // QFile::rename will not overwrite, hence the remove first.
    QFile::remove(path);
    return QFile::rename(temp, path);
}

bool writePng(const QString& path, const omr::SheetLayout& layout, const sheets::SheetGeometry& g)
{
    // 150 dpi.
    const int width = static_cast<int>(g.paperWidth / 25.4 * 150 + 0.5);
    // Blank sheet, no marks. For example, the 99 mm book sheet gives 99 / 25.4 × 150 + 0.5 =
    // 585.1, so 585 pixels.
    const cv::Mat png = sheets::renderSheet(layout, nullptr, width, 1, g);
    cv::Mat rgb;
    cv::cvtColor(png, rgb, cv::COLOR_BGR2RGB);
    // Wraps rgb's pixels without copying; rgb must outlive the save, and the step covers padded
    // rows.
    QImage image(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step), QImage::Format_RGB888);
    // 5906 dots per metre is 150 dpi, matching the width above.
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    QSaveFile out(path);
    // QSaveFile replaces the target only on commit, so a failure leaves any old PNG in place.
    return out.open(QIODevice::WriteOnly) && image.save(&out, "PNG") && out.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SOURCE_DIR "/resources/telmarin");
    const QString forms = QDir(folder).filePath(u"form"_s);
    // mkpath also creates the parent folder, so both output folders exist after this call.
    QDir().mkpath(forms);
    // Computed once and shared by every job that prints a sheet of that kind.
    const sheets::SheetGeometry book = sheets::bookSheetGeometry();
    const sheets::SheetGeometry lesson = sheets::geometryFor(omr::LessonSheetLayout());
    struct Job
    {
        QString path;
        QString title;
        omr::SheetLayout layout;
        sheets::SheetGeometry geometry;
    };
    // One PDF for each entry; the variants with fewer options reuse the full sheet's geometry with
    // trimmed answer rows.
    const std::vector<Job> jobs = {
        {QDir(folder).filePath(u"bos-kitap-formu.pdf"_s), u"Telmarin Kitap Sınavı Cevap Formu"_s,
         omr::BookSheetLayout(), book},
        {QDir(forms).filePath(u"telmarin (abc).pdf"_s), u"Kitap Sınavı Cevap Formu (1.2.3. Sınıflar)"_s,
         layoutWithOptions(omr::BookSheetLayout(), 3), book},
        {QDir(forms).filePath(u"telmarin (abcd).pdf"_s), u"Kitap Sınavı Cevap Formu (4.-8. Sınıflar)"_s,
         layoutWithOptions(omr::BookSheetLayout(), 4), book},
        {QDir(forms).filePath(u"telmarin (abcde).pdf"_s), u"Kitap Sınavı Cevap Formu (9.-12. Sınıflar)"_s,
         omr::BookSheetLayout(), book},
        // The lesson tests of the publishers' series, read by the lesson-exam programme.
        {QDir(forms).filePath(u"ABC.pdf"_s), u"Ders Sınavı Cevap Formu (1.2.3. Sınıflar)"_s,
         layoutWithOptions(omr::LessonSheetLayout(), 3), lesson},
        {QDir(forms).filePath(u"ABCD.pdf"_s), u"Ders Sınavı Cevap Formu (4.-8. Sınıflar)"_s,
         layoutWithOptions(omr::LessonSheetLayout(), 4), lesson},
        {QDir(forms).filePath(u"ABCDE.pdf"_s), u"Ders Sınavı Cevap Formu (9.-12. Sınıflar)"_s,
         omr::LessonSheetLayout(), lesson},
        {QDir(forms).filePath(u"QZW125SORU.pdf"_s), u"Deneme Sınavı Cevap Formu"_s,
         omr::FiveSubjectSheetLayout(), sheets::dorvikaSheet()},
    };
    // Stops at the first PDF that fails and returns 1; files written before it stay on disk.
    for (const Job& j : jobs) {
        if (!writePdf(j.path, j.title, j.layout, j.geometry)) {
            std::fprintf(stderr, "PDF yazılamadı: %s\n", qPrintable(j.path));
            return 1;
        }
        std::printf("%s\n", qPrintable(j.path));
    }
    // Only the full book sheet also gets a PNG.
    const QString png = QDir(folder).filePath(u"bos-kitap-formu.png"_s);
    if (!writePng(png, omr::BookSheetLayout(), book)) {
        std::fprintf(stderr, "PNG yazılamadı: %s\n", qPrintable(png));
        return 1;
    }
    std::printf("%s\n", qPrintable(png));
    return 0;
}
