#pragma once

namespace telmarin {

/// The main block: the application, the main window (it sets the programme folder), the data
/// module, the report module; the start-up update checks once the window is up; the message loop.
int runTelmarin(int argc, char** argv);

} // namespace telmarin
