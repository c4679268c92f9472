#include "bridge/SmsHelper.h"

#include "engine/base/Log.h"

namespace KITE_GAME_LIB {

namespace {
std::vector<SmsHelper::Event>& eventList() {
    static std::vector<SmsHelper::Event> list;
    return list;
}
int s_adverts = 0;
}  // namespace

void SmsHelper::track(const char* name, const char* result, const char* value) {
    eventList().push_back({name ? name : "", result ? result : "", value ? value : ""});
    eng::log("track %s %s %s", name ? name : "", result ? result : "", value ? value : "");
}

void SmsHelper::showAds(int kind) {
    ++s_adverts;
    eng::log("advert %d requested", kind);
}

bool SmsHelper::getFreeMoney(int kind) {
    eng::log("rewarded video %d requested: none available on this platform", kind);
    return false;
}

const std::vector<SmsHelper::Event>& SmsHelper::events() { return eventList(); }
void SmsHelper::clearEvents() { eventList().clear(); }
int SmsHelper::advertsShown() { return s_adverts; }

}  // namespace KITE_GAME_LIB
