#pragma once

#include "app/mainwindow/ExamProgramme.h"
#include "brevana/TDM.h"
#include "brevana/reports/BrevanaReports.h"

#include <QString>

#include <memory>

namespace brevana {

/// Everything the running programme holds: the main window, the data module and the report module.
using BrevanaProgramme = app::ExamProgramme<TDM, reports::TRM>;

/// Builds the programme in an application that exists and shows its main window; the message loop is the
/// caller's. `programDir` is the executable's folder unless given. Null when another copy already runs on the
/// same Data folder (it was brought to the front).
std::unique_ptr<BrevanaProgramme> startBrevana(const QString& programDir = {});

/// The main block: the application, startBrevana, the message loop.
int runBrevana(int argc, char** argv);

} // namespace brevana
