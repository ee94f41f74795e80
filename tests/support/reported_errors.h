#pragma once

#include "toolkit/base/handler_guard.h"

#include <QStringList>

/// Takes the place of the error reporter while it lives, keeping each message reported; the one it
/// replaced comes back when it goes, even when a failed check leaves the test early.
struct ReportedErrors
{
    QStringList messages;

    ReportedErrors() : m_replaced(toolkit::setErrorReporter([this](const QString &m) { messages << m; })) {}
    ~ReportedErrors() { toolkit::setErrorReporter(std::move(m_replaced)); }
    ReportedErrors(const ReportedErrors &) = delete;
    ReportedErrors &operator=(const ReportedErrors &) = delete;

private:
    toolkit::ErrorReporter m_replaced;
};
