#include "engine/base/Guard.h"

#include <atomic>

namespace eng {
namespace {
std::atomic<int> caught{0};
}

int caughtUnexpectedErrors() { return caught.load(); }

void detail::reportUnexpected(const char* where, const char* what) noexcept {
    caught.fetch_add(1);
    try {
        logLevel(LogLevel::Error, "%s: unexpected error: %s", where, what ? what : "an exception of unknown type");
    } catch (...) {
        // Not even the log line could be made (out of memory): the count stays.
    }
}

}  // namespace eng
