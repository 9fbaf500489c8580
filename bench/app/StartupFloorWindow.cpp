// The floor of the start-up benchmark: an empty window, reported as the programmes report theirs. Built a
// second time with FLOOR_WITH_TEXT: the same window with one line of text, the floor of any window that
// shows text (the first text reads the system's font configuration and Qt's list of fonts).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#ifdef FLOOR_WITH_TEXT
#include <QLabel>
#include <QVBoxLayout>
#endif

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
#ifdef FLOOR_WITH_TEXT
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("SINAV TANIMLARI"), &window));
#endif
    window.resize(400, 700);
    window.show();
    QTimer::singleShot(0, [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("shown %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
