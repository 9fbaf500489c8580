#pragma once

#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QToolButton;

namespace app {

enum class ToolGlyph;

/// What each exam programme gives the shared main window.
struct MainWindowConfig
{
    QString caption;           // window caption
    QString programDir;        // the programme folder; the executable's folder when empty
    QString localVersionFile;  // bare name of the local version file in the programme folder
    QPixmap banner;
    bool stretchBanner = true;
    /// Reads the institution logo from the settings row; throws core::Error when it is no picture.
    std::function<QImage()> loadLogo;
    /// The update check of start-up, given the installed version.
    std::function<void(QWidget* parent, int installedVersion)> appUpdate;
    /// Openers of the work windows (modal); a button without an opener is disabled.
    std::function<void(QWidget* parent)> openExams, openReading, openStudents, openReports, openSettings;
};

/// `TMain`: the narrow tool bar docked at the right edge of the screen, with the banner, the six
/// tool buttons and the logo. Created first at start-up: its creation sets the programme folder and
/// the process-wide formats, and checks that the programme folder can be written.
class TMain final : public QWidget
{
    Q_OBJECT
public:
    explicit TMain(MainWindowConfig config, QWidget* parent = nullptr);
    ~TMain() override;

    /// The running main window (`Main`), or null.
    static TMain* instance();

    /// False when the start-up check failed and the programme is ending.
    bool isStarting() const { return !m_terminating; }
    int InstalledVersion() const { return m_installedVersion; }

    /// Shows the banner at the top (the programme paints it while the database opens).
    void setBanner(const QPixmap& banner);
    /// Shows the logo (the settings window refreshes it when it closes); a null image clears it.
    void setLogo(const QImage& logo);
    const QLabel* Image2() const { return m_image2; }
    QToolButton* button(int number) const; // RzToolButton1..7

    void AppUpdate();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void dockAtRightEdge();
    QToolButton* addToolButton(int number, const QString& caption, ToolGlyph glyph,
                               const std::function<void(QWidget*)>& opener);
    void openWorkWindow(const std::function<void(QWidget*)>& opener);

    MainWindowConfig m_config;
    QLabel* m_image1 = nullptr;
    QLabel* m_image2 = nullptr;
    QButtonGroup* m_group = nullptr;
    QToolButton* m_buttons[8] = {};
    bool m_terminating = false;
    bool m_shown = false;
    QMargins m_dockedFrame;
    int m_installedVersion = 0;
};

} // namespace app
