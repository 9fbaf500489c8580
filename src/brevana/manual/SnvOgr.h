#pragma once

#include "app/manual/ManualEntryBase.h"
#include "brevana/results/ResultScoring.h"

#include <functional>

class QLineEdit;

namespace brevana {

class TDM;

/// `TSnvOgr`: types in or corrects one lesson-test sheet. "&Kaydet" puts the student, the booklet and the
/// answers into the reader variables and scores them with Hesapla, exactly as a sheet read by the camera.
class TSnvOgr final : public app::ManualEntryBase
{
    Q_OBJECT
public:
    /// `onScored` receives every successful scoring (the reading window shows it). The exam table must stand
    /// on the exam of `choice`.
    TSnvOgr(TDM& dm, ReaderVariables& reader, const ExamChoice& choice,
            std::function<void(const HesaplaResult&)> onScored, QWidget* parent = nullptr);

    /// "Yeni Kayıt": nothing picked, booklet "A" with its key shown, empty answers.
    void prepareNew() override;
    /// "Değiştir": student, booklet, stored answers and that booklet's key of the current result row. False
    /// (window not to be shown) when there is no result row.
    bool prepareChange() override;

    /// Booklet chosen from the list: its key is shown for comparison.
    void KTComboCloseUp();

protected:
    bool save(const QString& number, const QString& booklet) override;

private:
    QString keyOf(const QString& letter) const;

    TDM& m_dm;
    ReaderVariables& m_reader;
    ExamChoice m_choice;
    std::function<void(const HesaplaResult&)> m_onScored;
    QLineEdit* m_key = nullptr;
    QLineEdit* m_answers = nullptr;
};

} // namespace brevana
