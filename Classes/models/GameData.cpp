/*
 * Reads one table out of a sectioned binary file and answers lookups by number. The offsets in the
 * header lead straight to the goods section; its records are then read in order, and a record's
 * place there is its number. Each list length is compared with the bytes left before it is used.
 * On damage, reading stops and the complete records before it are kept.
 */
#include "models/GameData.h"

#include "engine/base/Log.h"
#include "models/DataInputStreamEx.h"

namespace KITE_GAME_LIB {

namespace {
GameData* g_instance = nullptr;
constexpr int kGoodsSection = 3;
}  // namespace

GameData* GameData::getInstance() {
    if (!g_instance) g_instance = new GameData();
    return g_instance;
}

void GameData::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void GameData::load(const std::string& fileName) {
    DataInputStreamEx in(fileName.c_str());
    if (in.getSize() == 0) {
        eng::logLevel(eng::LogLevel::Warn, "game data %s: file missing or empty", fileName.c_str());
        // Leaves before read() clears the table, so goods loaded earlier stay.
        return;
    }
    read(in);
    in.close();
}

bool GameData::read(DataInputStreamEx& in) {
    const std::string& name = in.getFileName();
    goods.clear();
    auto fail = [&](const char* what) {
        eng::logLevel(eng::LogLevel::Warn, "game data %s: %s; %d goods read", name.c_str(), what, getGoodsCount());
        return false;
    };
    // The header lists where each section starts, counted from the end of
    // the header; the goods are reached through their offset directly.
    const int n = static_cast<uint8_t>(in.readByte());
    if (n < kGoodsSection) return fail("the header lists no goods section");
    std::vector<int> offsets(n + 1);
    for (int& off : offsets) off = in.readInt();
    if (in.isOverrun()) return fail("the header is cut off");
    const int headerEnd = in.getCurPos();
    // With n = 5 the header takes 1 + 6 * 4 = 25 bytes, so an offset of 100 means position 125.
    // The sum is made in long long because a damaged offset could overflow an int.
    const long long start = static_cast<long long>(headerEnd) + offsets[kGoodsSection];
    if (offsets[kGoodsSection] < 0 || start > in.getSize()) return fail("the goods section starts outside the file");
    in.seek(static_cast<int>(start));

    const int count = in.readShort();
    // 24 is the smallest record: three empty texts of 2 bytes, eight shorts and two count bytes, 6
    // + 16 + 2.
    if (count < 0 || count * 24LL > in.available()) return fail("goods count runs past the end");
    for (int i = 0; i < count; ++i) {
        Goods g;
        g.name = in.readUTF();
        g.text2 = in.readUTF();
        g.text3 = in.readUTF();
        for (int& v : g.values) v = in.readShort();
        const int k = in.readByte();
        if (k < 0 || k * 2 > in.available()) return fail("a property list runs past the end");
        for (int p = 0; p < k; ++p) g.affectedProperties.push_back(in.readShort());
        const int m = in.readByte();
        if (m < 0 || m * 4 > in.available()) return fail("a state list runs past the end");
        for (int s = 0; s < m; ++s) {
            const int a = in.readShort();
            const int b = in.readShort();
            g.affectedStates.emplace_back(a, b);
        }
        if (in.isOverrun()) return fail("a goods record is cut off");
        goods.push_back(std::move(g));
    }
    in.warnIfBytesLeft("game data");
    return true;
}

const GameData::Goods* GameData::getGoods(int id) const {
    // The pointer holds until the next read() clears the table.
    return id >= 0 && id < getGoodsCount() ? &goods[id] : nullptr;
}

int GameData::getGoodsValue(int id, int k) const {
    const Goods* g = getGoods(id);
    return g && k >= 0 && k < 8 ? g->values[k] : 0;
}

}  // namespace KITE_GAME_LIB
