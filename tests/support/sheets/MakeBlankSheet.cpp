// Writes a programme's printable blank answer sheet (PDF and PNG) into resources/<programme>/, or into the
// folder given after the programme: make_blank_sheet [dorvika|brevana] [folder]. Dorvika's sheet fills A4
// landscape; the lesson sheet stands at the top of an A4 portrait page.
#include "sheets/SheetGenerator.h"

#include <opencv2/imgproc.hpp>

#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Which sheet to draw: the names become the PDF's title and creator, and the orientation picks A4
// landscape or portrait.
struct Programme
{
    QString name;
    QString title;
    const omr::SheetLayout& layout;
    QPageLayout::Orientation orientation;
};

bool writePdf(const QString& path, const Programme& programme, const sheets::SheetGeometry& g)
{
    const QString temp = path + u".tmp"_s;
    {
        // The writer and the painter live in this block, so the PDF is finished when they go out
        // of scope, before the rename below.
        QPdfWriter pdf(temp);
        pdf.setTitle(programme.title);
        pdf.setCreator(programme.name);
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), programme.orientation, QMarginsF(0, 0, 0, 0)));
        QPainter p(&pdf);
        if (!p.isActive())
            return false;
        const double pageWidthMm = programme.orientation == QPageLayout::Landscape ? 297.0 : 210.0;
        // At 600 dpi an A4 landscape page is about 7016 pixels wide, so 297 mm gives about 23.6
        // pixels per millimetre and the sheet can be painted in millimetres.
        const double scale = pdf.width() / pageWidthMm;
        p.scale(scale, scale);
        sheets::paintSheet(p, programme.layout, g, nullptr);
    }
    // QFile::rename does not replace an existing file, so the old file is removed first.
    QFile::remove(path);
    return QFile::rename(temp, path);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int next = 1;
    QString name = u"dorvika"_s;
    // Only a recognised programme name is taken as the first argument; anything else is read as
    // the output folder.
    if (argc > next && (QLatin1String(argv[next]) == "dorvika"_L1 || QLatin1String(argv[next]) == "brevana"_L1))
        name = QString::fromLatin1(argv[next++]);
    const Programme programme = name == u"brevana"_s
        ? Programme{u"Brevana"_s, u"Brevana Cevap Formu"_s, omr::LessonSheetLayout(), QPageLayout::Portrait}
        : Programme{u"Dorvika"_s, u"Dorvika Cevap Formu"_s, omr::FiveSubjectSheetLayout(), QPageLayout::Landscape};
    const QString folder =
        argc > next ? QString::fromLocal8Bit(argv[next]) : QStringLiteral(SOURCE_DIR "/resources/") + name;
    QDir().mkpath(folder);
    const sheets::SheetGeometry g = sheets::geometryFor(programme.layout);
    const QString pdfPath = QDir(folder).filePath(u"bos-optik-form.pdf"_s);
    const QString pngPath = QDir(folder).filePath(u"bos-optik-form.png"_s);
    if (!writePdf(pdfPath, programme, g)) {
        std::fprintf(stderr, "PDF yazılamadı: %s\n", qPrintable(pdfPath));
        return 1;
    }
    // 150 dpi: 5.906 pixels per millimetre.
    const int widthPx = static_cast<int>(g.paperWidth * 150 / 25.4 + 0.5);
    // A blank sheet with no content. For example, 297 mm gives 297 × 150 / 25.4 + 0.5 = 1754.4, so
    // 1754 pixels.
    const cv::Mat png = sheets::renderSheet(programme.layout, nullptr, widthPx, 1, g);
    cv::Mat rgb;
    cv::cvtColor(png, rgb, cv::COLOR_BGR2RGB);
    // The QImage only wraps rgb's buffer, which lives until the save below. The step is passed
    // because OpenCV rows need not be packed.
    QImage image(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step), QImage::Format_RGB888);
    // 5906 dots per metre is 150 dpi, so the PNG opens at its printed size.
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no half-written PNG.
    QSaveFile out(pngPath);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
        std::fprintf(stderr, "PNG yazılamadı: %s\n", qPrintable(pngPath));
        return 1;
    }
    std::printf("%s\n%s\n", qPrintable(pdfPath), qPrintable(pngPath));
    return 0;
}
