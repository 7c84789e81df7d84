// The program body: application object, title, application module, start, main window.
#include "app/uKvConsts.h"
#include "app/uKvModuleApp.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "kit/forms/widgets/MessageBox.h"
#include "data/uKvModuleLots.h"
#include "data/uKvDataSet.h"
#include "data/uKvPtSet.h"
#include "kit/forms/core/SignalNotifier.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/widgets/Action.h"
#include "ui/uKvGISView.h"
#include "ui/uKvPointClipboard.h"
#include <QDir>
#include <QTimer>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    forms::Application application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf8(KvApplicationTitle));
    // The forms were laid out for Tahoma at 8 pt; every window starts from it.
    forms::installApplicationFont(QStringLiteral("Tahoma"), 8);
    RegisterKvCursors();

    TKvAppModule appModule;
    KvAppModule = &appModule;
    forms::Application::setUnhandledExceptionHandler(
        [&appModule](const std::exception& error) { appModule.AppEventsException(error); });

    const QString folder = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    if (!appModule.Start(folder))
        return 1;
    // Termination signals close the main window without questions. Installed after both
    // attaches, so that they replace the handlers the database engine installs there.
    TKvGISView* running = nullptr;
    bool signalled = false;
    const forms::SignalNotifier terminationSignals({SIGTERM, SIGINT, SIGHUP}, [&running, &signalled](int) {
        signalled = true;
        if (running)
            running->CloseWithoutQuestions();
    });
    TKvGISView view;
    KvGISView = &view;
    try {
        appModule.AfterMainForm(true);
    } catch (const std::exception& error) {
        // A failed binding (loading the blocks or the lots) ends the program unlogged.
        forms::MessageBox::show(forms::errorText(error), QStringLiteral("Ошибка!"),
                                forms::MessageBox::Icon::Error);
        return 1;
    }
    view.show();
    running = &view;
    if (signalled) // while the lots were loading
        QTimer::singleShot(0, &view, [&view] { view.CloseWithoutQuestions(); });
    // Test hook of the end-to-end signal test: a new lot with these points ("x;y" lines, as
    // the paste command takes them), announced on the standard error once entered.
    if (const QByteArray points = qgetenv("KV_TEST_NEW_LOT_POINTS"); !points.isEmpty()) {
        QTimer::singleShot(0, &view, [&view, points] {
            view.acNewLot->trigger();
            if (view.PointInput())
                KvPastePointsText(*view.PointSet, QString::fromUtf8(points));
            std::fprintf(stderr, "Kvadrum: point input %s, %d points\n", view.PointInput() ? "open" : "closed",
                         view.PointSetController->GetRecordCount());
        });
    }
    // Closing the main window ends the message loop.
    const int result = application.exec();
    KvLotsModule->SetLotCardHook(nullptr); // the card's map view goes with the window
    return result;
}
