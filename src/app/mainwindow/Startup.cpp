#include "app/mainwindow/Startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

void installTurkishTranslations(QApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace app
