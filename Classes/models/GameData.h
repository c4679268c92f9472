// The goods table of "Scene/gameData.bin" (section 3 of the file): booster
// prices and the goods that rewards name by number. Goods b + 2 is in-level
// booster b; value 1 is the gem price of one, value 7 of a pack of three.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace KITE_GAME_LIB {

class DataInputStreamEx;

class GameData {
public:
    struct Goods {
        std::string name;
        std::string text2;
        std::string text3;
        int values[8] = {};
        std::vector<int> affectedProperties;
        std::vector<std::pair<int, int>> affectedStates;
    };

    static GameData* getInstance();
    static void destoryInstance();

    void load(const std::string& fileName);
    bool read(DataInputStreamEx& in);

    int getGoodsCount() const { return static_cast<int>(goods.size()); }
    // Null for a number outside the table.
    const Goods* getGoods(int id) const;
    // Value k of goods id; 0 when either is out of range.
    int getGoodsValue(int id, int k) const;

private:
    GameData() = default;
    std::vector<Goods> goods;
};

}  // namespace KITE_GAME_LIB
