#pragma once

#include "omr/SheetReader.h"
#include "telmarin/scoring/BookScoring.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QSpinBox;
class QTableView;
class QToolButton;

namespace omr {
class FrameSource;
}

namespace db::ui {
class FieldBinder;
class LookupPicker;
class TableModel;
} // namespace db::ui

namespace app {
class ImageView;
class Led;
} // namespace app

namespace telmarin {

class TDm;
using app::ImageView;
using app::Led;

/// `TOkuFrm`: Telmarin's book-test reading window, a top-level window of its own beside the main
/// window. The teacher picks class, book and optionally branch, switches the camera (or an image
/// folder) on and starts; one reading cycle runs per second and every recognised sheet of a pupil
/// is scored against the chosen book into `KitapSonuc`.
class OkuFrm final : public QWidget
{
    Q_OBJECT
public:
    enum class ReadingState
    {
        CameraOff,
        CameraOn,
        Reading
    };

    explicit OkuFrm(TDm& dm, QWidget* parent = nullptr);
    ~OkuFrm() override;

    /// Replaces the picture source (the source dialog does this; tests pass a folder or memory source).
    void setFrameSource(std::unique_ptr<omr::FrameSource> source);
    omr::FrameSource* frameSource() const { return m_source.get(); }
    /// The sound of a scored sheet (default: the platform's sound service).
    void setSoundPlayer(std::function<void(const QString&)> play) { m_services.playSound = std::move(play); }
    void setToday(const QDate& today) { m_services.today = today; }

    ReadingState readingState() const { return m_state; }
    const ReaderVariables& readerVariables() const { return m_reader; }
    const BookCopy& book() const { return m_book; }
    const omr::SheetRead& lastRead() const { return *m_lastRead; }
    /// The class value of the class picker: "1".."12", "0" for every class.
    QString classValue() const;

    void SinifComboCloseUp();
    void UrunAdCloseUp();
    void SubeComboCloseUp();
    void BaslaClick();
    void CamOnClick();
    void CamayarClick();
    void RzBitBtn6Click();     ///< the reading settings panel
    void RzBitBtn7Click();     ///< "KAPAT" of the panel: stores the thresholds
    void RzToolButton1Click(); ///< deletes the selected pupil's result
    void RzToolButton2Click(); ///< deletes every result of the class for the book
    /// One reading cycle; never re-enters, and waits while its error box is open.
    void Timer1Timer();
    /// Live picture.
    void Timer2Timer();

    QTimer& timer1() { return m_timer1; }
    QTimer& timer2() { return m_timer2; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setState(ReadingState state);
    void stopReading();
    void cameraOff();
    void takeBook();
    void refreshBranches(const QString& sql, const QString& value);
    void applyResultsFilter();
    void showCount();
    void showScored(const BookResult& result);
    void showError(const QString& message);
    bool checkClassAndBook();
    void storeSettings();

    TDm& m_dm;
    ReaderVariables m_reader;
    BookCopy m_book;
    ScoringServices m_services;
    ReadingState m_state = ReadingState::CameraOff;
    std::unique_ptr<omr::FrameSource> m_source;
    std::unique_ptr<omr::SheetRead> m_lastRead;
    QString m_branch;
    bool m_inTick = false;
    bool m_errorOpen = false;
    QTimer m_timer1;
    QTimer m_timer2;

    QComboBox* m_class = nullptr;
    db::ui::LookupPicker* m_sube = nullptr;
    db::ui::LookupPicker* m_urunAd = nullptr;
    QToolButton* m_basla = nullptr;
    QToolButton* m_camOn = nullptr;
    Led* m_led = nullptr;
    ImageView* m_live = nullptr;
    ImageView* m_sheet = nullptr;
    QLabel* m_photo = nullptr;
    QLabel* m_band = nullptr;
    QTableView* m_grid = nullptr;
    QFrame* m_settings = nullptr;
    db::ui::FieldBinder* m_settingsBinder = nullptr;
    QSpinBox* m_dKaydir = nullptr;
    QSpinBox* m_yKaydir = nullptr;
    QSpinBox* m_contrast = nullptr;
};

} // namespace telmarin
