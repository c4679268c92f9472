/*
 * Forwards play code's calls to the shared stores: counters stay in CProtectNum's memory, while
 * player data written here goes through CUserDataCenter to the settings store at once.
 */
#include "play/PlayServices.h"

#include "bridge/SmsHelper.h"
#include "data/CFileManager.h"
#include "player/CTools.h"

namespace PlayServices {

int num(int tag) { return CProtectNum::sharedProtectNum()->GetNum(tag); }
void saveNum(int tag, int value) { CProtectNum::sharedProtectNum()->SaveNum(tag, value); }
void changeNum(int tag, int delta) { CProtectNum::sharedProtectNum()->changeNum(tag, delta); }

int user(int tag) { return CUserDataCenter::sharedUserDataCenter()->getIntData(tag); }
void saveUser(int tag, int value) { CUserDataCenter::sharedUserDataCenter()->saveData(tag, value); }
void changeUser(int tag, int delta) { CUserDataCenter::sharedUserDataCenter()->changeData(tag, delta, true); }

void loadDazhaoTable() { CFileManager::sharedFileManager()->initDazhaoInfo(); }

void addLife(int n) {
    // Lives never go past the full count by a win; the time system owns the
    // regeneration.
    const int lives = user(UD_LIFE);
    // With 3 lives and n = 4 the sum 7 is stored as 5. At 5 or more nothing is written, so a
    // higher count is kept rather than cut down to 5.
    if (lives < 5) saveUser(UD_LIFE, lives + n > 5 ? 5 : lives + n);
}

int randNum(int from, int to) { return CTools::RandNum(from, to); }

void track(const char* name, const char* result, const char* value) {
    KITE_GAME_LIB::SmsHelper::track(name, result, value);
}

}  // namespace PlayServices
