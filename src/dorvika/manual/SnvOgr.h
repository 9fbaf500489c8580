#pragma once

#include "app/manual/ManualEntryBase.h"
#include "dorvika/scoring_db/ResultScoring.h"

#include <array>
#include <functional>
#include <optional>

class QLineEdit;

namespace dorvika {

class TDM;

/// `TSnvOgr`: types in or corrects one sheet. "&Kaydet" puts the student, the booklet and the five answer
/// strings into the reader variables and scores them with Hesapla, exactly as a sheet read by the camera.
class TSnvOgr final : public app::ManualEntryBase
{
    Q_OBJECT
public:
    /// `onScored` receives every successful scoring (the reading window shows it in its labels).
    TSnvOgr(TDM& dm, ReaderVariables& reader, std::function<void(const HesaplaResult&)> onScored,
            QWidget* parent = nullptr);

    /// "Yeni Kayıt": nothing picked, empty answers, booklet "A".
    void prepareNew() override;
    /// "Değiştir": student, booklet and stored answers of the current result row. False (window not to be
    /// shown) when there is no result row.
    bool prepareChange() override;

protected:
    /// Checks the booklet, fills the reader variables and scores; refused input leaves the window open.
    bool save(const QString& number, const QString& booklet) override;
    void cancelPending() override;

private:
    TDM& m_dm;
    ReaderVariables& m_reader;
    std::function<void(const HesaplaResult&)> m_onScored;
    std::array<QLineEdit*, kSubjectCount> m_answers{};
};

/// The booklet text as the scoring takes it: a lower-case "a" or "b" upper-cased; empty optional when the
/// text is none of "A", "B", "Z", "*" or blank (typed answers would be dropped silently for any other text).
std::optional<QString> acceptedBookletText(const QString& typed);

} // namespace dorvika
