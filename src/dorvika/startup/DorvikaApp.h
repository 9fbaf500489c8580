#pragma once

#include "app/mainwindow/ExamProgramme.h"
#include "dorvika/TDM.h"
#include "dorvika/reports/DorvikaReports.h"

#include <QString>

#include <memory>

namespace dorvika {

/// Everything the running programme holds: the main window, the data module and the report module.
using DorvikaProgramme = app::ExamProgramme<TDM, reports::TRM>;

/// Builds the programme in an application that exists and shows its main window; the message loop is the
/// caller's. `programDir` is the executable's folder unless given. Null when another copy already runs on the
/// same Data folder (it was brought to the front).
std::unique_ptr<DorvikaProgramme> startDorvika(const QString& programDir = {});

/// The main block: the application, startDorvika, the message loop.
int runDorvika(int argc, char** argv);

} // namespace dorvika
