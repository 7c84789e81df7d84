// The program body: application object, title, application module, start, main window.
#include "app/uKvConsts.h"
#include "app/uKvModuleApp.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "kit/forms/widgets/MessageBox.h"
#include "data/uKvModuleLots.h"
#include "ui/uKvGISView.h"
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
    TKvGISView view;
    KvGISView = &view;
    try {
        appModule.AfterMainForm(true);
    } catch (const std::exception& error) {
        // A failed binding (loading the blocks or the lots) ends the program unlogged.
        forms::MessageBox::show(QString::fromUtf8(error.what()), QStringLiteral("Ошибка!"),
                                forms::MessageBox::Icon::Error);
        return 1;
    }
    view.show();
    // Closing the main window ends the message loop.
    const int result = application.exec();
    KvLotsModule->SetLotCardHook(nullptr); // the card's map view goes with the window
    return result;
}
