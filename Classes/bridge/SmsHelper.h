// The library's side of the bridge to the Android activity: adverts,
// rewarded videos, rating dialogs, links, analytics and the extra data.
//
// Every request is a call of a static method of the activity class with a
// fixed name and JNI signature. With a Java VM (libgame inside the app, or
// the JVM test) the call goes through JniHelper; without one (the desktop
// host, unit tests) it goes to the desktop bridge, which plays the activity.
// Either way each request is kept as one line ("showAds 1", "track level
// true 3") so that a host or a test can see what the game asked for.
//
// Main (game) thread only: the bridge does no locking.
#pragma once

#include <string>
#include <vector>

namespace KITE_GAME_LIB {

class SmsHelper {
public:
    // The activity class every method is looked up on.
    static const char* const CLASS_NAME;

    static SmsHelper* getInstance();
    static void destoryInstance();

    static void showAds(int kind);
    static void closeBannerAds();
    static void exitGame();
    static void moreGame();
    static void pauseGame();
    static void openUrl(const std::string& url);
    // Empty when the activity has no such method (or gives no text).
    static std::string getExtraData();
    static void showRateDia();
    static void showRate();
    static void showBadRate();
    static void track(const char* event, const char* result, const char* value);
    // A rewarded video of `kind` (0..5): tracks it, covers the screen with
    // the waiting page (which pays the reward when the wait ends) and asks
    // the activity. True when the waiting page could be shown.
    static bool getFreeMoney(int kind);
    // True when the activity has no such method.
    static bool hasMoreGame();

    // The activity's answer to a rewarded video; its arguments are not used:
    // the wait ends and the reward is paid, once.
    static void onReceiveRewardCallback(bool success, int kind);

    // Every request made so far, oldest first, one line each.
    static const std::vector<std::string>& requests();
    // The requests made since the last call of this function.
    static std::vector<std::string> takeNewRequests();
    static void clearRequests();

    // Analytics events so far (a view of the "track" requests).
    struct Event {
        std::string name, result, value;
    };
    static const std::vector<Event>& events();
    static void clearEvents();
    static int advertsShown();

private:
    SmsHelper() = default;
};

}  // namespace KITE_GAME_LIB
