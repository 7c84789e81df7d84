// The program body: application object, title, application module, start, main window.
#include "app/uKvConsts.h"
#include "app/uKvModuleApp.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include <QDir>

int main(int argc, char** argv)
{
    forms::Application application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf8(KvApplicationTitle));
    forms::installFontSubstitutions();
    RegisterKvCursors();

    TKvAppModule appModule;
    KvAppModule = &appModule;
    forms::Application::setUnhandledExceptionHandler(
        [&appModule](const std::exception& error) { appModule.AppEventsException(error); });

    const QString folder = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    if (!appModule.Start(folder))
        return 1;
    // The main window is made here, bound by AfterMainForm(true), and the message loop runs
    // until it closes.
    return 0;
}
