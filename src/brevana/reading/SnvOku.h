#pragma once

#include "app/reading/ReadingWindowBase.h"
#include "brevana/results/ResultScoring.h"

#include <functional>

class QLabel;
class QTableView;

namespace db::ui {
class LookupPicker;
} // namespace db::ui

namespace brevana {

class TDM;

/// `TSnvOku` (window `SnvOku`): Brevana reads the lesson-test sheets of one exam of one lesson here. The user
/// picks a lesson, an exam of it and optionally a branch, and starts; one reading cycle runs per second and
/// every sheet of a known student is scored into the results, with the grade picture and sound.
class TSnvOku final : public app::ReadingWindowBase
{
    Q_OBJECT
public:
    /// `editExam` opens the exam editor on the current exam row (the start button uses it when key A is
    /// empty); `programDir` is where the sounds are.
    TSnvOku(TDM& dm, const QString& programDir, std::function<void(QWidget*)> editExam = {},
            QWidget* parent = nullptr);
    ~TSnvOku() override;

    ReaderVariables& readerVariables() { return m_reader; }
    const ExamChoice& examChoice() const { return m_choice; }

    // Handlers, named after the controls they serve (the camera, start and cycle handlers are shared).
    void DersCloseUp();
    void SinavkdCloseUp();
    void SubeComboCloseUp();
    void RzBitBtn3Click(); ///< "Değiştir": correct the selected result by hand
    void RzBitBtn4Click(); ///< "Yeni Kayıt": enter a sheet by hand
    void RzBitBtn5Click(); ///< delete the selected result
    void RzBitBtn6Click(); ///< delete every result of the lesson and exam
    void RzBitBtn7Click(); ///< results to a workbook

    /// Shows a scored sheet: labels, photo, grade picture; plays the sound when one is due.
    void showScored(const HesaplaResult& result);

protected:
    bool prepareReading() override;
    void sheetAccepted(const omr::SheetRead& read) override;
    void windowClosing() override;

private:
    void buildControls();
    /// False (message shown, the missing picker dropped down) when the lesson or the exam is missing.
    bool checkSelection();
    /// The exam row of the choice, current in the exam table; false when it is gone.
    bool locateExam();
    void filterResults(bool withBranch);
    void clearExam();
    void openManualEntry(bool change);
    void showError(const QString& message);

    TDM& m_dm;
    QString m_programDir;
    std::function<void(QWidget*)> m_editExam;
    ReaderVariables m_reader;
    ExamChoice m_choice;
    bool m_branchChosen = false;
    QString m_branch;
    QString m_branchClass;

    db::ui::LookupPicker* m_lesson = nullptr;
    db::ui::LookupPicker* m_exam = nullptr;
    db::ui::LookupPicker* m_sube = nullptr;
    QLabel* m_bandPicture = nullptr;
    QLabel* m_photo = nullptr;
    QLabel* m_LKT = nullptr;
    QLabel* m_LOgrAd = nullptr;
    QLabel* m_LOgrNo = nullptr;
    QLabel* m_LSube = nullptr;
    QLabel* m_LCevap = nullptr;
    QLabel* m_LDcevap = nullptr;
    QLabel* m_LKontrol = nullptr;
    QLabel* m_LSoruS = nullptr;
    QLabel* m_LDogru = nullptr;
    QLabel* m_LYanlis = nullptr;
    QLabel* m_LNet = nullptr;
    QLabel* m_LPuan = nullptr;
    QLabel* m_LYuzde = nullptr;
    QTableView* m_grid = nullptr;
};

/// "Seçilen Sınava Ait Cevap Anahtarı Girilmemiş.! LÜTFEN ÖNCELİKLE CEVAP ANAHTARINI GİRİNİZ.!"
QString missingKeyMessage();

} // namespace brevana
