// Paints a programme's banner, its BANNER_NAMESPACE::bannerImage(), into banner.png in the folder named on the
// command line.
// Run by the build (suite_banner) on the offscreen platform, so that the programme reads a finished picture at
// start instead of loading fonts and painting.

#include BANNER_HEADER

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString file = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("banner.png"));
    return BANNER_NAMESPACE::bannerImage().save(file, "PNG") ? 0 : 1;
}
