/*
 * Formats a message into a local buffer and hands it to the installed sink, or to standard error
 * when there is none. One mutex is held while the sink is called or replaced, so a sink must not
 * log or call setLogSink() itself.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void emit(LogLevel level, const char* format, va_list args) {
    char buffer[4096];
    // A longer message is cut to 4095 characters.
    vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(level, buffer);
        return;
    }
    // In the order of LogLevel, whose value is the index.
    static const char* names[] = {"D", "I", "W", "E"};
    std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], buffer);
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Debug, format, args);
    va_end(args);
}

void logLevel(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(level, format, args);
    va_end(args);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

}  // namespace eng
