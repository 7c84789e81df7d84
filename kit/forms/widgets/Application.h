#pragma once
// The application object: every exception escaping an event handler, slot or timer that runs
// below notify() reaches one handler; the silent abort is dropped there.
#include "kit/forms/core/FailureHook.h"
#include <QApplication>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace forms {

class Application : public QApplication {
    Q_OBJECT
public:
    using ExceptionHandler = forms::ExceptionHandler;

    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The handler is process-wide (kit/forms/core), so guarded() works under any QApplication.
    static void setUnhandledExceptionHandler(ExceptionHandler handler);
    static bool hasUnhandledExceptionHandler();

    // Call inside a catch block: drops SilentAbort, hands a std::exception to the handler and
    // reports any other thrown type as an unknown error. Never throws.
    static void handleCurrentException() noexcept;
};

// Wraps a callable so that an exception it throws goes to the unhandled-exception handler
// instead of crossing Qt's event loop; for slots invoked outside notify().
// The wrapper is callable exactly with the arguments fn takes, so Qt's connect() can count the
// arguments a slot wants.
template <class Fn>
auto guarded(Fn fn)
{
    return [fn = std::move(fn)](auto&&... args) mutable -> void
               requires std::invocable<Fn&, decltype(args)...>
    {
        try {
            fn(std::forward<decltype(args)>(args)...);
        } catch (...) {
            Application::handleCurrentException();
        }
    };
}

} // namespace forms
