/*
 * Builds a level's map button from the stored player data and works out how many stars a score
 * earns. create() only stores the level number; the pictures, the stars and the number label are
 * made by onEnter(), so the getters return their defaults until the item has entered the scene.
 * starsFor() reads nothing but the level settings table, so it works without an item.
 */
#include "pages/map/LevelItem.h"

#include "data/CFileManager.h"
#include "data/Table.h"
#include "effects/CacheHelper.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "player/CUserDataCenter.h"

namespace KITE_GAME_LIB {

LevelItem* LevelItem::create(int level) {
    auto* item = new LevelItem();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->m_nLevel = level;
    item->autorelease();
    return item;
}

// Counts the thresholds in columns 16 to 18 of the level's row that the score reaches. With
// thresholds 300, 500 and 900, a best of 500 gives 2 stars. A score of zero or less, or a level
// without a row, gives 0.
int LevelItem::starsFor(int level, int best) {
    if (best <= 0) return 0;
    // The level's settings row (the last one wins, as when the level loads).
    int row = -1;
    const int rows = Table::getDateLength(kTableLevelSettings);
    for (int r = 0; r < rows; ++r)
        if (Table::getData(kTableLevelSettings, r, 0) == level) row = r;
    if (row < 0) return 0;
    int stars = 0;
    for (int c = 16; c <= 18; ++c) {
        const int threshold = Table::getData(kTableLevelSettings, row, c);
        // A threshold of zero or less earns no star; without this test any positive score would
        // reach it.
        if (threshold > 0 && best >= threshold) ++stars;
    }
    return stars;
}

void LevelItem::onEnter() {
    eng::Node::onEnter();
    // A node can enter the scene more than once; the flag keeps the children from being added
    // twice. It also means that a later change in the player data does not alter an item already
    // built.
    if (m_bBuilt) return;
    m_bBuilt = true;
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    const int best = ud->getIntData(UD_BEST_SCORE_BASE + m_nLevel);
    const int maxLevel = ud->getIntData(UD_MAX_LEVEL);
    m_bLocked = m_nLevel > maxLevel;
    // A best score outranks the lock: with a highest level of 12, level 13 without a score looks
    // locked, but with one it gets the won overlay.
    const char* overlay = best > 0 ? "02overlay02" : m_bLocked ? "02overlayb04" : "01overlay01";
    if (eng::SkeletonAnimation* look = createSpineEffect("backgroud", overlay, true)) {
        look->setScale(1.2f);
        addChild(look, 10);
        m_pOverlay = look;
    }
    m_pStarNode = eng::Node::create();
    addChild(m_pStarNode, 11);
    m_nStars = starsFor(m_nLevel, best);
    static const struct {
        const char* picture;
        float x, y;
    } kStars[3] = {{"img/star1.png", -24, 28}, {"img/star2.png", -2, 36}, {"img/star3.png", 20, 30}};
    for (int s = 0; s < m_nStars; ++s) {
        if (eng::Sprite* star = eng::Sprite::create(kStars[s].picture)) {
            star->setScale(0.6f);
            star->setPosition(kStars[s].x, kStars[s].y);
            m_pStarNode->addChild(star);
        }
    }
    if (!m_bLocked) {
        eng::Label* number = eng::Label::createWithTTF(std::to_string(m_nLevel), "font/walibi-holland.ttf", 20);
        if (number) {
            number->setPosition(0, 8);
            // Dark on the gold of a won level, white on the blue of an open one.
            if (best > 0) number->setTextColor(eng::Color4B(110, 55, 0, 255));
            addChild(number, 12);
        }
    }
}

}  // namespace KITE_GAME_LIB
