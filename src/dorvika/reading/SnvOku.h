#pragma once

#include "dorvika/scoring_db/ResultScoring.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;
class QTableView;
class QToolButton;
class QPushButton;

namespace omr {
class FrameSource;
struct SheetRead;
} // namespace omr

namespace dorvika::exports {
struct TransferRequest;
enum class SelectionProblem;
} // namespace dorvika::exports

namespace db::ui {
class LookupPicker;
class TableModel;
} // namespace db::ui

namespace dorvika {

class ImageView;
class Led;
class TDM;

/// `TSnvOku` (window `SnvOku`): Dorvika reads answer sheets here. The user picks class, exam and optionally
/// branch, switches the camera (or an image folder) on and starts; then one reading cycle runs per second and
/// every recognised sheet of a student of the class is scored into the results of the exam.
class TSnvOku final : public QDialog
{
    Q_OBJECT
public:
    enum class ReadingState
    {
        CameraOff,
        CameraOn,
        Reading
    };

    TSnvOku(TDM& dm, QWidget* parent = nullptr);
    ~TSnvOku() override;

    /// Replaces the picture source (the source dialog does this; tests pass a folder or memory source).
    /// A running camera is switched off first.
    void setFrameSource(std::unique_ptr<omr::FrameSource> source);
    omr::FrameSource* frameSource() const { return m_source.get(); }

    ReaderVariables& readerVariables() { return m_reader; }
    ReadingState readingState() const { return m_state; }
    /// The last reading cycle's outcome.
    const omr::SheetRead& lastRead() const;
    /// The exam chosen in the exam picker (empty when none).
    const QString& examCode() const { return m_examCode; }

    // Handlers, named after the controls they serve.
    void FormShow();
    void SinifComboCloseUp();
    void SinavComboCloseUp();
    void SubeComboCloseUp();
    void BaslaClick();
    void CamOnClick();
    void RzBitBtn1Click(); ///< reading tips
    void RzBitBtn2Click(); ///< picture source
    void RzBitBtn3Click(); ///< manual correction of the selected result
    void RzBitBtn4Click(); ///< manual entry of a new sheet
    void RzBitBtn5Click(); ///< delete the selected result
    void RzBitBtn6Click(); ///< delete every result of the exam
    void RzBitBtn7Click(); ///< ranking
    /// One reading cycle; never re-enters, and waits while its error box is open.
    void Timer1Timer();
    /// Live picture.
    void Timer2Timer();

    /// Shows a scored sheet in the result labels, the student label and the photo.
    void showScored(const HesaplaResult& result);

    QTimer& timer1() { return m_timer1; }
    QTimer& timer2() { return m_timer2; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void setState(ReadingState state);
    /// Reading off; the camera stays as it is.
    void stopReading();
    /// Reading and camera off, live picture cleared.
    void cameraOff();
    /// False (message shown, focus or list opened) when the class, the exam or, with `needBranch`, the branch
    /// is missing.
    bool checkSelection(bool needBranch);
    /// Puts the focus on the class picker or opens the exam or branch list that is missing.
    void pointAtMissing(exports::SelectionProblem problem);
    void openManualEntry(bool change);
    QString classValue() const;
    void lockFilters();
    void applyResultsFilter();
    void showError(const QString& message);
    /// "Transfere Başla" of the export panel.
    void transfer(exports::TransferRequest request);

    TDM& m_dm;
    ReaderVariables m_reader;
    ReadingState m_state = ReadingState::CameraOff;
    std::unique_ptr<omr::FrameSource> m_source;
    std::unique_ptr<omr::SheetRead> m_lastRead;
    QString m_examCode;
    QString m_branch;
    bool m_branchChosen = false;
    bool m_inTick = false;
    bool m_errorOpen = false;
    bool m_closing = false;

    QTimer m_timer1;
    QTimer m_timer2;

    QComboBox* m_class = nullptr;
    db::ui::LookupPicker* m_exam = nullptr;
    db::ui::LookupPicker* m_sube = nullptr;
    QToolButton* m_basla = nullptr;
    QPushButton* m_camOn = nullptr;
    Led* m_led = nullptr;
    QLabel* m_ogr = nullptr;
    QLabel* m_photo = nullptr;
    ImageView* m_live = nullptr;
    ImageView* m_sheet = nullptr;
    std::array<QLabel*, kSubjectCount + 1> m_ss{}, m_d{}, m_y{}, m_n{};
    std::array<QLabel*, kSubjectCount> m_keyLabels{}, m_answerLabels{};
    QLabel* m_puan = nullptr;
    QLabel* m_lkt = nullptr;
    QTableView* m_grid = nullptr;
    db::ui::TableModel* m_model = nullptr;
    QSpinBox* m_contrast = nullptr;
    QSpinBox* m_dKaydir = nullptr;
    QSpinBox* m_yKaydir = nullptr;
    QSpinBox* m_minOkuma = nullptr;
    QSpinBox* m_ciftFark = nullptr;
};

/// Creates the reading window on the running data module, shows it modally and frees it.
void openReadingWindow(QWidget* parent);

/// The reading-tips text of the "UYARILAR" button.
QString readingTipsText();

} // namespace dorvika
