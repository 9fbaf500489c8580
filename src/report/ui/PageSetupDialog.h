#pragma once

#include "report/Model.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace report::ui {

/// Paper, orientation and margins of a page; returns the edited copy, changes nothing itself.
class PageSetupDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit PageSetupDialog(const Page& page, QWidget* parent = nullptr);
    Page result() const;

private:
    Page m_page;
    QComboBox* m_paper;
    QComboBox* m_orientation;
    QDoubleSpinBox* m_margins[4];
};

} // namespace report::ui
