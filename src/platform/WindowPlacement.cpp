/*
 * Sizes and places top-level windows against the available area of their screen, falling back to
 * the primary screen. The frame is the real one once the window is visible, and before that an
 * assumed 24-pixel title bar. resizeToFitScreen caps a requested size by the area minus that
 * frame. centreOnScreen then centres the framed size, clamping the corner to the area's top-left.
 */
#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

QMargins frameMargins(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // Each margin is the gap between the outer frame and the client area, so all four are 0
    // without a frame.
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

namespace {
// Before it is shown the frame is not known yet: allow for a usual title bar.
QMargins expectedFrame(const QWidget* window)
{
    return window->isVisible() ? frameMargins(window) : QMargins(0, 24, 0, 0);
}

const QScreen* screenOf(const QWidget* window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}
} // namespace

void resizeToFitScreen(QWidget* window, int width, int height)
{
    QSize size(width, height);
    if (const QScreen* screen = screenOf(window))
        size = size.boundedTo(screen->availableGeometry().size().shrunkBy(expectedFrame(window)));
    window->resize(size.expandedTo(window->minimumSize()));
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QRect avail = screen->availableGeometry();
    const QMargins frame = expectedFrame(window);
    const QSize outer = window->size().grownBy(frame);
    // qMax keeps a window larger than the area at the area's top-left instead of a negative
    // offset. Example: a 500-wide outer size in a 1920-wide area starting at 0 gives x = 710.
    const int x = qMax(avail.left(), avail.left() + (avail.width() - outer.width()) / 2);
    const int y = qMax(avail.top(), avail.top() + (avail.height() - outer.height()) / 2);
    window->move(x, y); // move() places the frame's corner
}

} // namespace platform
