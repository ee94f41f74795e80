#include "handler_guard.h"

#include "application.h"

#include <cstdio>

namespace toolkit {
void reportHandlerError(std::exception_ptr error) noexcept
{
    QString message;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = TApplication::tr("An unknown error occurred.");
    }
    try {
        if (TApplication *app = TApplication::instance())
            app->reportError(message);
        else
            qWarning("%s", qPrintable(message));
    } catch (...) {
        // Showing the error failed too (no memory left, say): the error output is all there is.
        std::fputs(message.toLocal8Bit().constData(), stderr);
        std::fputc('\n', stderr);
    }
}
} // namespace toolkit
