#pragma once

class QApplication;

namespace app {

/// Loads Qt's Turkish texts for the standard buttons (Tamam, Evet, Hayır, İptal).
void installTurkishTranslations(QApplication& application);

} // namespace app
