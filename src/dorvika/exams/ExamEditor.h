#pragma once

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace db::ui {
class FieldBinder;
}

namespace dorvika {

class TDM;

/// `TSnvAlt` (title "SnvAlt"): edits the exam row of `TQzwSnv` that the list has put into insert
/// or edit state. It ends posted ("&Kaydet") or cancelled (any other close).
class ExamEditor final : public QDialog
{
    Q_OBJECT
public:
    ExamEditor(TDM& dm, QWidget* parent = nullptr);
    ~ExamEditor() override;

    /// The editor mode `Durum`: "Yeni" or "Değiştir".
    void setMode(const QString& mode);
    QString mode() const;

    /// "&Kaydet": the code must be given and used by no other exam; then the row is posted.
    void save();
    /// A class picked in `SnfCombo`: stores it and takes the class's preset constants.
    void classPicked(int index);
    /// Recomputes the maximum-score text from the typed boxes.
    void updateMaxScore();
    /// The maximum-score text with its "\r" line breaks ("Max Puan:" until first computed).
    const QString& maxScoreText() const { return m_maxText; }

    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addBox(const QString& objectName, const QString& field);
    /// Number and date boxes are written when the row is saved or a preset is taken, so a
    /// half-typed "2," or date is never parsed keystroke by keystroke.
    QLineEdit* addNumberBox(const QString& objectName, const QString& field);
    void showNumbers();
    void writeNumbers();
    void showClass();

    struct NumberBox
    {
        QLineEdit* box;
        QString field;
    };
    std::vector<NumberBox> m_numberBoxes;

    TDM& m_dm;
    db::ui::FieldBinder* m_binder = nullptr;
    QLineEdit* m_code = nullptr;
    QComboBox* m_class = nullptr;
    QLineEdit* m_keysA[5] = {};
    QLineEdit* m_numbers[6] = {}; // Taban, TK, MK, FK, SK, ingK
    QLabel* m_maxLabel = nullptr;
    QLabel* m_mode = nullptr;
    QString m_maxText;
};

} // namespace dorvika
