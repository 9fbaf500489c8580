// Paints the main window's background texts for the application's font (telmarin::BackgroundTextSheet) into
// texts.png in the folder named on the command line. Run by the build on the offscreen platform: the
// programme blends the finished texts at its first paint instead of loading their two fonts.

#include "telmarin/mainwindow/BackgroundText.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QImage sheet = telmarin::BackgroundTextSheet::paint(QGuiApplication::font());
    const QString file = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("texts.png"));
    return !sheet.isNull() && sheet.save(file, "PNG") ? 0 : 1;
}
