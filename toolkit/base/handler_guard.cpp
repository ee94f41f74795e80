#include "toolkit/base/handler_guard.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
toolkit::ErrorReporter &currentReporter()
{
    static toolkit::ErrorReporter reporter;
    return reporter;
}
} // namespace

namespace toolkit {
ErrorReporter setErrorReporter(ErrorReporter reporter)
{
    return std::exchange(currentReporter(), std::move(reporter));
}

void reportHandlerError(std::exception_ptr error) noexcept
{
    QString message;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        // In the application object's translation context, where the text has always been.
        message = QCoreApplication::translate("TApplication", "An unknown error occurred.");
    }
    try {
        if (const ErrorReporter &report = currentReporter())
            report(message);
        else
            qWarning("%s", qPrintable(message));
    } catch (...) {
        // Showing the error failed too (no memory left, say): the error output is all there is.
        std::fputs(message.toLocal8Bit().constData(), stderr);
        std::fputc('\n', stderr);
    }
}
} // namespace toolkit
