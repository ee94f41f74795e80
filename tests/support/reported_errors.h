#pragma once

#include "toolkit/application.h"

#include <QStringList>

/// Takes the place of the error message box while it lives, keeping each message reported; the box
/// comes back when it goes, even when a failed check leaves the test early.
struct ReportedErrors
{
    QStringList messages;

    ReportedErrors()
    {
        TApplication::instance()->setErrorReporter([this](const QString &m) { messages << m; });
    }
    ~ReportedErrors() { TApplication::instance()->setErrorReporter({}); }
    ReportedErrors(const ReportedErrors &) = delete;
    ReportedErrors &operator=(const ReportedErrors &) = delete;
};
