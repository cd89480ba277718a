#pragma once

#include <functional>

#include "support/AppError.h"

namespace pelgro::testing {

// The number of the AppError that call raises, 0 when it raises none; the error itself goes
// to caught when one is given.
inline int errorNumberOf(const std::function<void()>& call, AppError* caught = nullptr)
{
    try {
        call();
    } catch (const AppError& error) {
        if (caught)
            *caught = error;
        return error.number();
    }
    return 0;
}

} // namespace pelgro::testing
