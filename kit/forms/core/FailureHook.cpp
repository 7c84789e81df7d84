#include "kit/forms/core/FailureHook.h"

#include "kit/forms/core/Errors.h"

#include <QtGlobal>

namespace forms {

namespace {

ExceptionHandler& handlerSlot()
{
    static ExceptionHandler handler;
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

void setUnhandledExceptionHandler(ExceptionHandler handler)
{
    handlerSlot() = std::move(handler);
}

bool hasUnhandledExceptionHandler()
{
    return static_cast<bool>(handlerSlot());
}

void handleCurrentException() noexcept
{
    try {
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
