#pragma once

// Stands in for the preview: keeps every prepared report a test's report button shows.

#include "report/PageModel.h"
#include "report/ReportPresenter.h"

namespace testsupport {

class RecordingPresenter : public report::ReportPresenter
{
public:
    void present(const report::PreparedReport& prepared, QWidget*) override { shown.append(prepared); }
    void presentWithPageSetup(const report::PreparedReport& prepared, QWidget* parent, const Reprepare& again,
                              const report::Page& setup) override
    {
        reprepare = again;
        lastSetup = setup;
        present(prepared, parent);
    }
    QList<report::PreparedReport> shown;
    Reprepare reprepare; ///< how the last shown report is laid out again for another page setup
    report::Page lastSetup;
};

} // namespace testsupport
