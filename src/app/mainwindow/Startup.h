#pragma once

class QApplication;
class QString;

namespace app {

/// What every programme sets on its application first: its name, without a display name (the
/// platform would add one to every window's caption, and the window manager would cut the
/// captions of small dialogs), and Qt's Turkish texts for the standard buttons (Tamam, Evet,
/// Hayır, İptal) and dialogs.
void prepareApplication(QApplication& application, const QString& name);

} // namespace app
