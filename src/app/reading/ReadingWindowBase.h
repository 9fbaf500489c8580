#pragma once

#include "app/settings/ReadingSettings.h"
#include "omr/SheetLayout.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <memory>

class QBoxLayout;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;
class QGridLayout;

namespace db {
class Query;
class Table;
} // namespace db

namespace omr {
class FrameSource;
struct SheetRead;
} // namespace omr

namespace app {

class ImageView;
class Led;
class ManualEntryBase;

/// What the reading windows of the exam programmes share: the picture source, the camera toggle and the live
/// picture, the start button with its reading state, the status lamp, the tuning spinners, the reading cycle
/// once a second and the last read sheet. A programme's window adds its pickers, its result labels and grid,
/// decides whether reading may start and handles every accepted sheet.
class ReadingWindowBase : public QDialog
{
    Q_OBJECT
public:
    enum class ReadingState
    {
        CameraOff,
        CameraOn,
        Reading
    };

    /// `settings` is the settings table (`Ayar`) the thresholds come from; `parameters` and `layout` are the
    /// programme's reading cycle values and sheet.
    ReadingWindowBase(db::Table& settings, const omr::FramePipelineParameters& parameters,
                      const omr::SheetLayout& layout, QWidget* parent = nullptr);
    ~ReadingWindowBase() override;

    /// Replaces the picture source (the source dialog does this; tests pass a folder or memory source).
    /// A running camera is switched off first.
    void setFrameSource(std::unique_ptr<omr::FrameSource> source);
    omr::FrameSource* frameSource() const { return m_source.get(); }

    ReadingState readingState() const { return m_state; }
    /// The last reading cycle's outcome.
    const omr::SheetRead& lastRead() const;

    /// Loads the two reading thresholds (10 and 3 without a settings row) and the preparation steps.
    void FormShow();
    /// Stops reading while reading; otherwise starts it when the programme allows, turning the camera on.
    void BaslaClick();
    /// Camera on, or camera (and reading) off.
    void CamOnClick();
    /// Picture source dialog.
    void RzBitBtn2Click();
    /// One reading cycle; never re-enters, and waits while its error box is open.
    void Timer1Timer();
    /// Live picture.
    void Timer2Timer();

    QTimer& timer1() { return m_timer1; }
    QTimer& timer2() { return m_timer2; }

protected:
    /// Checks the selection and sets the filters reading needs; false leaves the window idle.
    virtual bool prepareReading() = 0;
    /// Handles a sheet the cycle accepted (lamp already on): find the student, score, show. A core::Error or
    /// std::exception is shown in the error box; the sheet picture is then not replaced.
    virtual void sheetAccepted(const omr::SheetRead& read) = 0;
    /// Runs once when the window closes, after the camera went off (lift the filters here).
    virtual void windowClosing() {}
    /// Runs after the buttons were set for a new reading state; a programme with captions of its own
    /// sets them here.
    virtual void readingStateShown(ReadingState) {}

    /// Reading off; the camera stays as it is.
    void stopReading();
    /// Reading and camera off, live picture cleared.
    void cameraOff();
    /// The error box; never two at once.
    void showError(const QString& message);
    bool isErrorOpen() const { return m_errorOpen; }

    /// The programme's cycle values with the window's contrast and the preparation steps of the settings.
    omr::FramePipelineParameters pipelineParameters() const;

    /// The five tuning spinners with their captions, in two columns.
    QGridLayout* tuningLayout();

    struct ActionButton
    {
        QString objectName;
        QString caption;
        std::function<void()> onClick;
    };
    /// Named buttons added to `layout`, each running its handler.
    void addButtons(QBoxLayout* layout, std::initializer_list<ActionButton> buttons);

    /// The results grid: whole rows, read-only, in step with the table's cursor, with these column captions
    /// and pixel widths; a failed move goes to the error box.
    QTableView* makeResultGrid(db::Table& results, const QString& objectName, const QStringList& fields,
                               const QStringList& captions, std::initializer_list<int> widths);

    /// Positions `students` on the student whose number the sheet shows; false when the number is unreadable
    /// (it reads as 0 and is never looked up) or belongs to none of them.
    static bool locateReadStudent(db::Table& students, const omr::SheetRead& read);

    /// Stops reading; when `results` stands on a row, asks whether that student's result goes and deletes
    /// it on Yes.
    void deleteCurrentResult(db::Table& results, const QString& nameField, const QString& surnameField);
    /// Stops reading, asks whether every result of exam `examCode` goes and on Yes runs `statement` with
    /// `params` through `query`, then reads `results` again.
    void deleteAllResults(const QString& examCode, db::Query& query, const QString& statement,
                          const QVariantMap& params, db::Table& results);
    /// Stops reading, clears the last sheet and shows the manual entry window that `create` makes (null:
    /// nothing is shown), empty for a new sheet or filled from the selected result for a change.
    void runManualEntry(bool change, const std::function<std::unique_ptr<ManualEntryBase>()>& create);

    void showEvent(QShowEvent* event) override;
    /// Escape does not close the window: a stray key would end a running reading.
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

    QToolButton* m_basla = nullptr;
    QPushButton* m_camOn = nullptr;
    QPushButton* m_sourceButton = nullptr;
    Led* m_led = nullptr;
    ImageView* m_live = nullptr;
    ImageView* m_sheet = nullptr;
    QSpinBox* m_contrast = nullptr;
    QSpinBox* m_dKaydir = nullptr;
    QSpinBox* m_yKaydir = nullptr;
    QSpinBox* m_minOkuma = nullptr;
    QSpinBox* m_ciftFark = nullptr;

private:
    void setState(ReadingState state);

    db::Table& m_settings;
    omr::FramePipelineParameters m_parameters;
    ReadingSteps m_steps;
    const omr::SheetLayout& m_layout;
    ReadingState m_state = ReadingState::CameraOff;
    std::unique_ptr<omr::FrameSource> m_source;
    std::unique_ptr<omr::SheetRead> m_lastRead;
    bool m_inTick = false;
    bool m_errorOpen = false;
    bool m_closing = false;
    QTimer m_timer1;
    QTimer m_timer2;
};

} // namespace app
