// A boundary no exception may cross: the native entry points the Java side
// calls and the host's frame loop. An exception that reaches one is logged
// as an error with where it was caught, counted, and the call returns its
// fallback; the process neither aborts in the JVM nor ends as if all was well.
#pragma once

#include <exception>
#include <utility>

#include "engine/base/Log.h"

namespace eng {

// How many exceptions the guards below have caught since the process began.
int caughtUnexpectedErrors();

namespace detail {
void reportUnexpected(const char* where, const char* what) noexcept;
}

// Runs body() and returns its result, or `fallback` when it throws.
template <class R, class F>
R guarded(const char* where, R fallback, F&& body) noexcept {
    try {
        return std::forward<F>(body)();
    } catch (const std::exception& e) {
        detail::reportUnexpected(where, e.what());
    } catch (...) {
        detail::reportUnexpected(where, nullptr);
    }
    return fallback;
}

// For bodies without a result: true when body() returned normally.
template <class F>
bool guardedCall(const char* where, F&& body) noexcept {
    return guarded(where, false, [&] {
        std::forward<F>(body)();
        return true;
    });
}

}  // namespace eng
