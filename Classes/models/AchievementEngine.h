// The achievement table of "res/achieves.bin": daily tasks 0-8 and star
// rewards 9-15. Progress is kept in the player data; the engine only holds
// the definitions and two flags per achievement (false after loading).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace KITE_GAME_LIB {

class DataInputStreamEx;

struct Achievement {
    int type = 0;
    int valueA = 0, valueB = 0, valueC = 0;
    std::string name;
    std::string description;
    int target = 0;
    int valueD = 0;
    std::vector<std::pair<int, int>> rewards;  // (goods number, amount)
    int flag = 0;
    int valueE = 0;
    std::vector<std::pair<int, int>> extra;  // first value as meant (the file keeps it minus 1)
};

class AchievementEngine {
public:
    static AchievementEngine* getInstance();
    static void destoryInstance();

    void load(const std::string& fileName);
    bool read(DataInputStreamEx& in);

    int getAchieveCount() const { return static_cast<int>(achieves.size()); }
    // Null outside 0 .. count - 1.
    const Achievement* getAchieve(int id) const;
    bool isAchieveComplete(int id) const;
    bool isAchieveGetAward(int id) const;
    int getAchieveCompletedCount() const;
    int getAchieveGetAwardCount() const;
    void reset();

private:
    AchievementEngine() = default;
    std::vector<Achievement> achieves;
    std::vector<bool> completed;
    std::vector<bool> awardTaken;
};

}  // namespace KITE_GAME_LIB
