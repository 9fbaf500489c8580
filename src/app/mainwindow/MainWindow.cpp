/*
 * Builds the main tool bar window and runs its start-up. The constructor lays out a fixed banner
 * panel, a column of tool buttons and a fixed logo panel, then FormCreate sets the programme
 * folder and formats and checks that the folder can be written. On failure it marks the window as
 * terminating, shows the error and the help dialog, and queues a quit; otherwise it docks the
 * window at the screen's right edge. The first show schedules FormShow, which loads the logo,
 * reads the installed version and runs the update check. The tool buttons share one exclusive
 * group with a hidden seventh button that releases them after each work window.
 */
#include "app/mainwindow/MainWindow.h"

#include "app/mainwindow/HelpWindow.h"
#include "app/mainwindow/ProgramFolderProbe.h"
#include "app/mainwindow/probe/StartupProbe.h"
#include "app/mainwindow/ToolGlyph.h"
#include "core/Error.h"
#include "core/FormatSettings.h"
#include "core/ProgramInfo.h"
#include "core/VersionFile.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {
// The pointer instance() returns: set in the constructor, and cleared in the destructor only while
// it still points to that window.
TMain* g_main = nullptr;
// The client size before docking; when docked the width stays 227 and the height follows the
// screen.
constexpr int ClientWidth = 227;
constexpr int ClientHeight = 589;
} // namespace

TMain::TMain(MainWindowConfig config, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_config(std::move(config))
{
    g_main = this;
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(m_config.caption);
    resize(ClientWidth, ClientHeight);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("RzPanel1"));
    panel1->setFixedHeight(125);
    m_image1 = new QLabel(panel1);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setAlignment(Qt::AlignCenter);
    m_image1->setScaledContents(m_config.stretchBanner);
    m_image1->setPixmap(m_config.banner);
    auto* panel1Layout = new QVBoxLayout(panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    panel1Layout->addWidget(m_image1);

    auto* panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("RzPanel2"));
    auto* buttons = new QVBoxLayout(panel2);
    buttons->setContentsMargins(4, 4, 4, 4);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);

    // The numbers fix the object names RzToolButton2..6 and the slots button() looks up, so they
    // differ from the top-to-bottom order.
    auto add = [&](int n, const QString& caption, ToolGlyph glyph, const std::function<void(QWidget*)>& opener) {
        buttons->addWidget(addToolButton(n, caption, glyph, opener));
    };
    add(3, QStringLiteral("SINAV TANIMLARI"), ToolGlyph::ExamList, m_config.openExams);
    add(2, QStringLiteral("SINAV OKUMA"), ToolGlyph::Reading, m_config.openReading);
    add(4, QStringLiteral("ÖĞRENCİ İŞLEMLERİ"), ToolGlyph::Students, m_config.openStudents);
    add(5, QStringLiteral("RAPORLAR"), ToolGlyph::Reports, m_config.openReports);
    add(6, QStringLiteral("GENEL AYARLAR"), ToolGlyph::Settings, m_config.openSettings);
    buttons->addStretch(1);
    // Button 1 gets no opener, and addToolButton neither disables nor connects it; it is made
    // non-checkable so it never stays down, and it quits the application.
    QToolButton* close = addToolButton(1, QStringLiteral("KAPAT"), ToolGlyph::Close, {});
    close->setCheckable(false);
    buttons->addWidget(close);
    connect(close, &QToolButton::clicked, qApp, &QCoreApplication::quit);

    // Invisible seventh button: checking it releases whichever visible button is down.
    m_buttons[7] = new QToolButton(this);
    m_buttons[7]->setObjectName(QStringLiteral("RzToolButton7"));
    m_buttons[7]->setCheckable(true);
    m_buttons[7]->hide();
    m_group->addButton(m_buttons[7]);
    m_buttons[7]->setChecked(true);

    auto* panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("RzPanel3"));
    panel3->setFixedHeight(62);
    m_image2 = new QLabel(panel3);
    m_image2->setObjectName(QStringLiteral("Image2"));
    m_image2->setScaledContents(true);
    auto* panel3Layout = new QVBoxLayout(panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    panel3Layout->addWidget(m_image2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel1);
    // Only the button panel takes extra height, so the 125 px banner and the 62 px logo panel keep
    // their heights.
    layout->addWidget(panel2, 1);
    layout->addWidget(panel3);

    // FormCreate runs last, once every child exists, because on failure it shows dialogs parented
    // to this window.
    FormCreate();
}

TMain::~TMain()
{
    if (g_main == this)
        g_main = nullptr;
}

TMain* TMain::instance() { return g_main; }

QToolButton* TMain::addToolButton(int number, const QString& caption, ToolGlyph glyph,
                                  const std::function<void(QWidget*)>& opener)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("RzToolButton%1").arg(number));
    b->setText(caption);
    b->setIcon(QIcon(toolGlyph(glyph)));
    b->setIconSize(QSize(ToolGlyphSize, ToolGlyphSize));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(64);
    b->setCheckable(true);
    b->setAutoRaise(true);
    m_group->addButton(b);
    m_buttons[number] = b;
    // Every button but the close one is enabled only with an opener and opens its work window when
    // clicked.
    if (number != 1) {
        b->setEnabled(static_cast<bool>(opener));
        connect(b, &QToolButton::clicked, this, [this, opener] { openWorkWindow(opener); });
    }
    return b;
}

// Numbers outside 1..7 give null; slot 0 of the eight is never filled.
QToolButton* TMain::button(int number) const { return number >= 1 && number <= 7 ? m_buttons[number] : nullptr; }

void TMain::FormCreate()
{
    // Sets the process-wide folder that later start-up steps read through core::programDir().
    core::setProgramDir(m_config.programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_config.programDir);
    core::applyProcessFormats();
    if (const QString unwritable = ProgramFolderProbe::unwritablePath(core::programDir());
        !unwritable.isEmpty()) {
        // Set before the dialogs, so isStarting turns false and neither docking nor FormShow runs
        // for this window.
        m_terminating = true;
        platform::MessageBox::critical(this, ProgramFolderProbe::messageFor(unwritable));
        Thlp help(this);
        help.exec();
        // The loop is not running yet: queue the quit so it ends the programme once it starts.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    // Docking happens only when the folder check passed.
    dockAtRightEdge();
}

void TMain::dockAtRightEdge()
{
    // Without a primary screen the window keeps the constructor's size and position.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window manager's frame (title bar included) goes inside the available area too, so the
    // caption stays on the screen and the bottom edge ends at the task bar.
    const QRect avail = screen->availableGeometry();
    const QMargins frame = platform::frameMargins(this);
    // The margins used here are kept so event() and showEvent dock again only when the frame
    // changes; the Move and Resize that docking itself causes then find the same margins and stop.
    m_dockedFrame = frame;
    // Example: an available height of 1040 with a 31 px top and 8 px bottom frame gives 1001; the
    // floor of 589 / 2 = 294 wins only when under 333 px are available.
    resize(ClientWidth, qMax(ClientHeight / 2, avail.height() - frame.top() - frame.bottom()));
    // The outer frame's right edge meets the available area's right edge: with avail.right() 1919
    // and 8 px side frames, x = 1920 − 243 = 1677.
    move(avail.right() + 1 - (ClientWidth + frame.left() + frame.right()), avail.top());
}

bool TMain::event(QEvent* event)
{
    // The base class runs first, so the geometry is current when the frame is compared.
    const bool handled = QWidget::event(event);
    // The frame arrives after the first show: dock again once, by the real frame.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible() && !m_terminating &&
        platform::frameMargins(this) != m_dockedFrame)
        dockAtRightEdge();
    return handled;
}

void TMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event); // the logo panel stays at the bottom through the layout
}

void TMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_terminating && platform::frameMargins(this) != m_dockedFrame)
        dockAtRightEdge();
    // Runs once: restoring from the task bar sends further show events.
    if (event->spontaneous() || m_shown || m_terminating)
        return;
    m_shown = true;
    // A zero timer runs FormShow from the event loop after this show event returns, so the window
    // reaches the screen before the logo load and update check.
    QTimer::singleShot(0, this, &TMain::FormShow);
}

void TMain::FormShow()
{
    // In probe mode the window reports and quits without loading the logo or checking for updates.
    if (startupProbeRequested()) {
        reportStartupAndQuit();
        return;
    }
    if (m_config.loadLogo)
        platform::guarded(this, [this] {
            // Clearing first means a load that throws leaves the panel empty instead of showing an
            // earlier logo.
            setLogo(QImage());
            setLogo(m_config.loadLogo());
        });
    const bool versionRead = platform::guarded(
        this, [this] { m_installedVersion = core::readInstalledVersion(core::programDir(), m_config.localVersionFile); });
    // The update check runs only when guarded reports that reading the version went through.
    if (versionRead)
        AppUpdate();
}

void TMain::AppUpdate()
{
    if (m_config.appUpdate)
        m_config.appUpdate(this, m_installedVersion);
}

void TMain::setBanner(const QPixmap& banner)
{
    m_image1->setPixmap(banner);
}

void TMain::setLogo(const QImage& logo)
{
    if (logo.isNull())
        m_image2->clear();
    else
        m_image2->setPixmap(QPixmap::fromImage(logo));
}

void TMain::openWorkWindow(const std::function<void(QWidget*)>& opener)
{
    if (opener)
        platform::guarded(this, [&] { opener(this); });
    // The openers are modal, so this runs after the work window closes or its opener failed;
    // checking the hidden button releases the clicked one.
    m_buttons[7]->setChecked(true);
}

} // namespace app
