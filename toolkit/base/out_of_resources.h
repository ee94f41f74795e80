#pragma once

#include <stdexcept>

/// Raised when the platform runs out of something a control needs (a timer, say). Like any exception
/// that escapes a handler, it is shown to the user and the program goes on.
class EOutOfResources : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
