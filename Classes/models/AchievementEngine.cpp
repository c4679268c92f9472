/*
 * Reads the achievement definitions from a binary stream and keeps two flag lists beside them, one
 * entry per definition. Loading runs through load and read, and each path ends in reset, which
 * sizes the flags to the table. An achievement's id is simply its position in the file.
 */
#include "models/AchievementEngine.h"

#include "engine/base/Log.h"
#include "models/DataInputStreamEx.h"

namespace KITE_GAME_LIB {

namespace {
AchievementEngine* g_instance = nullptr;
}

AchievementEngine* AchievementEngine::getInstance() {
    if (!g_instance) g_instance = new AchievementEngine();
    return g_instance;
}

// The next getInstance call creates an empty engine that must be loaded again; pointers from
// getAchieve die with the old one.
void AchievementEngine::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void AchievementEngine::load(const std::string& fileName) {
    DataInputStreamEx in(fileName.c_str());
    if (in.getSize() == 0) {
        eng::logLevel(eng::LogLevel::Warn, "achievements %s: file missing or empty", fileName.c_str());
        // With no data, the table read earlier stays and only its flags are cleared.
        reset();
        return;
    }
    read(in);
    in.close();
}

bool AchievementEngine::read(DataInputStreamEx& in) {
    achieves.clear();
    bool ok = true;
    auto fail = [&](const char* what) {
        eng::logLevel(eng::LogLevel::Warn, "achievements %s: %s; %d read", in.getFileName().c_str(), what,
                      getAchieveCount());
        ok = false;
    };
    const int count = in.readShort();
    // The fixed fields of a record take 30 bytes and its two strings come on top, so a count of 10
    // needs at least 320 bytes left.
    if (count < 0 || count * 32LL > in.available() || in.isOverrun()) {
        fail("count runs past the end");
        reset();
        return false;
    }
    for (int i = 0; i < count && ok; ++i) {
        Achievement a;
        a.type = in.readByte();
        a.valueA = in.readInt();
        a.valueB = in.readInt();
        a.valueC = in.readInt();
        a.name = in.readUTF();
        a.description = in.readUTF();
        a.target = in.readInt();
        a.valueD = in.readInt();
        const int r = in.readShort();
        // Each reward takes 6 bytes, a short and an int. A break here drops the unfinished record
        // but keeps those already stored, although read returns false.
        if (r < 0 || r * 6LL > in.available()) {
            fail("a reward list runs past the end");
            break;
        }
        for (int k = 0; k < r; ++k) {
            const int goods = in.readShort();
            const int amount = in.readInt();
            a.rewards.emplace_back(goods, amount);
        }
        a.flag = in.readByte();
        a.valueE = in.readInt();
        const int e = in.readShort();
        if (e < 0 || e * 4LL > in.available()) {
            fail("an extra list runs past the end");
            break;
        }
        for (int k = 0; k < e; ++k) {
            const int first = in.readShort() + 1;
            const int second = in.readShort();
            a.extra.emplace_back(first, second);
        }
        // Tested before storing, so a record filled from beyond the end never enters the table.
        if (in.isOverrun()) {
            fail("a record is cut off");
            break;
        }
        achieves.push_back(std::move(a));
    }
    // Runs after a failure too, so that the flags match however many records were kept.
    reset();
    if (ok) in.warnIfBytesLeft("achievements");
    return ok;
}

const Achievement* AchievementEngine::getAchieve(int id) const {
    // The pointer refers into the vector and lasts only until the next read.
    return id >= 0 && id < getAchieveCount() ? &achieves[id] : nullptr;
}

bool AchievementEngine::isAchieveComplete(int id) const {
    return id >= 0 && id < static_cast<int>(completed.size()) && completed[id];
}

bool AchievementEngine::isAchieveGetAward(int id) const {
    return id >= 0 && id < static_cast<int>(awardTaken.size()) && awardTaken[id];
}

int AchievementEngine::getAchieveCompletedCount() const {
    int n = 0;
    for (bool b : completed) n += b;
    return n;
}

int AchievementEngine::getAchieveGetAwardCount() const {
    int n = 0;
    for (bool b : awardTaken) n += b;
    return n;
}

void AchievementEngine::reset() {
    completed.assign(achieves.size(), false);
    awardTaken.assign(achieves.size(), false);
}

}  // namespace KITE_GAME_LIB
