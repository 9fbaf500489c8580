/*
 * Writes reports to files: PDF through PdfWriter into a QSaveFile, and page images through
 * QImageWriter or, for TIFF, through libtiff into a temporary file that is renamed over the
 * target. Failures throw core::Error. PdfFile owns the save file and the writer built on it. Pages
 * are added in order, and only commit makes the file appear, so an exception before commit leaves
 * any existing target untouched.
 */
#include "report/Export.h"

#include "core/Error.h"
#include "report/PagePainter.h"
#include "report/PdfWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <tiffio.h>

#include <cstdio>
#include <optional>

namespace report {

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary beside the target, and only a successful commit replaces the
    // target.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw core::Error(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
}

namespace {

void writeTiff(const QImage& source, const QString& path)
{
    // RGB888 rows are packed R, G, B bytes, which matches the three contiguous 8-bit samples
    // declared below.
    const QImage img = source.convertToFormat(QImage::Format_RGB888);
    // The temporary is created next to the target so that the final rename stays on one file
    // system. It is closed again so that libtiff can open it by name.
    QTemporaryFile tmp(path + QStringLiteral(".XXXXXX"));
    tmp.setAutoRemove(true);
    if (!tmp.open())
        throw core::Error(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
    tmp.close();
    TIFF* tif = TIFFOpen(QFile::encodeName(tmp.fileName()).constData(), "w");
    if (!tif)
        throw core::Error(QStringLiteral("TIFF dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(img.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(img.height()));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Dots per metre times 0.0254 gives dots per inch, so 11811 becomes about 300.
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(img.dotsPerMeterX() * 0.0254));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(img.dotsPerMeterY() * 0.0254));
    bool ok = true;
    for (int y = 0; y < img.height() && ok; ++y)
        ok = TIFFWriteScanline(tif, const_cast<uchar*>(img.constScanLine(y)), uint32_t(y), 0) >= 0;
    TIFFClose(tif);
    if (!ok)
        throw core::Error(QStringLiteral("TIFF dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
    // rename() replaces the old file in one step: a failed write never leaves the user without it.
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw core::Error(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
    // After the rename the temporary's name no longer exists, so automatic removal is turned off.
    tmp.setAutoRemove(false);
}

} // namespace

struct PdfFile::Private
{
    explicit Private(const QString& path) : file(path) {}
    static QString failure(const QString& path)
    {
        return QStringLiteral("PDF dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(path));
    }
    QSaveFile file;
    // Stays empty until the file is open, because the writer writes the PDF header as it is
    // constructed.
    std::optional<PdfWriter> writer;
};

PdfFile::PdfFile(const QString& path, const QString& title) : d(std::make_unique<Private>(path))
{
    if (!d->file.open(QIODevice::WriteOnly))
        throw core::Error(QStringLiteral("PDF dosyası açılamadı: %1").arg(QDir::toNativeSeparators(path)));
    d->writer.emplace(d->file, title, QStringLiteral("OptikSuite"));
}

PdfFile::~PdfFile() = default; // an uncommitted file is discarded, the target left as it was

void PdfFile::add(const PreparedPage& page)
{
    d->writer->addPage(page);
}

void PdfFile::commit()
{
    // finish writes the fonts, page tree and index. If either it or the commit fails, the target
    // is left unchanged.
    if (!d->writer->finish() || !d->file.commit())
        throw core::Error(Private::failure(d->file.fileName()));
}

void exportPdf(const PreparedReport& report, const QString& path)
{
    PdfFile pdf(path, report.title);
    for (int i = 0; i < report.countPages(); ++i)
        pdf.add(report.pageAt(i));
    pdf.commit();
}

PreparedReport exportPdf(const Report& report, const DataBindings& data, const QString& path, PrepareOptions options)
{
    PdfFile pdf(path, report.name);
    // Pages go into the PDF as they are prepared, instead of after the whole report is laid out.
    options.pageSink = [&pdf](const PreparedPage& page, int) { pdf.add(page); };
    PreparedReport prepared = prepareReport(report, data, options);
    pdf.commit();
    return prepared;
}

QStringList exportImages(const PreparedReport& report, const QString& path, const QString& format, double dpi)
{
    const QString fmt = format.toLower();
    const bool tiff = fmt == QLatin1String("tif") || fmt == QLatin1String("tiff");
    // TIFF is written by libtiff, so it needs no Qt image plugin.
    if (!tiff && !QImageWriter::supportedImageFormats().contains(fmt.toLatin1()))
        throw core::Error(QStringLiteral("Desteklenmeyen resim biçimi: %1").arg(format));
    const QFileInfo info(path);
    const QString base = info.path() + u'/' + info.completeBaseName();
    // When the path has no suffix, the format name becomes the extension.
    const QString ext = info.suffix().isEmpty() ? fmt : info.suffix();
    QStringList written;
    for (int i = 0; i < report.countPages(); ++i) {
        // A single page keeps the path's name. More pages get a 1-based suffix, so "out/rapor.png"
        // with three pages gives rapor_1.png to rapor_3.png.
        const QString name = report.countPages() == 1 ? QString(base + u'.' + ext)
                                                      : QString(base + u'_' + QString::number(i + 1) + u'.' + ext);
        const QImage image = renderPageImage(report.pageAt(i), dpi);
        if (tiff) {
            writeTiff(image, name);
        } else {
            QSaveFile file(name);
            if (!file.open(QIODevice::WriteOnly))
                throw core::Error(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(name)));
            QImageWriter writer(&file, fmt.toLatin1());
            if (fmt == QLatin1String("jpg") || fmt == QLatin1String("jpeg"))
                writer.setQuality(90);
            if (!writer.write(image) || !file.commit())
                throw core::Error(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(name)));
        }
        // Pages written before a failing one stay on disk. An empty report writes nothing and
        // returns an empty list.
        written.append(name);
    }
    return written;
}

} // namespace report
