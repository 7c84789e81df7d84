#pragma once
// The process-wide handler of failures nobody else catches: event handlers, slots, data-set
// callbacks. The layers below the windows report through it without knowing the windows.
#include <exception>
#include <functional>

namespace forms {

using ExceptionHandler = std::function<void(const std::exception&)>;

void setUnhandledExceptionHandler(ExceptionHandler handler);
bool hasUnhandledExceptionHandler();

// Call inside a catch block: drops SilentAbort, hands a std::exception to the handler and
// reports any other thrown type as an unknown error. Never throws.
void handleCurrentException() noexcept;

} // namespace forms
