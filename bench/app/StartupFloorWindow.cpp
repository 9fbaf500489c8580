// The floor of the start-up benchmark: an empty window, reported as the programmes report theirs. Built a
// second time with FLOOR_WITH_TEXT: the same window with one line of text, the floor of any window that
// shows text (the first text reads the system's font configuration and Qt's list of fonts).
#include "app/mainwindow/probe/StartupProbe.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#ifdef FLOOR_WITH_TEXT
#include <QLabel>
#include <QVBoxLayout>
#endif

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
#ifdef FLOOR_WITH_TEXT
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("SINAV TANIMLARI"), &window));
#endif
    window.resize(400, 700);
    app::armStartupProbe(window);
    window.show();
    QTimer::singleShot(0, &window, [] { app::reportStartupAndQuit(); });
    return QApplication::exec();
}
