#pragma once

#include "report/PageModel.h"

class QWidget;

namespace report {

/// Shows a prepared report. The preview window implements it; tests put a recorder in its
/// place to see what would have been shown.
class ReportPresenter
{
public:
    virtual ~ReportPresenter() = default;
    virtual void present(const PreparedReport& prepared, QWidget* parent) = 0;
};

} // namespace report
