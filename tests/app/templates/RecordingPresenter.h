#pragma once

// Stands in for the preview: keeps every prepared report a test's report button shows.

#include "report/PageModel.h"
#include "report/ReportPresenter.h"

namespace testsupport {

class RecordingPresenter : public report::ReportPresenter
{
public:
    void present(const report::PreparedReport& prepared, QWidget*) override { shown.append(prepared); }
    QList<report::PreparedReport> shown;
};

} // namespace testsupport
