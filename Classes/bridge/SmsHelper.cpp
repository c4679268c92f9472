#include "bridge/SmsHelper.h"

#include "bridge/DesktopBridge.h"
#include "bridge/VideoRewards.h"
#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "ui/LoadingPage.h"
#include "ui/UILayer.h"

namespace KITE_GAME_LIB {

const char* const SmsHelper::CLASS_NAME = "com/nordwick/tilegame/tilemain";

namespace {

// The source name in the log line of a missing method: the activity's
// developers search their logs for it.
constexpr const char* kSourceName = "jni/../../Classes/models/control/SmsHelper";

SmsHelper* s_instance = nullptr;

std::vector<std::string>& requestList() {
    static std::vector<std::string> list;
    return list;
}
size_t s_seen = 0;  // requests already handed out by takeNewRequests
std::vector<SmsHelper::Event>& eventList() {
    static std::vector<SmsHelper::Event> list;
    return list;
}
int s_adverts = 0;

bool onDevice() { return eng::JniHelper::getJavaVM() != nullptr; }

void record(const std::string& line) {
    requestList().push_back(line);
    if (!onDevice()) bridge::desktopRequest(line);
}

// After a failed call: a method that could not be found is the activity's
// choice (it does not offer the service); a Java exception was already
// logged and cleared by the helper.
void reportFailure(int line) {
    if (!eng::JniHelper::lastCallThrew()) eng::log("%s %d: error to get methodInfo", kSourceName, line);
}

template <typename... Args>
void callVoid(int line, const char* method, Args... args) {
    if (!onDevice()) return;
    if (!eng::JniHelper::callStaticVoidMethod(SmsHelper::CLASS_NAME, method, args...)) reportFailure(line);
}

}  // namespace

SmsHelper* SmsHelper::getInstance() {
    if (!s_instance) s_instance = new SmsHelper();
    return s_instance;
}

void SmsHelper::destoryInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void SmsHelper::showAds(int kind) {
    ++s_adverts;
    record("showAds " + std::to_string(kind));
    callVoid(__LINE__, "showAds", kind);
}

void SmsHelper::closeBannerAds() {
    record("closeBannerAds");
    callVoid(__LINE__, "closeBannerAds");
}

void SmsHelper::exitGame() {
    record("exitGame");
    callVoid(__LINE__, "exitGame");
}

void SmsHelper::moreGame() {
    record("moreGame");
    callVoid(__LINE__, "moreGame");
}

void SmsHelper::pauseGame() {
    record("pauseGame");
    callVoid(__LINE__, "pauseGame");
}

void SmsHelper::openUrl(const std::string& url) {
    // Only ever handed to the activity (or printed on the desktop): the game
    // never opens an address itself.
    record("openUrl " + url);
    callVoid(__LINE__, "openUrl", url);
}

std::string SmsHelper::getExtraData() {
    record("getExtraData");
    if (!onDevice()) return bridge::desktopSettings().extraData;
    std::string text;
    if (!eng::JniHelper::callStaticStringMethod(text, CLASS_NAME, "getExtraData")) {
        reportFailure(__LINE__);
        return std::string();
    }
    return text;
}

void SmsHelper::showRateDia() {
    record("showRateDia");
    callVoid(__LINE__, "showRateDia");
}

void SmsHelper::showRate() {
    record("showRate");
    callVoid(__LINE__, "showRate");
}

void SmsHelper::showBadRate() {
    record("showBadRate");
    callVoid(__LINE__, "showBadRate");
}

void SmsHelper::track(const char* event, const char* result, const char* value) {
    const std::string e = event ? event : "", r = result ? result : "", v = value ? value : "";
    eventList().push_back({e, r, v});
    record("track " + e + " " + r + " " + v);
    callVoid(__LINE__, "track", e, r, v);
}

bool SmsHelper::getFreeMoney(int kind) {
    // One wait at a time: a second page would take over the live-page
    // pointer and the first would cover the screen for good. A request that
    // cannot be waited for is not made at all (nothing could pay it).
    if (LoadingPage::getCurrent()) {
        eng::logLevel(eng::LogLevel::Warn, "rewarded video %d: a video is already being waited for", kind);
        return false;
    }
    UILayer* root = UILayer::getCurrent();
    if (!root) {
        eng::logLevel(eng::LogLevel::Warn, "rewarded video %d: no root layer for the waiting page", kind);
        return false;
    }
    track("video", "click", "--");
    LoadingPage* wait = LoadingPage::create(kind);
    if (!wait) {
        eng::logLevel(eng::LogLevel::Error, "rewarded video %d: the waiting page cannot be made", kind);
        return false;
    }
    bridge::installVideoRewards();
    root->popup(wait, LoadingPage::kZOrder);
    record("getFreeMoney " + std::to_string(kind));
    if (onDevice()) callVoid(__LINE__, "getFreeMoney", kind);
    else bridge::desktopVideoRequested(kind);
    return true;
}

bool SmsHelper::hasMoreGame() {
    record("hasMoreGameBtn");
    if (!onDevice()) return true;
    bool more = true;
    if (!eng::JniHelper::callStaticBooleanMethod(more, CLASS_NAME, "hasMoreGameBtn")) {
        reportFailure(__LINE__);
        return true;
    }
    return more;
}

void SmsHelper::onReceiveRewardCallback(bool, int) {
    bridge::desktopCancelVideo();
    LoadingPage::removeLoadingPage();
}

const std::vector<std::string>& SmsHelper::requests() { return requestList(); }

std::vector<std::string> SmsHelper::takeNewRequests() {
    std::vector<std::string>& all = requestList();
    if (s_seen > all.size()) s_seen = all.size();
    std::vector<std::string> fresh(all.begin() + long(s_seen), all.end());
    s_seen = all.size();
    return fresh;
}

void SmsHelper::clearRequests() {
    requestList().clear();
    s_seen = 0;
}

const std::vector<SmsHelper::Event>& SmsHelper::events() { return eventList(); }
void SmsHelper::clearEvents() { eventList().clear(); }
int SmsHelper::advertsShown() { return s_adverts; }

}  // namespace KITE_GAME_LIB
