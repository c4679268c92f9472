/*
 * Holds the desktop settings and answers reward video requests in place of a real player. A
 * request becomes the single pending one; a timer or desktopAnswerVideo then reports it as
 * successful through SmsHelper, while a cancel drops it without a report. The option parsers fill
 * a settings object given by the caller and explain a refusal in reason.
 */
#include "bridge/DesktopBridge.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "bridge/SmsHelper.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace bridge {
namespace {

constexpr const char* kAnswerKey = "desktop.videoAnswer";
int s_answerTarget = 0;  // the scheduler's target for the answer timer
bool s_pending = false;
int s_pendingKind = 0;

eng::Scheduler* scheduler() { return eng::Director::getInstance()->getScheduler(); }

void answer() {
    if (!s_pending) return;
    // The pending state and the timer are cleared before the callback, so a new video requested
    // from inside it is not wiped out afterwards.
    s_pending = false;
    scheduler()->unschedule(kAnswerKey, &s_answerTarget);
    eng::log("bridge: the activity answers video %d", s_pendingKind);
    KITE_GAME_LIB::SmsHelper::onReceiveRewardCallback(true, s_pendingKind);
}

}  // namespace

DesktopSettings& desktopSettings() {
    static DesktopSettings s;
    return s;
}

void resetDesktopSettings() {
    // Cancelled first, so no timer started under the old settings fires later.
    desktopCancelVideo();
    desktopSettings() = DesktopSettings{};
}

bool parseVideoMode(const std::string& text, DesktopSettings& into, std::string& reason) {
    if (text == "never") {
        into.answerVideos = false;
        return true;
    }
    const std::string prefix = "answer=";
    if (text.compare(0, prefix.size(), prefix) == 0 && text.size() > prefix.size()) {
        const std::string number = text.substr(prefix.size());
        errno = 0;
        char* end = nullptr;
        const double v = std::strtod(number.c_str(), &end);
        // The whole text must be a number: "answer=2.5" is accepted, "answer=5s" stops at the s
        // and is refused. into changes only on success.
        if (errno == 0 && end && *end == '\0' && std::isfinite(v) && v >= 0 && v <= 3600) {
            into.answerVideos = true;
            into.answerSeconds = float(v);
            return true;
        }
    }
    reason = "--video is answer=SECONDS (0 to 3600) or never, not \"" + text + "\"";
    return false;
}

bool loadExtraDataFile(const std::string& path, DesktopSettings& into, std::string& reason) {
    constexpr std::streamoff kMaxBytes = 1 << 20;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "--extra-data: cannot read \"" + path + "\"";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A file of exactly 1048576 bytes still passes.
    if (size < 0 || size > kMaxBytes) {
        reason = "--extra-data: \"" + path + "\" is larger than 1 MiB";
        return false;
    }
    in.seekg(0, std::ios::beg);
    into.extraData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void desktopRequest(const std::string& line) {
    if (desktopSettings().logRequests) eng::log("bridge: %s", line.c_str());
}

void desktopVideoRequested(int kind) {
    // A request still waiting is dropped unanswered, as there is room for one only.
    desktopCancelVideo();
    s_pending = true;
    s_pendingKind = kind;
    const DesktopSettings& s = desktopSettings();
    // The request stays pending, so desktopAnswerVideo can still answer it.
    if (!s.answerVideos) return;  // a scenario or the time-out ends the wait
    scheduler()->scheduleOnce([](float) { answer(); }, &s_answerTarget, kAnswerKey, s.answerSeconds, false);
}

bool desktopAnswerVideo() {
    if (!s_pending) return false;
    answer();
    return true;
}

void desktopCancelVideo() {
    if (!s_pending) return;
    s_pending = false;
    scheduler()->unschedule(kAnswerKey, &s_answerTarget);
}

}  // namespace bridge
