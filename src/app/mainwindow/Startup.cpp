/*
 * Names the application and installs Qt's Turkish base translations when they load from Qt's
 * translation folder; the translator is parented to the application.
 */
#include "app/mainwindow/Startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

void prepareApplication(QApplication& application, const QString& name)
{
    QApplication::setApplicationName(name);
    auto* translator = new QTranslator(&application);
    // On a failed load the translator is deleted, so nothing is left installed.
    if (translator->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace app
