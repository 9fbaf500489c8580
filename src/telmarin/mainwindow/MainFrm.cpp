/*
 * Builds the main window: a top bar and a left column of tool buttons around a BackgroundArea,
 * plus a hidden wait panel over that area's viewport. Each button leads to a slot that opens a
 * child by name. openChild and openReadingWindow first look in m_children, whose QPointer entries
 * read as null once a window is deleted. Failing that, they call the factory given to
 * setChildFactory and store what it returns. The update, settings and sibling-path hooks are
 * std::function fields set from outside; a slot whose hook or factory is unset shows
 * NotAvailableYet instead. The constructor publishes the window for instance().
 */
#include "telmarin/mainwindow/MainFrm.h"

#include "app/mainwindow/ToolGlyph.h"
#include "core/ProgramInfo.h"
#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"
#include "telmarin/mainwindow/PaintedTexts.h"
#include "telmarin/mainwindow/TitleLabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

// Set by the constructor and cleared only by the destructor of that same window, so instance() is
// null before the first MainFrm exists and after it is gone.
MainFrm* g_main = nullptr;

// Shown by every slot whose factory or hook has not been set.
const QString NotAvailableYet = u"Bu bölüm bu sürümde henüz kullanılamıyor."_s;

void paintNow()
{
    // Only painting: no button can be pressed again while the panel is up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// ---- main window -----------------------------------------------------------------------------

MainFrm::MainFrm(QWidget* parent) : QMainWindow(parent, Qt::FramelessWindowHint)
{
    setObjectName(u"MainFrm"_s);
    setWindowTitle(u"TELMARIN BREVANA"_s);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Made on the widget they are laid out on: moving a styled bar there afterwards would polish it again.
    column->addWidget(makeTopBar(central));
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(makeLeftColumn(central));
    m_mdi = new BackgroundArea(central);
    row->addWidget(m_mdi, 1);
    column->addLayout(row, 1);
    setCentralWidget(central);

    // Parented to the viewport like the MDI sub-windows, so the raise() in showWaitPanel can put
    // it above them; its 360×90 size is set here once and placeWaitPanel only moves it.
    m_waitPanel = new QFrame(m_mdi->viewport());
    m_waitPanel->setObjectName(u"RzPanel1"_s);
    m_waitPanel->setFrameShape(QFrame::Box);
    m_waitPanel->setAutoFillBackground(true);
    auto* waitLayout = new QVBoxLayout(m_waitPanel);
    auto* waitText = new QLabel(u"lütfen bekleyiniz.\ninternet bağlantınız kontrol ediliyor."_s, m_waitPanel);
    waitText->setObjectName(u"RzLabel2"_s);
    waitText->setAlignment(Qt::AlignCenter);
    waitLayout->addWidget(waitText);
    m_waitPanel->resize(360, 90);
    m_waitPanel->hide();

    // Fills the work area (the screen minus task bars); with no screen the window keeps Qt's
    // default geometry.
    if (QScreen* s = screen())
        setGeometry(s->availableGeometry());
    g_main = this;
}

MainFrm::~MainFrm()
{
    // The reading window is no child of this one: it goes with it.
    if (QWidget* reading = m_children.value(windows::Oku))
        delete reading;
    // Compared first, so destroying some other MainFrm does not clear the pointer to the living
    // one.
    if (g_main == this)
        g_main = nullptr;
}

MainFrm* MainFrm::instance() { return g_main; }

QToolButton* MainFrm::addBarButton(QWidget* parent, const QString& objectName, const QString& caption,
                                   const QString& toolTip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(toolTip);
    b->setAutoRaise(true);
    // NoFocus keeps a click from taking the keyboard focus away from the open child.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* MainFrm::makeTopBar(QWidget* parent)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(u"RzPanel2"_s);
    bar->setStyleSheet(title::barStyleSheet());
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 4);
    // Given the function titleTexts itself rather than its sheet; the label asks for the sheet
    // only when it lays out or paints.
    layout->addWidget(new TitleLabel(titleTexts, bar));
    layout->addSpacing(24);

    QToolButton* home = addBarButton(bar, u"BtnHome"_s, u"ANA SAYFA"_s);
    connect(home, &QToolButton::clicked, this, &MainFrm::BtnHomeClick);
    layout->addWidget(home);

    QToolButton* general = addBarButton(bar, u"RzToolButton1"_s, u"GENEL İŞLEMLER\nMenüsü"_s);
    auto* menu = new QMenu(general);
    menu->setObjectName(u"PopupMenu1"_s);
    menu->addAction(u"Güncelleme"_s, this, &MainFrm::BtnGuncelClick)->setObjectName(u"BtnGuncel"_s);
    menu->addAction(u"Sınav Değerlendirme Formları"_s, this, &MainFrm::SnavDkmanlar1Click)
        ->setObjectName(u"SnavDkmanlar1"_s);
    menu->addAction(u"Bayilerimiz"_s, this, &MainFrm::BAYLERMZ1Click)->setObjectName(u"BAYLERMZ1"_s);
    menu->addAction(u"İletişim"_s, this, &MainFrm::letiim1Click)->setObjectName(u"letiim1"_s);
    menu->addSeparator();
    menu->addAction(u"Program Ayarları"_s, this, &MainFrm::openSettings)->setObjectName(u"Ayarlar"_s);
    general->setMenu(menu);
    // InstantPopup opens the menu on any click of the button, with no separate arrow part.
    general->setPopupMode(QToolButton::InstantPopup);
    layout->addWidget(general);
    layout->addSpacing(16);

    for (int i = 0; i < 4; ++i) {
        // Object names SpeedButton1 to SpeedButton4 with captions 1 to 4; the lambda hands
        // SpeedButtonClick that 1-based number.
        QToolButton* b = addBarButton(bar, u"SpeedButton"_s + QString::number(i + 1), QString::number(i + 1));
        b->setCheckable(true);
        // One of the four may be down, or none: toggled by hand, not by an exclusive group.
        connect(b, &QToolButton::clicked, this, [this, i] { SpeedButtonClick(i + 1); });
        m_numberButtons[i] = b;
        layout->addWidget(b);
    }
    layout->addStretch(1);

    QToolButton* minimise = addBarButton(bar, u"SpeedButton5"_s, u"-"_s, u"FORMU SİMGE DURUMDA KÜÇÜLT"_s);
    connect(minimise, &QToolButton::clicked, this, &QWidget::showMinimized);
    layout->addWidget(minimise);
    QToolButton* close = addBarButton(bar, u"BtnKapat"_s, u"KAPAT"_s, u"Programı kapat"_s);
    connect(close, &QToolButton::clicked, this, &MainFrm::BtnKapatClick);
    layout->addWidget(close);
    return bar;
}

QWidget* MainFrm::makeLeftColumn(QWidget* parent)
{
    auto* column = new QFrame(parent);
    column->setObjectName(u"RzPanel3"_s);
    column->setStyleSheet(u"#RzPanel3 { background: #dbe7f5; } #RzPanel3 QToolButton { font-weight: bold; }"_s);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(6, 10, 6, 10);
    layout->setSpacing(8);
    struct Entry
    {
        const char16_t* name;
        const char16_t* caption;
        const char16_t* tip;
        app::ToolGlyph glyph;
        void (MainFrm::*slot)();
    };
    // One row per left-column button; the member pointer in `slot` is connected directly to the
    // button's clicked signal.
    const Entry entries[] = {
        {u"BtnKitap", u"KİTAPLAR", u"Kitap kataloğu", app::ToolGlyph::Books, &MainFrm::BtnKitapClick},
        {u"BtnSnv", u"SINAV\nOKUMA", u"Kitap sınavı formlarını okuma", app::ToolGlyph::Reading,
         &MainFrm::BtnSnvClick},
        {u"BtnOGR", u"ÖĞRENCİLER", u"Öğrenci kayıtları", app::ToolGlyph::Students, &MainFrm::BtnOGRClick},
        {u"BtnRapor", u"RAPORLAR", u"Raporlar", app::ToolGlyph::Reports, &MainFrm::BtnRaporClick},
        {u"QZWBTN", u"DORVİKA", u"Deneme sınavı programını başlat", app::ToolGlyph::Launch, &MainFrm::QZWBTNClick},
        {u"VRXBTN", u"BREVANA", u"Ders sınavı programını başlat", app::ToolGlyph::Launch, &MainFrm::VRXBTNClick},
    };
    for (const Entry& e : entries) {
        QToolButton* b = addBarButton(column, QString::fromUtf16(e.name), QString::fromUtf16(e.caption),
                                      QString::fromUtf16(e.tip));
        b->setIcon(QIcon(app::toolGlyph(e.glyph)));
        b->setIconSize(QSize(app::ToolGlyphSize, app::ToolGlyphSize));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumSize(104, 72);
        connect(b, &QToolButton::clicked, this, e.slot);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return column;
}

// findChild searches all descendants and returns the first match, so a duplicated object name
// would hide the later button.
QToolButton* MainFrm::button(const QString& objectName) const { return findChild<QToolButton*>(objectName); }

// QHash::insert replaces any factory set earlier under the same name.
void MainFrm::setChildFactory(const QString& name, ChildFactory factory) { m_factories.insert(name, std::move(factory)); }

void MainFrm::setCatalogueUpdate(std::function<void(MainFrm&)> entry) { m_catalogueUpdate = std::move(entry); }

void MainFrm::setSettingsDialog(std::function<void(QWidget*)> open) { m_openSettings = std::move(open); }

void MainFrm::openSettings()
{
    if (!m_openSettings) {
        platform::MessageBox::information(this, NotAvailableYet);
        return;
    }
    platform::guarded(this, [&] { m_openSettings(this); });
}

void MainFrm::setSiblingPaths(std::function<QString()> nationalExam, std::function<QString()> lessonExam)
{
    m_nationalExamPath = std::move(nationalExam);
    m_lessonExamPath = std::move(lessonExam);
}

QWidget* MainFrm::child(const QString& name) const { return m_children.value(name); }

QMdiSubWindow* MainFrm::subWindowOf(QWidget* w) const
{
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->widget() == w)
            return sub;
    return nullptr;
}

QWidget* MainFrm::openChild(const QString& name)
{
    // A child that exists but is not in a sub-window is returned as it is, without being shown.
    if (QWidget* existing = m_children.value(name)) {
        if (QMdiSubWindow* sub = subWindowOf(existing)) {
            m_mdi->setActiveSubWindow(sub);
            sub->showMaximized();
        }
        return existing;
    }
    const ChildFactory factory = m_factories.value(name);
    if (!factory) {
        platform::MessageBox::information(this, NotAvailableYet);
        return nullptr;
    }
    QWidget* w = nullptr;
    // A false result from guarded or a null widget from the factory ends the call with null, and
    // nothing is stored.
    if (!platform::guarded(this, [&] { w = factory(); }) || !w)
        return nullptr;
    // The object name is set here whatever name the factory gave the widget.
    w->setObjectName(name);
    QMdiSubWindow* sub = m_mdi->addSubWindow(w, Qt::FramelessWindowHint);
    // Closing the sub-window deletes it together with the widget it owns, so the QPointer in
    // m_children becomes null and the next call builds a fresh child.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_children.insert(name, w);
    sub->showMaximized();
    return w;
}

QWidget* MainFrm::openReadingWindow()
{
    if (QWidget* existing = m_children.value(windows::Oku)) {
        existing->showNormal();
        existing->raise();
        existing->activateWindow();
        return existing;
    }
    const ChildFactory factory = m_factories.value(windows::Oku);
    if (!factory) {
        platform::MessageBox::information(this, NotAvailableYet);
        return nullptr;
    }
    QWidget* w = nullptr;
    if (!platform::guarded(this, [&] { w = factory(); }) || !w)
        return nullptr;
    w->setObjectName(windows::Oku);
    // Parent removed and made a top-level window, so it is not destroyed with the main window
    // through ownership; the destructor deletes it explicitly instead.
    w->setParent(nullptr, Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    m_children.insert(windows::Oku, w);
    w->show();
    return w;
}

void MainFrm::BtnHomeClick()
{
    // closeAllSubWindows sends each child a close event, and a child that ignores it stays open.
    m_mdi->closeAllSubWindows();
}

void MainFrm::BtnKapatClick()
{
    close();
}

void MainFrm::closeEvent(QCloseEvent* event)
{
    // MDI children are closed first; the reading window is closed only once all of them have gone,
    // and its own refusal is not checked before quitting.
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        // A child refused to close (a download still running): the programme goes on.
        event->ignore();
        return;
    }
    if (QWidget* reading = m_children.value(windows::Oku))
        reading->close();
    event->accept();
    QCoreApplication::quit();
}

void MainFrm::SpeedButtonClick(int number)
{
    // Only the other three buttons are unchecked. The pressed one keeps whatever state its own
    // click toggled it to, so pressing a button that is already down leaves none down, yet the
    // picture still loads. Example: number 3 loads images/3.png.
    for (int i = 0; i < 4; ++i)
        if (i != number - 1)
            m_numberButtons[i]->setChecked(false);
    const QString path = core::programPath(u"images/"_s + QString::number(number) + u".png"_s);
    QPixmap picture;
    if (!picture.load(path)) {
        // The main picture stays as it was, but the buttons' checked states have already changed.
        platform::MessageBox::critical(this, u"Resim dosyası açılamadı: "_s + QDir::toNativeSeparators(path));
        return;
    }
    m_mdi->setMainPicture(picture);
}

bool MainFrm::startSibling(const QString& path)
{
    const QFileInfo info(path);
    // A relative path is resolved by QFileInfo against the current directory, and absoluteFilePath
    // passes the resolved path on.
    if (path.trimmed().isEmpty() || !info.isFile() || !info.isExecutable())
        return false;
    return platform::DocumentOpener::startProgram(info.absoluteFilePath());
}

void MainFrm::QZWBTNClick()
{
    if (m_nationalExamPath)
        startSibling(m_nationalExamPath());
}

void MainFrm::VRXBTNClick()
{
    if (m_lessonExamPath)
        startSibling(m_lessonExamPath());
}

void MainFrm::placeWaitPanel()
{
    const QRect r = m_mdi->viewport()->rect();
    // Centres the panel by its current size in the viewport's present rectangle, so a resize
    // between uses is picked up at the next show.
    m_waitPanel->move(r.center() - QPoint(m_waitPanel->width() / 2, m_waitPanel->height() / 2));
}

void MainFrm::showWaitPanel(bool on)
{
    if (on) {
        // Placed and raised while still hidden, so it first appears in its final position.
        placeWaitPanel();
        m_waitPanel->raise();
    }
    // The first call flushes paints already pending; the second paints the visibility change
    // before the caller goes on with its synchronous work.
    paintNow();
    m_waitPanel->setVisible(on);
    paintNow();
}

void MainFrm::BtnGuncelClick()
{
    if (!m_catalogueUpdate) {
        platform::MessageBox::information(this, NotAvailableYet);
        return;
    }
    platform::guarded(this, [&] { m_catalogueUpdate(*this); });
}

void closeChild(QWidget* child)
{
    // Walks up from the child to the nearest QMdiSubWindow and closes that, so the sub-window's
    // WA_DeleteOnClose applies; a child outside any sub-window, like the reading window, closes
    // its own top-level window.
    for (QWidget* w = child; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->close();
            return;
        }
    }
    child->window()->close();
}

} // namespace telmarin
