/*
 * Holds the state shared by board and player code in one instance: the list of live board
 * elements, the tuning numbers from the game-control table, and the first-run and daily-login
 * state. Board code registers elements here and looks them up by cell or position, while listener
 * and effects calls go through getters that don't return null. dataInit must run before the tuning
 * numbers are used, since it loads the tables, copies their values into members, and then either
 * reads the saved name or writes a new player's defaults. For the login streak, getContinueDay
 * computes the day and updateContinueDay stores it.
 */
#include "board/CDataCenter.h"

#include <algorithm>

#include "board/BoardEffects.h"
#include "board/BoardListener.h"
#include "board/CBoxSprite.h"
#include "data/CFileManager.h"
#include "data/Table.h"
#include "engine/platform/UserDefault.h"
#include "player/CTools.h"
#include "player/CUserDataCenter.h"

CDataCenter* CDataCenter::sharedDataCenter() {
    static CDataCenter* instance = new CDataCenter();
    return instance;
}

CBoardListener* CDataCenter::listener() {
    // With no listener set, callers get this shared default object, so they can call through the
    // result without a null check.
    static CBoardListener silent;
    return m_pListener ? m_pListener : &silent;
}

CBoardEffects* CDataCenter::effects() {
    static CBoardEffects standIn;
    return m_pEffects ? m_pEffects : &standIn;
}

void CDataCenter::addElement(CBoxSprite* element) {
    if (element) m_elements.push_back(element);
}

// Drops just the list entry; the element itself is not released here. The erase invalidates
// iterators, so don't call this from inside a loop over m_elements. An unknown pointer is ignored.
void CDataCenter::removeElement(CBoxSprite* element) {
    auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (it != m_elements.end()) m_elements.erase(it);
}

// A lookup with a side effect: the piece found is marked claimed, so a second call for the same
// cell skips it and returns null unless another unclaimed piece has that cell.
CBoxSprite* CDataCenter::findBoxSp(int row, int col) {
    for (CBoxSprite* e : m_elements) {
        if (e->m_nLayer == LAYER_BOX && e->m_nRow == row && e->m_nCol == col && !e->m_bClaimed) {
            e->m_bClaimed = true;
            return e;
        }
    }
    return nullptr;
}

// Compares exact coordinates and ignores claims, so a piece in mid-motion is not found at its
// cell's point.
CBoxSprite* CDataCenter::getBoxSp(eng::Vec2 point) {
    for (CBoxSprite* e : m_elements)
        if (e->m_nLayer == LAYER_BOX && e->getPosition() == point) return e;
    return nullptr;
}

void CDataCenter::dataInit() {
    // Tables come first because initGameControlData reads its values through them.
    Table::initData();
    initGameControlData();
    if (CTools::loadDataByKey(UD_INITIALISED) == "1") {
        firstRun = false;
        playerName = eng::UserDefault::getInstance()->getStringForKey("name", "");
        return;
    }
    writeFirstRunData();
}

void CDataCenter::initGameControlData() {
    auto col = [](int c) { return Table::getData(kTableGameControl, 0, c); };
    if (Table::getDateLength(kTableGameControl) < 1) return;  // reported by Table; keep the defaults
    m_nHintFrames = col(2);
    m_nCol3 = col(3);
    m_nLevelCount = col(4);
    m_nFullLives = col(5);
    m_nCol6 = col(6);
    m_nCol7 = col(7);
    m_nCol8 = col(8);
    m_nEnergyMax = col(9);
    m_nEnergyMaxLevel = col(9);
    m_nEnergyBase = col(10);
    m_nEnergyPerCombo = col(11);
    m_nEnergyParticles = col(12);
    m_nCol14 = col(14);
    m_nCol15 = col(15);
    m_nOctopusHp = col(16);
    m_nBaseScore = col(17);
    m_nBonusPerMove = col(18);
    // Columns 19 to 24 fill the six combo bonuses; columns 26 to 30 below fill the five booster
    // energies.
    for (int i = 0; i < 6; ++i) m_comboBonus[i] = col(19 + i);
    m_nCol25 = col(25);
    for (int i = 0; i < 5; ++i) m_boosterEnergy[i] = col(26 + i);
    m_nCol31 = col(31);
}

void CDataCenter::writeFirstRunData() {
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    // The mark and the defaults reach the disk in one write: a crash never
    // leaves a store marked as set up without its defaults.
    eng::UserDefault::FlushGroup oneWrite;
    CTools::saveDataByKeyValue(UD_INITIALISED, 1);
    static const int defaults[][2] = {
        {UD_FREE_REVIVE, 1},        {UD_MAX_LEVEL, 1},      {UD_DIAMOND, 10},     {UD_MUSIC_OFF, 0},
        {UD_SOUND_OFF, 0},          {UD_TOTAL_STARS, 0},    {UD_DAZHAO_LEVEL, 1}, {UD_COMMENT_SHOWN, 0},
        {UD_MAP_LEVEL, 1},          {UD_LIFE_SECONDS, 0},   {UD_COLD_SECONDS, 0}, {UD_COLD_ACTIVE, 0},
        {UD_LOGIN_REWARD_READY, 1}, {UD_STAR_REWARD_ID, 9},
    };
    for (const auto& d : defaults) ud->saveData(d[0], d[1]);
    for (int k = 0; k <= 8; ++k) ud->saveData(UD_TASK_PROGRESS_BASE + k, 0);
    ud->saveData(UD_MAP_GIFT, 0);
    ud->saveData(UD_TEACH_STEP, 0);
    ud->saveData(UD_START_IMAGE_VERSION, -1);
    ud->saveData(UD_TURNTABLE_LEFT, 10);
    ud->saveData(UD_ADS_SEEN, 0);
    for (int k = 0; k <= 4; ++k) ud->saveData(UD_TOOL_BASE + k, 0);
    ud->saveData(UD_LIFE, 5);

    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStringForKey("name", "我");
    store->flush();
    playerName = store->getStringForKey("name", "");

    for (int level = 1; level <= 11; ++level) ud->saveData(UD_TEACH_PENDING_BASE + level, 1);
    for (int level : {21, 25, 28, 29, 38, 41, 61, 91}) ud->saveData(UD_TEACH_PENDING_BASE + level, 1);

    store->setStringForKey("PIC", "");
    store->setStringForKey("URL", "");
    store->flush();
    firstRun = true;
}

int CDataCenter::getContinueDay() {
    CTools::GetNowTime();
    if (CTools::getTimeFromXML(UD_LOGIN_REWARD_TIME) == 0) {
        continueDays = 1;
        return continueDays;
    }
    const int d = CUserDataCenter::sharedUserDataCenter()->getIntData(UD_CONTINUE_DAY);
    // With a stored streak of 3 and a last login on day 14, day 15 gives 4, day 14 again gives 0,
    // and day 17 gives 1.
    if (d <= 0 || nowTime[0] != lastLoginTime[0] || nowTime[1] != lastLoginTime[1]) continueDays = 1;
    else if (nowTime[2] == lastLoginTime[2] + 1) continueDays = d + 1;
    else if (nowTime[2] == lastLoginTime[2]) continueDays = 0;
    else continueDays = 1;
    return continueDays;
}

// Call getContinueDay first, as this saves whatever continueDays holds.
void CDataCenter::updateContinueDay() {
    claimedDays = continueDays;
    CUserDataCenter::sharedUserDataCenter()->saveData(UD_CONTINUE_DAY, claimedDays);
    CTools::SetLastTime();
    CTools::saveTimeToXML(UD_LOGIN_REWARD_TIME);
}
