// The page-flow state shared by every page: which page is on top (and so may
// react to the back key), which one was before it, and a few one-shot flags
// that the result pages leave for the world map.
#pragma once

#include <cstdint>

class CGameLayer;

enum eSceneTag {
    SCENE_START = 1,
    SCENE_MAP = 2,
    SCENE_GAME = 5,
    SCENE_LEVEL_START = 9,
    SCENE_BUY_ITEM = 10,
    SCENE_SHOP = 11,
    SCENE_RELIFE = 12,
    SCENE_DAILY_TASK = 13,
    SCENE_SETTING = 14,
    SCENE_PAUSE = 15,
    SCENE_REWARD = 16,
    SCENE_STAR_REWARD = 17,
    SCENE_RECEIVE = 19,
    SCENE_NONE = 20,
};

class CSceneManager {
public:
    // Made on first use, never destroyed.
    static CSceneManager* sharedSceneManager();

    // Step 1 of the page-tag protocol: a page that became current.
    void enterPage(int tag) {
        m_ePreSceneTag = m_eCurSceneTag;
        m_eCurSceneTag = tag;
    }
    // Step 3: a page leaving writes the tag of the page it returns to.
    void leavePage(int returnToTag) {
        m_ePreSceneTag = m_eCurSceneTag;
        m_eCurSceneTag = returnToTag;
    }
    bool isCurrent(int tag) const { return m_eCurSceneTag == tag; }

    int m_eCurSceneTag = SCENE_NONE;
    int m_ePreSceneTag = SCENE_NONE;
    int m_iReturnTag = SCENE_NONE;
    CGameLayer* m_pGameLayer = nullptr;
    uint8_t m_bOpenNextLevel = 0;
    uint8_t m_bReopenLevel = 0;
    uint8_t m_bNewLevelCleared = 0;

private:
    CSceneManager() = default;
};
