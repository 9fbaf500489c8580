#pragma once

#include "app/reading/ReadingWindowBase.h"
#include "telmarin/scoring/BookScoring.h"

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QTableView;

namespace db::ui {
class FieldBinder;
class LookupPicker;
} // namespace db::ui

namespace telmarin {

class TDm;

/// `TOkuFrm`: Telmarin's book-test reading window, a top-level window of its own beside the main
/// window. The teacher picks class, book and optionally branch, switches the camera (or an image
/// folder) on and starts; one reading cycle runs per second and every recognised sheet of a pupil
/// is scored against the chosen book into `KitapSonuc`. Camera, start button, lamp, pictures and the
/// cycle are the shared reading half; the pickers, the settings panel and the scoring are Telmarin's.
class OkuFrm final : public app::ReadingWindowBase
{
    Q_OBJECT
public:
    explicit OkuFrm(TDm& dm, QWidget* parent = nullptr);
    ~OkuFrm() override;

    /// The sound of a scored sheet (default: the platform's sound service).
    void setSoundPlayer(std::function<void(const QString&)> play) { m_services.playSound = std::move(play); }
    void setToday(const QDate& today) { m_services.today = today; }

    const ReaderVariables& readerVariables() const { return m_reader; }
    const BookCopy& book() const { return m_book; }
    /// The class value of the class picker: "1".."12", "0" for every class.
    QString classValue() const;

    void SinifComboCloseUp();
    void UrunAdCloseUp();
    void SubeComboCloseUp();
    void CamayarClick() { RzBitBtn2Click(); } ///< the picture source dialog
    void RzBitBtn6Click();     ///< the reading settings panel
    void RzBitBtn7Click();     ///< "KAPAT" of the panel: stores the thresholds
    void RzToolButton1Click(); ///< deletes the selected pupil's result
    void RzToolButton2Click(); ///< deletes every result of the class for the book

protected:
    bool prepareReading() override;
    void sheetAccepted(const omr::SheetRead& read) override;
    void windowClosing() override;
    void readingStateShown(ReadingState state) override;

private:
    void buildControls();
    void takeBook();
    void refreshBranches(const QString& sql, const QString& value);
    void applyResultsFilter();
    void showCount();
    void showScored(const BookResult& result);
    bool checkClassAndBook();
    void storeSettings();
    void setLabel(const QString& name, const QString& text);

    TDm& m_dm;
    ReaderVariables m_reader;
    BookCopy m_book;
    ScoringServices m_services;
    QString m_branch;

    QComboBox* m_class = nullptr;
    db::ui::LookupPicker* m_sube = nullptr;
    db::ui::LookupPicker* m_urunAd = nullptr;
    QLabel* m_photo = nullptr;
    QLabel* m_band = nullptr;
    QTableView* m_grid = nullptr;
    QFrame* m_settingsPanel = nullptr;
    db::ui::FieldBinder* m_settingsBinder = nullptr;
};

} // namespace telmarin
