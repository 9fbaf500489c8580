#pragma once

#include "dorvika/scoring_db/ResultScoring.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db::ui {
class LookupPicker;
}

namespace dorvika {

class TDM;

/// `TSnvOgr`: types in or corrects one sheet. "&Kaydet" puts the student, the booklet and the five answer
/// strings into the reader variables and scores them with Hesapla, exactly as a sheet read by the camera.
class TSnvOgr final : public QDialog
{
    Q_OBJECT
public:
    /// `onScored` receives every successful scoring (the reading window shows it in its labels).
    TSnvOgr(TDM& dm, ReaderVariables& reader, std::function<void(const HesaplaResult&)> onScored,
            QWidget* parent = nullptr);

    /// "Yeni Kayıt": nothing picked, empty answers, booklet "A".
    void prepareNew();
    /// "Değiştir": student, booklet and stored answers of the current result row. False (window not to be
    /// shown) when there is no result row.
    bool prepareChange();

    /// `OgrNoCombo` picked: the name labels follow the current student.
    void OgrNoComboCloseUp();
    /// Checks, fills the reader variables, scores and closes; refused input leaves the window open.
    void BtnKaydetClick();
    void BtnKapatClick();

    bool studentPicked() const { return m_picked; }

private:
    TDM& m_dm;
    ReaderVariables& m_reader;
    std::function<void(const HesaplaResult&)> m_onScored;
    bool m_picked = false;

    db::ui::LookupPicker* m_student = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_surname = nullptr;
    QComboBox* m_booklet = nullptr;
    std::array<QLineEdit*, kSubjectCount> m_answers{};
};

/// The booklet text as the scoring takes it: a lower-case "a" or "b" upper-cased; empty optional when the
/// text is none of "A", "B", "Z", "*" or blank (typed answers would be dropped silently for any other text).
std::optional<QString> acceptedBookletText(const QString& typed);

} // namespace dorvika
