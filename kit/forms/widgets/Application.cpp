/*
 * Gathers exceptions from event handling into one process-wide handler. notify() and other catch
 * blocks call handleCurrentException, which sorts by type and passes errors to deliver; with no
 * handler set, the text goes to the critical log.
 */
#include "kit/forms/widgets/Application.h"

#include "kit/forms/core/Errors.h"

#include <QDebug>

namespace forms {

namespace {

Application::ExceptionHandler& handlerSlot()
{
    static Application::ExceptionHandler handler;
    return handler;
}

void deliver(const std::exception& error) noexcept
{
    try {
        if (const auto& handler = handlerSlot())
            handler(error);
        else
            qCritical("Unhandled exception: %s", error.what());
    } catch (...) {
        // A failing handler must not fail in turn.
        qCritical("The unhandled-exception handler failed");
    }
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleCurrentException();
        // The event counts as not handled, and the event loop carries on.
        return false;
    }
}

void Application::setUnhandledExceptionHandler(ExceptionHandler handler)
{
    handlerSlot() = std::move(handler);
}

bool Application::hasUnhandledExceptionHandler()
{
    return static_cast<bool>(handlerSlot());
}

void Application::handleCurrentException() noexcept
{
    try {
        // Rethrowing recovers the type of the exception being handled. Outside a catch block there
        // is none, and the bare throw would terminate the program.
        throw;
    } catch (const SilentAbort&) {
        // cancels an operation without any message and is not logged
    } catch (const std::exception& error) {
        deliver(error);
    } catch (...) {
        deliver(Error(std::string("Unknown exception")));
    }
}

} // namespace forms
