#include "kit/forms/widgets/Application.h"

#include "kit/forms/core/FailureHook.h"

namespace forms {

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
    forms::setUnhandledExceptionHandler(std::move(handler));
}

bool Application::hasUnhandledExceptionHandler()
{
    return forms::hasUnhandledExceptionHandler();
}

void Application::handleCurrentException() noexcept
{
    forms::handleCurrentException();
}

} // namespace forms
