#pragma once

#include "app/reading/ReadingWindowBase.h"
#include "dorvika/scoring_db/ResultScoring.h"

#include <array>

class QComboBox;
class QLabel;
class QTableView;

namespace dorvika::exports {
struct TransferRequest;
enum class SelectionProblem;
} // namespace dorvika::exports

namespace db::ui {
class LookupPicker;
} // namespace db::ui

namespace dorvika {

class TDM;

/// `TSnvOku` (window `SnvOku`): Dorvika reads answer sheets here. The user picks class, exam and optionally
/// branch, switches the camera (or an image folder) on and starts; then one reading cycle runs per second and
/// every recognised sheet of a student of the class is scored into the results of the exam.
class TSnvOku final : public app::ReadingWindowBase
{
    Q_OBJECT
public:
    TSnvOku(TDM& dm, QWidget* parent = nullptr);
    ~TSnvOku() override;

    ReaderVariables& readerVariables() { return m_reader; }
    /// The exam chosen in the exam picker (empty when none).
    const QString& examCode() const { return m_examCode; }

    // Handlers, named after the controls they serve (the camera, start and cycle handlers are shared).
    void SinifComboCloseUp();
    void SinavComboCloseUp();
    void SubeComboCloseUp();
    void RzBitBtn1Click(); ///< reading tips
    void RzBitBtn3Click(); ///< manual correction of the selected result
    void RzBitBtn4Click(); ///< manual entry of a new sheet
    void RzBitBtn5Click(); ///< delete the selected result
    void RzBitBtn6Click(); ///< delete every result of the exam
    void RzBitBtn7Click(); ///< ranking

    /// Shows a scored sheet in the result labels, the student label and the photo.
    void showScored(const HesaplaResult& result);

protected:
    bool prepareReading() override;
    void sheetAccepted(const omr::SheetRead& read) override;
    void windowClosing() override;

private:
    void buildControls();
    /// False (message shown, focus or list opened) when the class, the exam or, with `needBranch`, the branch
    /// is missing.
    bool checkSelection(bool needBranch);
    /// Puts the focus on the class picker or opens the exam or branch list that is missing.
    void pointAtMissing(exports::SelectionProblem problem);
    void openManualEntry(bool change);
    QString classValue() const;
    void lockFilters();
    void applyResultsFilter();
    /// "Transfere Başla" of the export panel.
    void transfer(exports::TransferRequest request);

    TDM& m_dm;
    ReaderVariables m_reader;
    QString m_examCode;
    QString m_branch;
    bool m_branchChosen = false;

    QComboBox* m_class = nullptr;
    db::ui::LookupPicker* m_exam = nullptr;
    db::ui::LookupPicker* m_sube = nullptr;
    QLabel* m_ogr = nullptr;
    QLabel* m_photo = nullptr;
    std::array<QLabel*, kSubjectCount + 1> m_ss{}, m_d{}, m_y{}, m_n{};
    std::array<QLabel*, kSubjectCount> m_keyLabels{}, m_answerLabels{};
    QLabel* m_puan = nullptr;
    QLabel* m_lkt = nullptr;
    QTableView* m_grid = nullptr;
};

/// Creates the reading window on the running data module, shows it modally and frees it.
void openReadingWindow(QWidget* parent);

/// The reading-tips text of the "UYARILAR" button.
QString readingTipsText();

} // namespace dorvika
