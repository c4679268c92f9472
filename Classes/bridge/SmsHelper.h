// Requests to the platform (adverts, rewarded videos, analytics). Until the
// platform bridge is in place the requests are logged and recorded so that
// level play can be followed; a rewarded video is reported as not available.
#pragma once

#include <string>
#include <vector>

namespace KITE_GAME_LIB {

class SmsHelper {
public:
    static void track(const char* name, const char* result, const char* value);
    static void showAds(int kind);
    // Asks for a rewarded video of `kind`; false when none can be shown.
    static bool getFreeMoney(int kind);

    struct Event {
        std::string name, result, value;
    };
    static const std::vector<Event>& events();
    static void clearEvents();
    static int advertsShown();
};

}  // namespace KITE_GAME_LIB
