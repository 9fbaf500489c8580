#pragma once

#include "report/Model.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace report::ui {

/// Edits the selected object (text, expression, format, font, frame, alignment, binding,
/// geometry) or band (height, dataset, condition, page flags). It changes nothing itself:
/// every edit comes out as objectEdited()/bandEdited() with the whole edited copy.
class PropertyEditor final : public QWidget
{
    Q_OBJECT

public:
    explicit PropertyEditor(QWidget* parent = nullptr);

    void showObject(const ReportObject& object);
    void showBand(const Band& band);
    void showNothing();

    // The editors, for tests and keyboard users.
    QPlainTextEdit* textEdit() const { return m_text; }
    QComboBox* formatBox() const { return m_format; }
    QLineEdit* bindingEdit() const { return m_binding; }
    QDoubleSpinBox* fontSizeBox() const { return m_fontSize; }
    QCheckBox* boldBox() const { return m_bold; }
    QCheckBox* frameBox(int side) const { return m_frame[side]; }
    QDoubleSpinBox* geometryBox(int i) const { return m_geometry[i]; }
    QDoubleSpinBox* bandHeightBox() const { return m_bandHeight; }
    QLineEdit* conditionEdit() const { return m_condition; }
    /// Commits the memo text typed so far.
    void applyText();

signals:
    void objectEdited(const ReportObject& object);
    void bandEdited(const Band& band);

private:
    QWidget* buildObjectPage();
    QWidget* buildBandPage();
    void commitObject();
    void commitBand();

    ReportObject m_object;
    Band m_band;
    bool m_loading = false;
    QStackedWidget* m_stack;
    QLabel* m_objectName;
    QDoubleSpinBox* m_geometry[4];
    QPlainTextEdit* m_text;
    QLineEdit* m_binding;
    QComboBox* m_format;
    QCheckBox* m_decimalComma;
    QComboBox* m_fontFamily;
    QDoubleSpinBox* m_fontSize;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QCheckBox* m_frame[4];
    QDoubleSpinBox* m_frameWidth;
    QComboBox* m_hAlign;
    QComboBox* m_vAlign;
    QCheckBox* m_stretch;
    QCheckBox* m_hideZeros;
    QCheckBox* m_wordWrap;
    QLabel* m_bandName;
    QDoubleSpinBox* m_bandHeight;
    QLineEdit* m_dataset;
    QLineEdit* m_condition;
    QCheckBox* m_newPage;
    QCheckBox* m_keepTogether;
    QCheckBox* m_reprint;
};

} // namespace report::ui
