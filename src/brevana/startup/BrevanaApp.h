#pragma once

namespace brevana {

/// The main block: builds the application, creates the main window, then the data module (the main window
/// sets the programme folder the data module needs) and the report module, and runs the message loop.
int runBrevana(int argc, char** argv);

} // namespace brevana
