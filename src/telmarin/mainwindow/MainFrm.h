#pragma once

#include "telmarin/mainwindow/BackgroundArea.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QFrame;
class QLabel;
class QMdiSubWindow;
class QToolButton;

namespace telmarin {

/// Names of the main window's child windows, looked up before one is created.
namespace windows {
inline const QString Kitap = QStringLiteral("KitapFrm");
inline const QString Raporlar = QStringLiteral("RaporlarFrm");
inline const QString Ogr = QStringLiteral("OgrFrm");
inline const QString Guncelle = QStringLiteral("GuncelleFrm");
inline const QString OpForm = QStringLiteral("OpFormFrm");
inline const QString Bayi = QStringLiteral("BayiFrm");
inline const QString Iletisim = QStringLiteral("iletisim");
inline const QString Oku = QStringLiteral("OkuFrm");
} // namespace windows

/// `TMainFrm`: Telmarin's borderless frame over the screen's work area. The top bar holds close,
/// "ANA SAYFA", minimise, the "GENEL İŞLEMLER" menu and the four picture buttons; the left column
/// opens the book catalogue, the reading window, the students and the reports and starts the two
/// exam programmes. Every child but the reading window is an MDI child shown maximised, at most
/// one of each; the reading window is a top-level window of its own.
class MainFrm final : public QMainWindow
{
    Q_OBJECT
public:
    /// Creates a child window (its object name set); called only when none of that name exists.
    using ChildFactory = std::function<QWidget*()>;

    explicit MainFrm(QWidget* parent = nullptr);
    ~MainFrm() override;

    static MainFrm* instance();

    /// The child window created under `name` ("KitapFrm", ...). Without one the button says that
    /// the part is not available yet.
    void setChildFactory(const QString& name, ChildFactory factory);
    /// The catalogue download's entry ("Güncelleme"); it opens its window through openChild.
    void setCatalogueUpdate(std::function<void(MainFrm&)> entry);
    /// The settings dialog (institution, thresholds, sound, the sibling programmes' paths).
    void setSettingsDialog(std::function<void(QWidget*)> open);
    void openSettings();
    /// The sibling executables' paths, read from the settings row at each press.
    void setSiblingPaths(std::function<QString()> nationalExam, std::function<QString()> lessonExam);

    /// Shows the existing child of that name maximised, or creates, stores and shows it.
    /// Returns the window (null when no factory is set).
    QWidget* openChild(const QString& name);
    /// The living child of that name, or null.
    QWidget* child(const QString& name) const;
    /// The reading window: restored when it exists, otherwise created and shown (not maximised).
    QWidget* openReadingWindow();
    QWidget* readingWindow() const { return m_children.value(windows::Oku); }

    BackgroundArea* mdiArea() const { return m_mdi; }
    QToolButton* button(const QString& objectName) const;
    QFrame* waitPanel() const { return m_waitPanel; }

    void BtnKitapClick() { openChild(windows::Kitap); }
    void BtnSnvClick() { openReadingWindow(); }
    void BtnOGRClick() { openChild(windows::Ogr); }
    void BtnRaporClick() { openChild(windows::Raporlar); }
    void BtnGuncelClick();
    void SnavDkmanlar1Click() { openChild(windows::OpForm); }
    void BAYLERMZ1Click() { openChild(windows::Bayi); }
    void letiim1Click() { openChild(windows::Iletisim); }
    /// "ANA SAYFA": closes every MDI child through its own close handler; the reading window stays.
    void BtnHomeClick();
    /// Closes the children and the reading window, then ends the programme.
    void BtnKapatClick();
    /// Shows images/<number>.png as the main picture; a missing file gives a message and keeps it.
    void SpeedButtonClick(int number);
    void QZWBTNClick();
    void VRXBTNClick();

    /// The waiting panel around the catalogue connection; painted at once.
    void showWaitPanel(bool on);

    /// Starts an executable with its own folder as working directory, no arguments, no shell.
    /// Nothing happens (false) when the path names no executable file.
    static bool startSibling(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeTopBar(QWidget* parent);
    QWidget* makeLeftColumn(QWidget* parent);
    QToolButton* addBarButton(QWidget* parent, const QString& objectName, const QString& caption,
                              const QString& toolTip = {});
    void placeWaitPanel();
    QMdiSubWindow* subWindowOf(QWidget* w) const;

    BackgroundArea* m_mdi = nullptr;
    QFrame* m_waitPanel = nullptr;
    QToolButton* m_numberButtons[4] = {};
    QHash<QString, ChildFactory> m_factories;
    QHash<QString, QPointer<QWidget>> m_children;
    std::function<void(MainFrm&)> m_catalogueUpdate;
    std::function<void(QWidget*)> m_openSettings;
    std::function<QString()> m_nationalExamPath;
    std::function<QString()> m_lessonExamPath;
};

/// Closes the MDI sub-window around a child, or the child itself when it is a window of its own;
/// the close picture of every child calls it.
void closeChild(QWidget* child);

} // namespace telmarin
