// Writes Dorvika's printable blank answer sheet (PDF and PNG) into resources/dorvika/, or into the folder given
// as the first argument.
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

bool writePdf(const QString& path, const sheets::SheetGeometry& g)
{
    const QString temp = path + u".tmp"_s;
    {
        QPdfWriter pdf(temp);
        pdf.setTitle(u"Dorvika Cevap Formu"_s);
        pdf.setCreator(u"Dorvika"_s);
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        QPainter p(&pdf);
        if (!p.isActive())
            return false;
        const double scale = pdf.width() / g.paperWidth;
        p.scale(scale, scale);
        sheets::paintSheet(p, omr::FiveSubjectSheetLayout(), g, nullptr);
    }
    QFile::remove(path);
    return QFile::rename(temp, path);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SOURCE_DIR "/resources/dorvika");
    QDir().mkpath(folder);
    const sheets::SheetGeometry g;
    const QString pdfPath = QDir(folder).filePath(u"bos-optik-form.pdf"_s);
    const QString pngPath = QDir(folder).filePath(u"bos-optik-form.png"_s);
    if (!writePdf(pdfPath, g)) {
        std::fprintf(stderr, "PDF yazılamadı: %s\n", qPrintable(pdfPath));
        return 1;
    }
    // 150 dpi: A4 landscape is 1754 pixels wide.
    const cv::Mat png = sheets::renderSheet(omr::FiveSubjectSheetLayout(), nullptr, 1754, 1, g);
    cv::Mat rgb;
    cv::cvtColor(png, rgb, cv::COLOR_BGR2RGB);
    QImage image(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step), QImage::Format_RGB888);
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    QSaveFile out(pngPath);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
        std::fprintf(stderr, "PNG yazılamadı: %s\n", qPrintable(pngPath));
        return 1;
    }
    std::printf("%s\n%s\n", qPrintable(pdfPath), qPrintable(pngPath));
    return 0;
}
