// report_render: lays a template out over a CSV file and writes a PDF, with no widgets.
//   report_render template.rptx data.csv out.pdf [--dataset Sorgu]

#include "core/Error.h"
#include "report/DataSource.h"
#include "report/Export.h"
#include "report/Model.h"
#include "report/PageBuilder.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // A QGuiApplication is built instead of a core application because text measuring needs the
    // font system. The platform is set only when the variable is empty, so a caller's own choice
    // of QT_QPA_PLATFORM still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts only; no display needed
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Rapor şablonunu CSV verisiyle PDF'e basar."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("template"), QStringLiteral("Rapor şablonu (.rptx)"));
    parser.addPositionalArgument(QStringLiteral("data"), QStringLiteral("CSV veri dosyası (ilk satır alan adları)"));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("PDF dosyası"));
    QCommandLineOption datasetOption(QStringLiteral("dataset"),
                                     QStringLiteral("CSV'nin bağlanacağı veri kümesi adı (varsayılan: veri bandınınki)"),
                                     QStringLiteral("ad"));
    parser.addOption(datasetOption);
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    QTextStream err(stderr);
    // Exactly three positional arguments are needed. Otherwise the help text goes to stderr, and
    // exit code 2 marks a usage error, apart from code 1 for a failed render.
    if (args.size() != 3) {
        err << parser.helpText();
        return 2;
    }
    // Any core::Error from opening, loading, reading the CSV or exporting is printed, and the
    // program exits with code 1.
    try {
        QFile file(args[0]);
        if (!file.open(QIODevice::ReadOnly))
            throw core::Error(QStringLiteral("Şablon açılamadı: %1").arg(args[0]));
        report::Report rep;
        rep.load(file.readAll());
        report::MemoryDataSource data = report::readCsvSource(args[1]);
        QString dataset = parser.value(datasetOption);
        // Without --dataset the CSV binds to the first MasterData band, in allBands() order, that
        // names a dataset. If none does, the name Sorgu is used.
        if (dataset.isEmpty()) {
            for (const report::Band* b : rep.allBands())
                if (b->kind == report::BandKind::MasterData && !b->dataset.isEmpty()) {
                    dataset = b->dataset;
                    break;
                }
        }
        report::DataBindings bindings;
        bindings.insert(dataset.isEmpty() ? QStringLiteral("Sorgu") : dataset, &data);
        // exportPdf prepares the pages and writes the file. Its warnings are printed but do not
        // change the exit code.
        const report::PreparedReport prepared = report::exportPdf(rep, bindings, args[2]);
        for (const QString& w : prepared.warnings)
            err << QStringLiteral("uyarı: ") << w << '\n';
        QTextStream(stdout) << prepared.pageCount << QStringLiteral(" sayfa yazıldı: ") << args[2] << '\n';
    } catch (const core::Error& e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
