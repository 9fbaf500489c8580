#pragma once

namespace telmarin {

class BackgroundTextSheet;
class TitleSheet;

/// Starts reading the main window's texts painted at build time (the background's and the top bar's name) on
/// a thread of its own, so that the first layout and paint find them read; called once the application exists.
void readPaintedTextsAhead();

/// The background's painted texts, read at the first call when readPaintedTextsAhead did not start it. Main
/// thread only, as is titleTexts.
const BackgroundTextSheet& backgroundTexts();
/// The top bar's painted name.
const TitleSheet& titleTexts();

} // namespace telmarin
