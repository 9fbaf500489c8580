// Paints the main window's texts into the folder named on the command line: the background's for the
// application's font (telmarin::BackgroundTextSheet, texts.png) and the top bar's name as its label shows it in
// the bar (telmarin::TitleSheet, title.png). Run by the build on the offscreen platform: the programme blends
// the finished texts at its first paint instead of loading their three fonts.

#include "telmarin/mainwindow/BackgroundText.h"
#include "telmarin/mainwindow/TitleLabel.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QImage texts = telmarin::BackgroundTextSheet::paint(QApplication::font());
    // The label as the main window makes it, in a bar of the same name and style sheet.
    QFrame bar;
    bar.setObjectName(QStringLiteral("RzPanel2"));
    bar.setStyleSheet(telmarin::title::barStyleSheet());
    auto* label = new QLabel(telmarin::title::text(), &bar);
    label->setObjectName(QStringLiteral("Image1"));
    label->setStyleSheet(telmarin::title::styleSheet());
    bar.ensurePolished();
    const QImage title = telmarin::TitleSheet::paint(*label);
    return !texts.isNull() && !title.isNull() && texts.save(folder.filePath(QStringLiteral("texts.png")), "PNG") &&
                   title.save(folder.filePath(QStringLiteral("title.png")), "PNG")
               ? 0
               : 1;
}
