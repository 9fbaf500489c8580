#pragma once

#include "report/Model.h"
#include "report/PageModel.h"

#include <functional>

class QWidget;

namespace report {

/// Shows a prepared report. The preview window implements it; tests put a recorder in its
/// place to see what would have been shown.
class ReportPresenter
{
public:
    virtual ~ReportPresenter() = default;
    virtual void present(const PreparedReport& prepared, QWidget* parent) = 0;

    /// Lays the same report out again for another paper, orientation or margins.
    using Reprepare = std::function<PreparedReport(const Page& setup)>;
    /// Shows a report whose page setup can be changed while it is shown; @p setup is the one it
    /// was laid out with. Presenters that cannot change it show the pages as they are.
    virtual void presentWithPageSetup(const PreparedReport& prepared, QWidget* parent,
                                      const Reprepare& reprepare, const Page& setup)
    {
        (void)reprepare;
        (void)setup;
        present(prepared, parent);
    }
};

} // namespace report
