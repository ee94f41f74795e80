#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace toolkit {
/// Shows the text of an error a handler raised.
using ErrorReporter = std::function<void(const QString &message)>;

/// Hands the guard the reporter that shows handlers' errors from now on, and returns the one it held.
/// Until one is handed, and after an empty one, the text goes to standard error. The application
/// object hands in its message box; a test may hand in its own for a while.
ErrorReporter setErrorReporter(ErrorReporter reporter);

/// Shows the error `error` holds as the program shows every error a handler raises: its text goes
/// to the reporter; the program then goes on.
void reportHandlerError(std::exception_ptr error) noexcept;

/// Runs `handler`, code of ours that Qt or the toolkit calls (a window's handler slot, a timer's
/// handler), so that an error it raises ends here and is reported. Qt lets no exception unwind
/// through its signal and event dispatch, so the catch has to stand between our code and Qt's.
template <class Handler> void runHandler(Handler &&handler) noexcept
{
    std::exception_ptr error;
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        error = std::current_exception();
    }
    // Outside the catch block, so the message box's own event loop runs with the error handled.
    if (error)
        reportHandlerError(std::move(error));
}
} // namespace toolkit
