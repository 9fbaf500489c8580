#pragma once

namespace dorvika {

/// The main block: builds the application, creates the main window, then the data module (the
/// main window sets the programme folder the data module needs), and runs the message loop.
int runDorvika(int argc, char** argv);

} // namespace dorvika
