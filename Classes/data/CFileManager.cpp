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
    for (int r = 0; r < setRows; ++r)
        if (Table::getData(kTableLevelSettings, r, 0) == level) applySettingsRow(r);
    return map;
}

void CFileManager::applySettingsRow(int row) {
    auto col = [row](int c) { return Table::getData(kTableLevelSettings, row, c); };
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    CProtectNum* pn = CProtectNum::sharedProtectNum();

    const int mode = col(3);
    m_nLevelMode = mode;
    if (mode >= 1 && mode <= 5) {
        dc->m_nColorBound = col(1);
        dc->m_nSpawnBound = col(2);
        pn->SaveNum(NUM_MOVES, col(5));
        switch (mode) {
        case 1: pn->SaveNum(NUM_AIM_ICE, col(7)); break;
        case 2: pn->SaveNum(NUM_AIM_STONE, col(8)); break;
        case 3:
            for (int k = 0; k < 6; ++k) pn->SaveNum(NUM_AIM_COLOR1 + k, col(9 + k));
            break;
        case 4: {
            sBossInfo b;
            b.value19 = col(19);
            b.value20 = col(20);
            b.maxHp = col(21);
            b.hp = col(21);
            b.attackEvery = col(24);
            b.throwsPerAttack = col(25);
            b.hitsToStun = col(22);
            b.stunTurns = col(23);
            for (int c = 26; c <= 30; c += 2)
                if (col(c) != 0) b.attackModes.emplace_back(col(c), col(c + 1));
            for (int c = 32; c <= 35; ++c)
                if (col(c) > 0) b.hurtColours.push_back(col(c));
            dc->m_bossInfo = b;
            if (dc->m_bossFactory) dc->m_pBoss = dc->m_bossFactory(b);
            break;
        }
        case 5: pn->SaveNum(NUM_AIM_MONSTER, col(36)); break;
        default: break;
        }
    }
    m_starScore[0] = col(16);
    m_starScore[1] = col(17);
    m_starScore[2] = col(18);
}

void CFileManager::initDazhaoInfo() {
    if (!m_dazhaoInfo.empty()) return;
    const int rows = Table::getDateLength(kTableDazhao);
    for (int r = 0; r < rows; ++r)
        m_dazhaoInfo.push_back({Table::getData(kTableDazhao, r, 0), Table::getData(kTableDazhao, r, 1),
                                Table::getData(kTableDazhao, r, 2)});
}
