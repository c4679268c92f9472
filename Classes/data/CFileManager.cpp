/*
 * Loads one level out of the dbs tables: getLevelData finds the map string and hands each matching
 * settings row to applySettingsRow, which spreads its cells over the data center, the protected
 * counters and this singleton's own fields. The row's mode decides which target columns are read.
 * Numbers that steer play are clamped on the way in, so the rest of the game can rely on their
 * ranges.
 */
#include "data/CFileManager.h"

#include "board/CDataCenter.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "player/CProtectNum.h"

CFileManager* CFileManager::sharedFileManager() {
    static CFileManager* instance = new CFileManager();
    return instance;
}

std::string CFileManager::getLevelData(int level) {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    // The enemies of the previous level belong to its layer, which is gone.
    dc->m_pBoss = nullptr;
    // The pointers are cleared before the settings are applied, because a boss level sets m_pBoss
    // again further down.
    dc->m_pMonster = nullptr;
    dc->m_pRole = nullptr;
    dc->m_pJar = nullptr;

    std::string map;
    bool found = false;
    const int mapRows = Table::getDateLength(kTableLevelMap);
    for (int r = 0; r < mapRows; ++r) {
        if (Table::getData(kTableLevelMap, r, 0) == level) {
            map = Table::getString(kTableLevelMap, r, 1);
            found = true;
            break;
        }
    }
    if (!found) eng::logLevel(eng::LogLevel::Error, "CFileManager: level %d has no row in the level map table", level);

    const int setRows = Table::getDateLength(kTableLevelSettings);
    // There is no break here, unlike in the map search: each row of this level is applied in table
    // order, and a later row overwrites the values it shares with an earlier one.
    for (int r = 0; r < setRows; ++r)
        if (Table::getData(kTableLevelSettings, r, 0) == level) applySettingsRow(r);
    return map;
}

void CFileManager::applySettingsRow(int row) {
    auto raw = [row](int c) { return Table::getData(kTableLevelSettings, row, c); };
    // The content compiler refuses values that would lock a level (no moves,
    // a boss without hit points, counts near the integer limit); a pack that
    // carries them anyway gets a level that can still end, and a warning.
    const int level = raw(0);
    // Reads a cell and pulls it to the nearer bound with a warning. With moves limited to 1..999,
    // a cell of 0 gives 1 and a cell of 5000 gives 999.
    auto col = [&](int c, int lo, int hi, const char* what) {
        const int v = raw(c);
        if (v >= lo && v <= hi) return v;
        const int used = v < lo ? lo : hi;
        eng::logLevel(eng::LogLevel::Warn, "CFileManager: level %d: %s %d is outside %d..%d; %d used", level, what, v,
                      lo, hi, used);
        return used;
    };
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    CProtectNum* pn = CProtectNum::sharedProtectNum();

    const int mode = raw(3);
    m_nLevelMode = mode;
    if (mode >= 1 && mode <= 5) {
        // Exclusive bounds: two to six colours dealt and spawned.
        dc->m_nColorBound = col(1, 3, 7, "colour bound");
        dc->m_nSpawnBound = col(2, 3, 7, "spawn bound");
        pn->SaveNum(NUM_MOVES, col(5, 1, 999, "moves"));
        switch (mode) {
            case 1: pn->SaveNum(NUM_AIM_ICE, col(7, 1, 999, "ice target")); break;
            case 2: pn->SaveNum(NUM_AIM_STONE, col(8, 1, 999, "stone target")); break;
            // Columns 9 to 14 fill six consecutive counters that start at NUM_AIM_COLOR1.
            case 3:
                // -1: that colour is no target.
                for (int k = 0; k < 6; ++k) pn->SaveNum(NUM_AIM_COLOR1 + k, col(9 + k, -1, 999, "collect target"));
                break;
            case 4: {
                sBossInfo b;
                b.value19 = raw(19);
                b.value20 = raw(20);
                b.maxHp = col(21, 1, 9999, "boss hit points");
                b.hp = b.maxHp;
                b.attackEvery = col(24, 1, 99, "boss attack interval");
                b.throwsPerAttack = col(25, 0, 20, "boss throws");
                b.hitsToStun = col(22, 1, 99, "boss hits to stun");
                b.stunTurns = col(23, 0, 99, "boss stun length");
                // Three pairs of kind and weight, at columns 26, 28 and 30. The raw kind is tested
                // because 0 marks an unused pair, and clamping first would turn it into kind 1.
                for (int c = 26; c <= 30; c += 2)
                    if (raw(c) != 0)
                        b.attackModes.emplace_back(col(c, 1, 6, "boss attack kind"),
                                                   col(c + 1, 1, 100, "boss attack weight"));
                for (int c = 32; c <= 35; ++c)
                    if (raw(c) > 0) b.hurtColours.push_back(raw(c));
                // The info is stored whether or not a factory is set; without one, m_pBoss stays
                // null.
                dc->m_bossInfo = b;
                if (dc->m_bossFactory) dc->m_pBoss = dc->m_bossFactory(b);
                break;
            }
            case 5: pn->SaveNum(NUM_AIM_MONSTER, col(36, 1, 999, "monster target")); break;
            default: break;
        }
    } else {
        eng::logLevel(eng::LogLevel::Warn, "CFileManager: level %d: unknown mode %d", level, mode);
    }
    // Star scores are read whatever the mode, an unknown one included.
    m_starScore[0] = raw(16);
    m_starScore[1] = raw(17);
    m_starScore[2] = raw(18);
}

void CFileManager::initDazhaoInfo() {
    // The list itself is the loaded mark, so a table without rows is asked for again on the next
    // call.
    if (!m_dazhaoInfo.empty()) return;
    const int rows = Table::getDateLength(kTableDazhao);
    for (int r = 0; r < rows; ++r)
        m_dazhaoInfo.push_back({Table::getData(kTableDazhao, r, 0), Table::getData(kTableDazhao, r, 1),
                                Table::getData(kTableDazhao, r, 2)});
}
