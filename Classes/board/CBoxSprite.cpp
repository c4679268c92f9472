/*
 * Runs one element of the board, whether a piece, floor ice, a blocker or a lock, from its
 * creation out of a layer and code to its removal. A hit reaches die(), mostly through a delay,
 * which scores, plays effects, clears the neighbourhood of a special piece and ends in
 * removeElement(). Motions are small per-frame state machines chosen by m_motion and stepped by
 * update(), while timed steps are engine actions that call back into the element. m_bBusy marks an
 * element still in the middle of something, and callbacks that outlive a step hold a retain until
 * they finish. Elements share the singletons for board data, protected counters, effects and the
 * listener, and call updateBoxArr() after changing a cell themselves.
 */
#include "board/CBoxSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "board/BoardActions.h"
#include "board/BoardEffects.h"
#include "board/BoardListener.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "data/CFileManager.h"
#include "engine/base/Log.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "player/CProtectNum.h"
#include "player/CTools.h"

namespace {

// These four are looked up at each use and not cached, so effects or a listener plugged in later
// serve the very next call. board() can be null when no map exists, and its callers test for that;
// fx() and lis() are used without a test.
CDataCenter* dc() { return CDataCenter::sharedDataCenter(); }
CBoardEffects* fx() { return dc()->effects(); }
CBoardListener* lis() { return dc()->listener(); }
CGameMap* board() { return dc()->m_pGameMap; }

// Both sound tables are indexed by colour - 1, so their order must follow eBoxColor: entry 0
// belongs to COLOR_ZISE and entry 5 to COLOR_FENSE.
const char* kBurstSounds[6] = {"music/zisebaopo.mp3",    "music/lvsebaopo.mp3",  "music/hongsebaopo.mp3",
                               "music/huangsebaopo.mp3", "music/lansebaopo.mp3", "music/fensebaopo.mp3"};
const char* kSpecialSounds[6] = {"music/zisehecheng.mp3",    "music/lvsehecheng.mp3",  "music/hongsehecheng.mp3",
                                 "music/huangsehecheng.mp3", "music/lansehecheng.mp3", "music/fensehecheng.mp3"};

// Serials rise in order of construction. An element whose initElement() then fails has used up its
// number too.
uint32_t g_nextSerial = 1;

// An armature that plays once in the armature layer and then leaves it.
void playOneShotArmature(const char* name, int animation, eng::Vec2 at) {
    // The end callback has to be made before the armature exists, so it reads the node through
    // this shared slot, filled in after the call returns. Should the callback run inside
    // playArmature(), the slot is still null and nothing is removed.
    auto holder = std::make_shared<eng::Node*>(nullptr);
    eng::Node* arm = fx()->playArmature(name, animation, dc()->m_pArmatureLayer, at, 0.f, false, [holder]() {
        if (*holder && (*holder)->getParent()) (*holder)->removeFromParent();
    });
    *holder = arm;
}

}  // namespace

// Tint of the burst and line effects of a colour.
static eng::Color3B effectTint(int colour) {
    // Codes outside 1 to 6 give white, which die() relies on when it passes 0 for the burst of a
    // grey piece.
    switch (colour) {
        case 1: return {255, 158, 28};
        case 2: return {28, 255, 28};
        case 3: return {255, 28, 28};
        case 4: return {255, 255, 28};
        case 5: return {28, 160, 214};
        case 6: return {229, 28, 255};
        default: return {255, 255, 255};
    }
}

static void playColourSound(const char* const table[6], int colour) {
    // The guard keeps the index within 0 to 5; grey, black and rainbow codes play no colour sound.
    if (isPlainColour(colour)) fx()->playSound(table[colour - 1]);
}

CBoxSprite::CBoxSprite() : m_nSerial(g_nextSerial++) {}

// Drops the references only. Taking the glow and the hit-point label off the screen is the work of
// removeElement(), since both hang in other layers and not under this element.
CBoxSprite::~CBoxSprite() {
    if (m_pRainbowTarget) m_pRainbowTarget->release();
    if (m_pEffectNode) m_pEffectNode->release();
    if (m_pHpLabel) m_pHpLabel->release();
}

// The atlas has one row per layer and one column per code. Codes 51 to 99 share the tiles of 1 to
// 49, and in the box layer codes from 101 share those from 1. Box code 103 gives x = (103 - 101) *
// 80 = 160 and y = (3 - 1) * 80 = 160, the same tile as code 3; code 12 gives x = 880, the rage
// look of colour 3.
eng::Rect CBoxSprite::tileFor(int layer, int code) {
    if (code >= 51 && code <= 99) code -= 50;
    float x = (code - 1) * kCellSize;
    if (layer == LAYER_BOX && code >= 101 && code <= 999) x = (code - 101) * kCellSize;
    return {x, (layer - 1) * kCellSize, kCellSize, kCellSize};
}

// Null for a layer or code that initElement() refuses; the object is deleted directly because it
// is not autoreleased yet. A good element comes back autoreleased, so the caller must add it to a
// parent or retain it to keep it.
CBoxSprite* CBoxSprite::createWithTexture(int layer, int code, int row, int col) {
    CBoxSprite* e = new CBoxSprite();
    if (!e->initElement(layer, code, row, col)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

// The atlas of the board's batch node, when there is one.
static eng::Texture2D* boardAtlas() {
    // Null without a batch node or when the node is of another type. initElement() then sets the
    // element up without a texture, so the board logic still runs with nothing to draw.
    auto* batch = dynamic_cast<eng::SpriteBatchNode*>(dc()->m_pBoxBatch);
    return batch ? batch->getTexture() : nullptr;
}

// Sets up layer, cell, value and tile. The land layer and codes of 0 or less are refused. m_nValue
// ends up as the plain colour whatever look the code asks for, so matching does not depend on the
// look: box codes 3, 12 and 103 all give value 3.
bool CBoxSprite::initElement(int layer, int code, int row, int col) {
    if (layer < LAYER_FLOOR || layer >= LAYER_COUNT || code <= 0) return false;
    if (code >= 51 && code <= 99) code -= 50;
    m_tile = tileFor(layer, code);
    eng::Texture2D* atlas = boardAtlas();
    if (!(atlas ? initWithTexture(atlas, m_tile) : CBoxSpriteBase::init())) return false;
    m_nLayer = layer;
    m_nRow = row;
    m_nCol = col;
    m_nValue = code;
    setContentSize({kCellSize, kCellSize});
    setAnchorPoint({0.5f, 0.5f});
    // Codes of the rage look and of the return from it start squashed flat and open in 0.2 s, like
    // the second half of a card turning over.
    if (layer == LAYER_BOX && ((code >= 10 && code <= 99) || (code >= 101 && code <= 999))) {
        m_nValue = code >= 101 ? code - 100 : code - 9;
        setScaleY(0.1f);
        runAction(eng::ScaleTo::create(0.2f, 1.f, 1.f));
    }
    // The octopus takes its hit points from the board data at creation; zhangyuHurt() counts them
    // down.
    if (layer == LAYER_BLOCK && code == BLOCK_ZHANGYU) m_nHp = dc()->m_nOctopusHp;
    return true;
}

// Changes tile and value of a living element without the opening animation of initElement(). The
// value is derived from the code again, so a caller that must keep its colour restores it
// afterwards, as replaceLook() does.
void CBoxSprite::setCode(int code) {
    m_tile = tileFor(m_nLayer, code);
    if (getTexture()) setTextureRect(m_tile);
    if (m_nLayer == LAYER_BOX && code >= 10 && code <= 99) m_nValue = code - 9;
    else if (m_nLayer == LAYER_BOX && code >= 101) m_nValue = code - 100;
    else m_nValue = code;
}

eng::Vec2 CBoxSprite::cellCentre() const { return CGameRect::centreOf(m_nRow, m_nCol); }

// Registers for per-frame updates at the first need, so elements that neither move nor carry an
// effect node cost nothing per frame. The flag keeps a second motion from scheduling again.
void CBoxSprite::ensureUpdate() {
    if (m_bUpdating) return;
    m_bUpdating = true;
    scheduleUpdate();
}

// Takes a share in the node and drops the one held before, so an element has at most one. The
// caller places the node in a layer itself; update() then keeps it on top of a box piece.
void CBoxSprite::setEffectNode(eng::Node* node) {
    removeEffectNode();
    m_pEffectNode = node;
    if (node) {
        node->retain();
        ensureUpdate();
    }
}

void CBoxSprite::removeEffectNode() {
    if (!m_pEffectNode) return;
    eng::Node* n = m_pEffectNode;
    // The member is cleared before the node is detached, so a nested call finds nothing left to
    // do. The node may already have left its parent by itself, hence the test below.
    m_pEffectNode = nullptr;
    if (n->getParent()) n->removeFromParent();
    n->release();
}

void CBoxSprite::setRainbowTarget(CBoxSprite* target) {
    if (target == m_pRainbowTarget) return;
    // The new target is retained before the old one is released. The reference keeps the target's
    // colour and style readable in finishShot() even when the piece was removed while the bubble
    // played.
    if (target) target->retain();
    if (m_pRainbowTarget) m_pRainbowTarget->release();
    m_pRainbowTarget = target;
}

// The one way off the board: takes down the glow and label, deregisters from the board data, stops
// the motion and leaves the parent. Repeated calls do nothing, which lets several end callbacks
// reach it. It does not clear the slot in the CGameRect itself; callers that put something else
// there do so.
void CBoxSprite::removeElement() {
    if (m_bRemoved) return;
    m_bRemoved = true;
    removeEffectNode();
    if (m_pHpLabel) {
        if (m_pHpLabel->getParent()) m_pHpLabel->removeFromParent();
        m_pHpLabel->release();
        m_pHpLabel = nullptr;
    }
    dc()->removeElement(this);
    m_bBusy = false;
    m_bBouncing = false;
    m_motion = Motion::None;
    // Deleting now could free the element inside its own action's callback.
    retain();
    if (getParent()) removeFromParent();
    autorelease();
}

// Adds combo * (base + k * step), where k is the number of elements already scored in this step,
// so later ones in a chain are worth more. With combo 2, base 10 and step 5, the third element has
// k = 2 and adds 2 * (10 + 2 * 5) = 40. k goes up after it was used, so the first element gets the
// bare base.
void CBoxSprite::addScore() {
    CProtectNum* pn = CProtectNum::sharedProtectNum();
    const int m = pn->GetNum(NUM_COMBO);
    const int b = dc()->m_nBaseScore;
    const int s = CFileManager::sharedFileManager()->m_nScoreStep;
    const int k = pn->GetNum(NUM_STEP_CLEARED);
    pn->SaveNum(NUM_SCORE, pn->GetNum(NUM_SCORE) + m * (b + k * s));
    pn->SaveNum(NUM_STEP_CLEARED, k + 1);
    lis()->updateGameScore();
}

// Starts a flight to the target display while pieces of this colour are still wanted. Counter tags
// follow the colours, so colour 4 reads NUM_AIM_COLOR1 + 3. Nothing is counted here: the number
// goes down when the flight lands, in moveArc().
void CBoxSprite::reportColourTarget(int colour) {
    if (CFileManager::sharedFileManager()->m_nLevelMode != MODE_COLLECT || !isPlainColour(colour)) return;
    if (CProtectNum::sharedProtectNum()->GetNum(NUM_AIM_COLOR1 + colour - 1) >= 1)
        lis()->createAimBox(LAYER_DECOR, colour, getPosition(), m_nRow, m_nCol);
}

void CBoxSprite::playBurst(eng::Color3B tint) {
    // The flag keeps updateFallVisibility() from showing the piece again under its own burst.
    m_bBurstStarted = true;
    fx()->playBurst(dc()->m_pArmatureLayer, getPosition(), tint);
}

// Busy is set before the wait starts, so the element counts as occupied during the delay as well.
// A delay of 0 or less dies inside this call, and the caller must expect the element to be gone on
// return.
void CBoxSprite::dieAfter(float delay) {
    m_bBusy = true;
    if (delay <= 0.f) {
        die();
        return;
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this]() { die(); })));
}

// Ends the element according to layer and, for pieces, style. Floor, locks and stones are hidden
// at once and removed when their armature ends; plain pieces go immediately unless they are being
// replaced by a special. Line and bomb pieces first clear their area through the map, and a
// rainbow passes through here twice. Elements already removed are ignored, but one still waiting
// for its animation is not, so the branches must cope with a second call.
void CBoxSprite::die() {
    if (m_bRemoved) return;
    m_bBusy = true;
    const eng::Vec2 pos = getPosition();
    CFileManager* fm = CFileManager::sharedFileManager();
    CProtectNum* pn = CProtectNum::sharedProtectNum();

    auto removeAfterArmature = [this](const char* name, bool turned) {
        setVisible(false);
        // Held for the armature's callback, which may come after the element has lost its other
        // owners; finish() gives it back as its last act.
        retain();
        const float angle = turned ? static_cast<float>(CTools::RandNum(0, 360)) : 0.f;
        auto finish = [this]() {
            removeEffectNode();
            removeElement();
            release();
        };
        // The armature's end removes the element; without one it goes at once.
        eng::Node* arm = fx()->playArmature(name, 0, dc()->m_pArmatureLayer, getPosition(), angle, false, finish);
        if (arm) setEffectNode(arm);
        else finish();
    };

    switch (m_nLayer) {
        case LAYER_FLOOR:
        case LAYER_FLOOR2:
            fx()->playSound("music/bingkuaiposui.mp3");
            addScore();
            // Only the first floor layer counts toward the ice target. Clearing LAYER_FLOOR2
            // scores but sends nothing to the display.
            if (fm->m_nLevelMode == MODE_ICE && m_nLayer == LAYER_FLOOR && pn->GetNum(NUM_AIM_ICE) > 0)
                lis()->createAimBox(LAYER_DECOR, 8, pos, m_nRow, m_nCol);
            removeAfterArmature("bingbp", true);
            return;
        case LAYER_BLOCK:
            if (m_nValue == BLOCK_YANSHI) {
                fx()->playSound("music/shitouposui.mp3");
                addScore();
                if (fm->m_nLevelMode == MODE_STONE && pn->GetNum(NUM_AIM_STONE) >= 1)
                    lis()->createAimBox(LAYER_DECOR, 7, pos, m_nRow, m_nCol);
                removeAfterArmature("shishitoubp", false);
            } else if (m_nValue == BLOCK_LONGJUANFENG) {
                fx()->playSound("music/fengxiaochu.mp3");
                addScore();
                // Ends the endless spin of longjuanfeng(), and its growth if that still runs, so
                // nothing competes with the shrinking.
                stopAllActions();
                runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 0.2f),
                                                eng::CallFunc::create([this]() { removeElement(); })));
            } else if (m_nValue == BLOCK_ZHANGYU) {
                // The octopus has its own ending, which also empties its cell; no score is added
                // on this path.
                zhangyudie();
            } else {
                removeElement();
            }
            return;
        case LAYER_LOCK:
            fx()->playSound("music/jiechushufu.mp3");
            addScore();
            removeAfterArmature("bingbp", false);
            return;
        case LAYER_BOX: break;
        default: removeElement(); return;
    }

    const int colour = m_nValue;
    // The boss is reported to before the style is looked at, so special pieces of a matching
    // colour hurt it as well.
    if (fm->m_nLevelMode == MODE_BOSS && isPlainColour(colour) && lis()->bossCanBeHurtBy(colour))
        lis()->createHurtBox(LAYER_BOX, colour, pos);

    if (m_nStyle < 2) {
        removeEffectNode();
        fx()->playSound("music/remove.mp3");
        bool removeNow = true;
        if (isPlainColour(colour)) {
            if (m_bReplaced) {
                // Turned into a special: shrinks away in place of its burst.
                removeNow = false;
                // Stopping the actions first drops a running squash or flip that would work
                // against the shrinking scale.
                stopAllActions();
                runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.f),
                                                eng::CallFunc::create([this]() { removeElement(); })));
            } else {
                setVisible(false);
                playBurst(effectTint(colour));
            }
            reportColourTarget(colour);
            if (!dc()->m_bRage && !m_bReplaced) lis()->createXiaoXingxing(pos);
        } else if (colour == COLOR_HUISE) {
            setVisible(false);
            playBurst(effectTint(0));
        } else {
            setVisible(false);
        }
        // Each of the two task counters holds a number k from 0 to 5 that stands for colour k + 1;
        // other numbers mean no task of this kind. With k = 2, clearing a piece of colour 3 adds
        // one to that progress entry, unless the entry is -1. Both tags holding the same k would
        // count the piece twice.
        for (int taskTag : {NUM_TASK_1, NUM_TASK_2}) {
            const int k = pn->GetNum(taskTag);
            if (k < 0 || k > 5) continue;
            if (pn->GetNum(NUM_TASK_PROGRESS_BASE + k) != -1 && colour == k + 1)
                pn->SaveNum(NUM_TASK_PROGRESS_BASE + k, pn->GetNum(NUM_TASK_PROGRESS_BASE + k) + 1);
        }
        addScore();
        if (removeNow) removeElement();
        return;
    }

    if (m_nStyle == BOX_STYLE_CAIHONG) {
        removeEffectNode();
        // Second death: the shot is under way and the rainbow's own cell was hit. The element
        // stays as an invisible holder until the screen-wide particles have run out.
        if (m_bShotStarted) {
            m_bSecondDeath = true;
            setVisible(false);
            const char* file = "lizi/quanping.plist";
            fx()->playParticle(file, dc()->m_pParticleLayer, pos, 50, 0);
            addScore();
            stopAllActions();
            runAction(eng::Sequence::create(eng::DelayTime::create(fx()->particleDuration(file)),
                                            eng::CallFunc::create([this]() { removeElement(); })));
        } else {
            // The first death of a rainbow starts its shot, which ends in a second death.
            CGameMap* map = board();
            // A rainbow killed by a hit was given no target by startShot(), so the map picks a
            // piece for it.
            if (!m_pRainbowTarget && map) setRainbowTarget(map->getOneBoxSp());
            // Must be set before finishShot() can run, since that hits the rainbow's own cell and
            // so leads back into die(); without the flag the shot would start over.
            m_bShotStarted = true;
            m_bShooting = true;
            fx()->playSound("music/caihongquanxiao.mp3");
            retain();
            eng::Node* bubble = fx()->playArmature("caisepaopao", 1, dc()->m_pParticleLayer, pos, 0.f, false, [this]() {
                finishShot();
                release();
            });
            if (bubble) setEffectNode(bubble);
            else {
                finishShot();
                release();
            }
        }
        return;
    }

    // Row clearer, column clearer, bomb.
    const bool hadGlow = m_pEffectNode != nullptr;
    // m_bNoAreaEffect lets a special vanish without clearing its line or surroundings. The
    // clearing runs while this element is still registered, because removeElement() comes last.
    if (!m_bNoAreaEffect) {
        CGameMap* map = board();
        if (m_nStyle == BOX_STYLE_ROW) {
            playLineEffect(false, colour, getPosition());
            if (map) map->cleanRow(this);
        } else if (m_nStyle == BOX_STYLE_COL) {
            playLineEffect(true, colour, getPosition());
            if (map) map->cleanCol(this);
        } else {
            playBombEffectAt(colour, getPosition(), true);
            if (map) map->cleanBomb(this);
        }
    }
    removeEffectNode();
    setVisible(false);
    // Only a special that carried its glow bursts, scores and counts toward a target here; the
    // flag was read above because the glow is gone by now.
    if (hadGlow) {
        playBurst(effectTint(colour));
        addScore();
        reportColourTarget(colour);
    }
    removeElement();
}

// Runs when the bubble ends: hits the rainbow's own cell, then shoots at each resting piece of the
// target's colour. The target is held locally and the rainbow retains itself, as the hit can
// remove either from the board.
void CBoxSprite::finishShot() {
    removeEffectNode();
    CGameMap* map = board();
    if (!map || m_bRemoved) {
        m_bShooting = false;
        return;
    }
    CBoxSprite* target = m_pRainbowTarget;
    if (target) target->retain();
    retain();
    // Hitting the rainbow's own cell is what ends the rainbow when it still
    // holds it (the second death). Whether that hit spares the neighbours is
    // the caller's: a swap marked the cell as part of its area, while a
    // rainbow killed by a hit left a plain cell whose hit reaches them.
    CGameRect* own = map->getRect(m_nRow, m_nCol);
    if (own) {
        own->hurt(0.f);
        map->updateBoxArr();
    }
    int shots = 0;
    if (target) {
        map->updateBoxArr();
        const int tc = target->m_nValue;
        const int tstyle = target->m_nStyle;
        // Rows and columns 1 to 9 leave out the border ring. A piece not exactly on its cell
        // centre is still moving and is passed over.
        for (int r = 1; r <= 9; ++r) {
            for (int c = 1; c <= 9; ++c) {
                if (map->m_boxArr[r][c] != tc) continue;
                CGameRect* cell = map->getRect(r, c);
                CBoxSprite* piece = cell ? cell->getBoxSprite(LAYER_BOX) : nullptr;
                if (!piece || piece->getPosition() != CGameRect::centreOf(r, c)) continue;
                shootAt(piece, tc, tstyle);
                ++shots;
            }
        }
        target->release();
    }
    // With shots in flight the flag stays set and is cleared by the callback in shootAt(); with
    // none, nothing else would clear it.
    if (shots == 0) m_bShooting = false;
    // A rainbow that no longer holds its cell (it was hit there) still has to end.
    if (!m_bRemoved && !m_bSecondDeath) die();
    release();
}

// Sends a beam to one piece and clears that piece. The flight takes 0.25 s, then the piece waits
// 0.8 s if the target was a line piece or bomb and 0.15 s otherwise, so a plain hit is cleared
// after 0.4 s and a transformed one after 1.05 s. Rainbow and piece are both retained until the
// clearing callback has run.
void CBoxSprite::shootAt(CBoxSprite* piece, int targetColour, int targetStyle) {
    piece->m_bBusy = true;
    const eng::Vec2 from = getPosition();
    const eng::Vec2 to = piece->getPosition();
    eng::Node* layer = dc()->m_pParticleLayer;

    char file[64];
    std::snprintf(file, sizeof file, "img/caibo-%d.png", targetColour);
    if (eng::Node* beam = fx()->createPicture(file)) {
        beam->setPosition(from);
        eng::Vec2 d = to - from;
        // Rotation is clockwise in degrees; the beam picture points along +x.
        beam->setRotation(-std::atan2(d.y, d.x) * 180.f / 3.14159265f);
        beam->setScale(0.2f);
        beam->setOpacity(0);
        if (layer) layer->addChild(beam, 50);
        beam->runAction(
            eng::Sequence::create(eng::Spawn::create(eng::FadeIn::create(0.05f), eng::ScaleTo::create(0.2f, 0.9f),
                                                     eng::MoveTo::create(0.25f, to)),
                                  eng::RemoveSelf::create()));
    }
    if (eng::Node* p = fx()->playParticle("lizi/caihong1.plist", layer, from, 50, 102)) {
        p->runAction(eng::MoveTo::create(0.25f, to));
        lis()->addToParticlePool(p, 120);
    }

    retain();
    piece->retain();
    auto arrive = [this, piece, targetStyle, to]() {
        if (eng::Node* p = fx()->playParticle("lizi/caihong2.plist", dc()->m_pParticleLayer, to, 50, 103))
            lis()->addToParticlePool(p, 120);
        // A special target passes its style to the plain pieces of its colour, which then go off
        // when cleared. Line styles are drawn anew for each piece, so rows and columns mix.
        if (targetStyle >= 2 && piece->m_nStyle < 2 && !piece->isRemoved()) {
            int style = targetStyle;
            if (style == BOX_STYLE_ROW || style == BOX_STYLE_COL)
                style = CTools::RandNum(0, 2) == 0 ? BOX_STYLE_ROW : BOX_STYLE_COL;
            piece->runAnimation(style);
        }
        const float wait = (targetStyle >= 3 && targetStyle <= 5) ? 0.8f : 0.15f;
        auto clear = [this, piece]() {
            CGameMap* map = board();
            // The piece may have been cleared by something else during the wait; the flag and both
            // references are still given back below.
            if (map && !piece->isRemoved()) {
                if (CGameRect* cell = map->getRect(piece)) cell->m_bAreaHit = 1;
                map->cleanOneBox(piece);
            }
            m_bShooting = false;
            piece->release();
            release();
        };
        piece->runAction(eng::Sequence::create(eng::DelayTime::create(wait), eng::CallFunc::create(clear)));
    };
    piece->runAction(eng::Sequence::create(eng::DelayTime::create(0.25f), eng::CallFunc::create(arrive)));
}

// The swap's way to fire a rainbow. Marking the cell as an area hit before die() spares the
// neighbours when finishShot() hits that cell; the chosen colour is also noted in the board data.
void CBoxSprite::startShot(CBoxSprite* target) {
    setRainbowTarget(target);
    if (target) dc()->m_pickedColours.push_back(target->m_nValue);
    CGameMap* map = board();
    if (CGameRect* cell = map ? map->getRect(m_nRow, m_nCol) : nullptr) cell->m_bAreaHit = 1;
    die();
}

// Ends a rainbow without a shot: it scores once and goes when the bubble's closing movement is
// over, or at once without an armature.
void CBoxSprite::caihongDie() {
    m_bBusy = true;
    removeEffectNode();
    setVisible(false);
    addScore();
    retain();
    eng::Node* arm = fx()->playArmature("caisepaopao", 3, dc()->m_pParticleLayer, getPosition(), 0.f, false, [this]() {
        removeElement();
        release();
    });
    if (arm) setEffectNode(arm);
    else {
        removeElement();
        release();
    }
}

// A column clearer at x = 200 gets its beam at x = 200 and the height of cell (5, 5), turned by 90
// degrees; a row clearer keeps its y and takes the middle's x.
void CBoxSprite::playLineEffect(bool column, int colour, eng::Vec2 at) {
    fx()->playSound("music/zhixianbaozha.mp3");
    playColourSound(kBurstSounds, colour);
    // The beam spans the board: centred on the board's middle across the line.
    const eng::Vec2 mid = CGameRect::centreOf(5, 5);
    const eng::Vec2 where = column ? eng::Vec2(at.x, mid.y) : eng::Vec2(mid.x, at.y);
    fx()->playSkeletal("effects", "boom", dc()->m_pParticleLayer, where, 0.3f, effectTint(colour), column ? 90.f : 0.f);
}

void CBoxSprite::playBombEffectAt(int colour, eng::Vec2 at, bool withBurstSound) {
    fx()->playSkeletal("effects", "baozha07", dc()->m_pParticleLayer, at, 1.5f, effectTint(colour), 0.f);
    fx()->playSound("music/zhadanbaozha.mp3");
    if (withBurstSound) playColourSound(kBurstSounds, colour);
}

void CBoxSprite::playBurstSound(int colour) { playColourSound(kBurstSounds, colour); }

// Turns the piece into a special: the sprite is hidden and a looping glow in the armature layer
// stands in for it. Line glows use index colour - 1 and bomb glows colour + 5, so colour 3 takes 2
// or 8. The colour in m_nValue stays, so the piece still matches. A style without a look of its
// own is only stored.
void CBoxSprite::runAnimation(int style) {
    const int colour = m_nValue;
    const eng::Vec2 pos = getPosition();
    eng::Node* particles = dc()->m_pParticleLayer;
    const eng::Color3B tint = effectTint(colour);
    eng::Node* glow = nullptr;
    switch (style) {
        case BOX_STYLE_CAIHONG:
            fx()->playParticle("lizi/dazhaolizi.plist", particles, pos, 0, 0);
            glow = fx()->createGlow("Boom", "MAX15", 0, 1.f);
            fx()->playSound("music/hechengcaihong.mp3");
            fx()->playSound("music/hechengcaihongpeiyin.mp3");
            break;
        case BOX_STYLE_ROW:
        case BOX_STYLE_COL: {
            const bool col = style == BOX_STYLE_COL;
            fx()->playSkeletal("effects", "boom01", particles, pos, 1.f, tint, col ? 90.f : 0.f);
            glow = fx()->createGlow("Boom", "", colour - 1, 1.2f);
            if (glow)
                if (eng::Node* arrow = fx()->createGlow("Boom", col ? "jiantou14" : "jiantou13", 0, 1.f))
                    glow->addChild(arrow);
            fx()->playSound("music/hechengzhixian.mp3");
            playColourSound(kSpecialSounds, colour);
            break;
        }
        case BOX_STYLE_ZHADAN:
            fx()->playSkeletal("effects", "boom02", particles, pos, 1.f, tint, 0.f);
            glow = fx()->createGlow("Boom", "", colour + 5, 1.2f);
            fx()->playSound("music/hechengzhixian.mp3");
            playColourSound(kSpecialSounds, colour);
            break;
        default: m_nStyle = style; return;
    }
    m_nStyle = style;
    setVisible(false);
    if (glow) {
        glow->setPosition(pos);
        glow->setScale(0.2f);
        if (dc()->m_pArmatureLayer) dc()->m_pArmatureLayer->addChild(glow);
        glow->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.1f, 1.f)));
        setEffectNode(glow);
    }
}

// Flies a counted element along a curve to the target display. The remaining number drops on
// landing and not when the piece is cleared, so the display changes as the icon arrives.
void CBoxSprite::moveArc(eng::Vec2 point) {
    const float w = getPositionX() > 360.f ? 200.f : 100.f;
    const float r = static_cast<float>(CTools::RandNum(0, static_cast<int>(w)));
    eng::BezierConfig cfg;
    cfg.controlPoint_1 = {r + w, getPositionY() + 400.f + CTools::RandNum(0, 100)};
    cfg.controlPoint_2 = {point.x + 50.f, point.y + 600.f};
    cfg.endPosition = point;
    const float d = 0.7f + 0.1f * CTools::RandNum(0, 4);
    auto end = [this]() {
        fx()->playSound("music/shoujimubiao.mp3");
        lis()->jarChangeState(2);
        if (m_nLayer == LAYER_DECOR) {
            // Tag 0 stands for a value with no counter. The number is lowered before
            // updateAimDisplay(), so the display reads the new one.
            int tag = 0;
            if (isPlainColour(m_nValue)) tag = NUM_AIM_COLOR1 + m_nValue - 1;
            else if (m_nValue == 7) tag = NUM_AIM_STONE;
            else if (m_nValue == 8) tag = NUM_AIM_ICE;
            if (tag) CProtectNum::sharedProtectNum()->changeNum(tag, -1);
            lis()->updateAimDisplay();
        }
        removeElement();
    };
    runAction(
        eng::Sequence::create(eng::EaseIn::create(eng::BezierTo::create(d, cfg), 2.f), eng::CallFunc::create(end)));
}

// The target icons' flight to their places in the target area: the curve of
// moveArc, but the icon arrives and stays there, so nothing is counted and
// nothing removed; the jar closes behind it.
void CBoxSprite::moveArc1(eng::Vec2 point) {
    eng::BezierConfig cfg;
    cfg.controlPoint_1 = {getPositionX() - 30.f - CTools::RandNum(0, 30),
                          getPositionY() + 400.f + CTools::RandNum(0, 100)};
    cfg.controlPoint_2 = {point.x + 50.f, point.y + 600.f};
    cfg.endPosition = point;
    const float d = 0.6f + 0.1f * CTools::RandNum(0, 2);
    auto end = []() {
        fx()->playSound("music/shoujimubiao.mp3");
        lis()->jarChangeState(4);
    };
    runAction(
        eng::Sequence::create(eng::EaseIn::create(eng::BezierTo::create(d, cfg), 2.f), eng::CallFunc::create(end)));
}

// ---- motions ----

void CBoxSprite::moveGravity(std::vector<eng::Vec2> path) {
    if (path.empty()) return;
    // The target cell's centre goes last; the source-side points keep their order.
    eng::Vec2 target = path.front();
    path.erase(path.begin());
    path.push_back(target);
    m_path = std::move(path);
    m_fVx = 0.f;
    m_fVy = -4.f;
    m_nWaypoint = 0;
    m_nBounces = 0;
    m_bLanded = false;
    m_bBouncing = false;
    m_bBusy = true;
    m_fTargetY = target.y;
    m_motion = Motion::Fall;
    updateFallVisibility();
    ensureUpdate();
}

// A falling piece is hidden at or above the line half a cell under the origin's y and shows once
// below it. One with a glow stays hidden because the glow is what the player sees.
void CBoxSprite::updateFallVisibility() {
    const float line = dc()->m_origin.y - kCellSize / 2;
    setVisible(getPositionY() < line && !m_pEffectNode && !m_bBurstStarted);
}

// One frame of falling. Speeds are negative downwards, so m_fSpeedLimit has to be negative and
// std::max() caps the fall. A waypoint in another column is approached at 45 degrees with 0.6 of
// gravity and limit: at m_fVy = -12 the piece moves 12 sideways and 12 down. That leg ends when x
// arrives and leaves y uncorrected; a vertical leg snaps y to its waypoint.
void CBoxSprite::stepFall() {
    eng::Vec2 p = getPosition();
    m_prevPos = p;
    const eng::Vec2 wp = m_path[m_nWaypoint];
    bool reached = false;
    if (wp.x != p.x) {
        m_fVy = std::max(m_fVy - m_fGravity * 0.6f, m_fSpeedLimit * 0.6f);
        const float speed = std::fabs(m_fVy);
        const float dx = wp.x - p.x;
        if (std::fabs(dx) <= speed) {
            p.x = wp.x;
            reached = true;
        } else {
            p.x += dx > 0 ? speed : -speed;
        }
        m_fVx = dx > 0 ? speed : -speed;
        p.y += m_fVy;
    } else {
        m_fVx = 0.f;
        m_fVy = std::max(m_fVy - m_fGravity, m_fSpeedLimit);
        p.y += m_fVy;
        if (p.y <= wp.y) {
            p.y = wp.y;
            reached = true;
        }
    }
    setPosition(p);
    // land() switches the motion to Bounce, so m_path is not read again with the index past its
    // end.
    if (reached && ++m_nWaypoint >= m_path.size()) land();
    updateFallVisibility();
}

// The piece stops being busy here, before the bounce, so the small hops do not hold up whoever
// waits for it. The squash is applied to the glow when there is one, since the sprite itself is
// hidden then.
void CBoxSprite::land() {
    m_bBusy = false;
    m_bLanded = true;
    m_bBouncing = true;
    m_fVy = -4.5f;
    m_motion = Motion::Bounce;
    fx()->playSound("music/bump.mp3");
    eng::Node* squashed = m_pEffectNode ? m_pEffectNode : this;
    squashed->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.133f, 1.2f, 0.8f), eng::ScaleTo::create(0.1f, 0.9f, 1.1f),
                              eng::ScaleTo::create(0.1f, 1.f, 1.f), eng::ScaleTo::create(0.083f, 1.1f, 0.9f),
                              eng::ScaleTo::create(0.067f, 0.95f, 1.05f), eng::ScaleTo::create(0.05f, 1.f, 1.f)));
}

// Hops above the target height and settles at the third touch. A step that would go below is
// mirrored in whole points: resting at 100 with speed -4.5, the next height is 95.5, so y becomes
// 100 + 4 = 104 and the speed turns upwards, reduced by the damping. The final snap to m_fTargetY
// also removes any offset left by a diagonal last leg.
void CBoxSprite::stepBounce() {
    float y = getPositionY();
    const float ty = m_fTargetY;
    const float next = y + m_fVy;
    if (next <= ty) {
        y = ty + std::trunc(ty - next);
        m_fVy = -m_fVy * m_fDamping;
        ++m_nBounces;
    } else {
        m_fVy = std::max(m_fVy - m_fGravity, m_fSpeedLimit);
        y += m_fVy;
    }
    if (m_nBounces >= 3) {
        y = ty;
        m_bBouncing = false;
        m_motion = Motion::None;
    }
    setPositionY(y);
}

void CBoxSprite::move(eng::Vec2 point) {
    m_bBusy = true;
    runAction(eng::Sequence::create(eng::MoveTo::create(m_fSwapTime, point),
                                    eng::CallFunc::create([this]() { m_bBusy = false; })));
}

// Swings the piece around the midpoint between its place and the target, for half a turn. From
// (100, 100) to (180, 100) the centre is (140, 100), the radius 40 and the angle runs from 180 to
// 360. The partner going the other way runs from 0 to 180, so the two pass on opposite sides.
void CBoxSprite::moveRound(eng::Vec2 point) {
    m_bBusy = true;
    if (getParent()) setLocalZOrder(10);
    const eng::Vec2 p = getPosition();
    const float rate = 180.f / 28.f;  // half a turn in 28 frames
    if (point == p) {
        // Nowhere to go: a full circle of radius 50 on its left, entered and
        // left at its lowest point (-90 degrees); the end puts it back in place.
        m_roundCentre = {p.x - 50.f, p.y};
        m_fRoundRadius = 50.f;
        m_fRoundAngle = -90.f;
        m_fRoundEnd = 270.f;
        m_fRoundStep = rate * 2.f;
    } else {
        m_roundCentre = {(p.x + point.x) / 2, (p.y + point.y) / 2};
        m_fRoundRadius = p.distance(point) / 2;
        const float toDeg = 180.f / 3.14159265f;
        m_fRoundAngle = std::atan2(p.y - m_roundCentre.y, p.x - m_roundCentre.x) * toDeg;
        m_fRoundEnd = std::atan2(point.y - m_roundCentre.y, point.x - m_roundCentre.x) * toDeg;
        // The angle only grows in stepRound(), so the end must lie above the start; 0 becomes 360
        // when starting from 180.
        if (m_fRoundEnd <= m_fRoundAngle) m_fRoundEnd += 360.f;
        m_fRoundStep = rate;
    }
    m_roundPoint = point;
    m_motion = Motion::Round;
    ensureUpdate();
}

void CBoxSprite::stepRound() {
    m_fRoundAngle += m_fRoundStep;
    if (m_fRoundAngle >= m_fRoundEnd) {
        // The exact point replaces the last computed one, so rounding cannot leave the piece off
        // its centre, which finishShot() compares exactly. The draw order raised by moveRound() is
        // put back as well.
        setPosition(m_roundPoint);
        if (getParent()) setLocalZOrder(LAYER_BOX);
        m_bBusy = false;
        m_motion = Motion::None;
        return;
    }
    const float a = m_fRoundAngle * 3.14159265f / 180.f;
    setPosition(m_roundCentre.x + m_fRoundRadius * std::cos(a), m_roundCentre.y + m_fRoundRadius * std::sin(a));
}

void CBoxSprite::syncEffectNode() {
    // Only box pieces move with their effect node. The armatures of floor, locks and blockers stay
    // where they were started.
    if (m_nLayer != LAYER_BOX) return;
    if (m_pEffectNode && m_pEffectNode->getPosition() != getPosition()) m_pEffectNode->setPosition(getPosition());
}

void CBoxSprite::update(float dt) {
    (void)dt;  // falls move by constant per-frame speeds
    switch (m_motion) {
        case Motion::Fall: stepFall(); break;
        case Motion::Bounce: stepBounce(); break;
        case Motion::Round: stepRound(); break;
        case Motion::None: break;
    }
    // Comes after the motion step, so the glow shows this frame's position and does not trail one
    // frame behind.
    syncEffectNode();
}

// ---- octopus ----

void CBoxSprite::changeZhangyu(int rotation) {
    m_nRotation = rotation;
    setVisible(false);
    eng::Node* layer = dc()->m_pArmatureLayer;
    if (m_pEffectNode) {
        m_pEffectNode->setRotation(static_cast<float>(rotation));
        fx()->playArmatureMovement(m_pEffectNode, 0, true, nullptr);
    } else {
        setEffectNode(
            fx()->playArmature("zhangyu", 0, layer, getPosition(), static_cast<float>(rotation), true, nullptr));
    }
    const std::string hp = std::to_string(m_nHp);
    if (!m_pHpLabel) {
        m_pHpLabel = fx()->createDigitLabel(hp, "uiLayer/shangdian/djsd_payabishuzi.png", 18, 24, '0');
        if (m_pHpLabel) {
            m_pHpLabel->retain();
            m_pHpLabel->setScale(0.7f);
            m_pHpLabel->setPosition(getPosition() + eng::Vec2(15.f, -15.f));
            if (layer) layer->addChild(m_pHpLabel, 30);
        }
    } else {
        fx()->setDigitLabelText(m_pHpLabel, hp);
    }
}

void CBoxSprite::zhangyuWaitTimeToDie(float delay) {
    // Busy until the hit lands, so the board does not settle under a dying octopus.
    m_bBusy = true;
    if (delay <= 0.f) {
        zhangyuHurt();
        return;
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this]() { zhangyuHurt(); })));
}

// Takes one hit point. A survivor is free again at once and plays its hurt movement before
// returning to idle; at zero it stays busy and dies. Hits during the death movement are ignored.
void CBoxSprite::zhangyuHurt() {
    if (m_bRemoved || m_bOctopusDying) return;
    m_nHp = std::max(m_nHp - 1, 0);
    if (m_nHp <= 0) {
        zhangyudie();
        return;
    }
    m_bBusy = false;
    fx()->playSound("music/zhangyuaida.mp3");
    if (m_pEffectNode) {
        eng::Node* arm = m_pEffectNode;
        fx()->playArmatureMovement(arm, 2, false, [arm]() {
            CDataCenter::sharedDataCenter()->effects()->playArmatureMovement(arm, 0, true, nullptr);
        });
    }
    if (m_pHpLabel) {
        fx()->setDigitLabelText(m_pHpLabel, std::to_string(m_nHp));
        m_pHpLabel->runAction(
            eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.9f), eng::ScaleTo::create(0.2f, 0.7f)));
    }
}

// Plays the death movement and only then frees the cell, so the octopus blocks its place until it
// has gone. The dying flag admits one death, which keeps the retain and the release in finish()
// paired.
void CBoxSprite::zhangyudie() {
    if (m_bRemoved || m_bOctopusDying) return;
    m_bOctopusDying = true;
    fx()->playSound("music/zhangyusiwang.mp3");
    m_bBusy = true;
    if (m_pHpLabel) {
        if (m_pHpLabel->getParent()) m_pHpLabel->removeFromParent();
        m_pHpLabel->release();
        m_pHpLabel = nullptr;
    }
    retain();
    auto finish = [this]() {
        CGameMap* map = board();
        if (CGameRect* cell = map ? map->getRect(m_nRow, m_nCol) : nullptr) {
            // The slot is cleared only while it still holds this octopus, so an element placed
            // there meanwhile is kept.
            if (cell->getBoxSprite(LAYER_BLOCK) == this) cell->setBoxSpriteNull(LAYER_BLOCK);
            map->updateBoxArr();
        }
        removeElement();
        release();
    };
    if (m_pEffectNode) fx()->playArmatureMovement(m_pEffectNode, 3, false, finish);
    else finish();
}

// Alternates between turns: odd calls rotate by 90 degrees, even calls spit ink in the direction
// faced, so the first call always turns. The stored rotation changes at once and wraps from 270 to
// 0, while the armature takes 0.5 s to follow.
void CBoxSprite::zhangyuAttack() {
    ++m_nTurn;
    eng::Node* arm = m_pEffectNode;
    if (m_nTurn % 2 == 1) {
        fx()->playSound("music/zhangyuzhuanxiang.mp3");
        m_bBusy = true;
        m_nRotation = (m_nRotation + 90) % 360;
        auto done = [this]() { m_bBusy = false; };
        if (arm) {
            arm->runAction(eng::RotateBy::create(0.5f, 90.f));
            runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create(done)));
        } else {
            done();
        }
        return;
    }
    fx()->playSound("music/zhangyugongji.mp3");
    if (arm)
        fx()->playArmatureMovement(arm, 1, false, [arm]() {
            CDataCenter::sharedDataCenter()->effects()->playArmatureMovement(arm, 0, true, nullptr);
        });
    m_bBusy = true;
    auto ink = [this]() {
        static const int dr[4] = {-1, 0, 1, 0};
        static const int dcl[4] = {0, 1, 0, -1};
        // Directions 0 to 3 are up to row - 1, column + 1, row + 1 and column - 1. At rotation 90
        // in cell (5, 5) the ink reaches (5, 6) and (5, 7).
        const int dir = (m_nRotation / 90) % 4;
        CGameMap* map = board();
        if (map) {
            for (int dist = 1; dist <= 2; ++dist) {
                const int r = m_nRow + dr[dir] * dist;
                const int c = m_nCol + dcl[dir] * dist;
                CGameRect* cell = map->getRect(r, c);
                // Cells that are outside, without a piece or locked are skipped one by one, so a
                // lock next to the octopus does not shield the cell behind it.
                if (!cell || cell->m_layer[LAYER_BOX] <= 0 || cell->m_layer[LAYER_LOCK] != 0) continue;
                // The old piece goes and the slot is emptied before changeRect() puts the black
                // one in, so the cell does not keep a pointer to a removed piece.
                if (CBoxSprite* piece = cell->getBoxSprite(LAYER_BOX)) piece->removeElement();
                cell->setBoxSpriteNull(LAYER_BOX);
                cell->changeRect(LAYER_BOX, COLOR_HEISE);
                playOneShotArmature("zhangyu", 4, CGameRect::centreOf(r, c));
            }
            map->updateBoxArr();
        }
        m_bBusy = false;
    };
    runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::CallFunc::create(ink)));
}

// ---- tornado ----

void CBoxSprite::longjuanfeng(bool grow) {
    runAction(eng::RepeatForever::create(eng::RotateBy::create(1.5f, 360.f)));
    if (grow) {
        m_bBusy = true;
        setScale(0.1f);
        runAction(eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.f),
                                        eng::CallFunc::create([this]() { m_bBusy = false; })));
    }
}

// ---- black and grey ----

void CBoxSprite::heiseWaitTimeToDie(float delay) {
    if (m_bBusy) return;  // already turning
    m_bBusy = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(std::max(delay, 0.f)),
                                    eng::CallFunc::create([this]() { heisesiwang(); })));
}

// Turns black into grey. The cell is checked before this element is removed, and it gets the grey
// piece only if this one was still its occupant.
void CBoxSprite::heisesiwang() {
    if (m_bRemoved) return;
    fx()->playSound("music/heibianhui.mp3");
    playOneShotArmature("heibp", 0, getPosition());
    CGameMap* map = board();
    CGameRect* cell = map ? map->getRect(m_nRow, m_nCol) : nullptr;
    const bool holdsCell = cell && cell->getBoxSprite(LAYER_BOX) == this;
    removeElement();
    if (holdsCell) {
        cell->setBoxSpriteNull(LAYER_BOX);
        cell->changeRect(LAYER_BOX, COLOR_HUISE);
        map->updateBoxArr();
    }
}

// The first hit decides the colour: later calls are dropped while the piece is busy.
void CBoxSprite::huiseWaitTimeToDie(int colour, float delay) {
    if (m_bBusy) return;
    m_bBusy = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(std::max(delay, 0.f)),
                                    eng::CallFunc::create([this, colour]() { huisesiwang(colour); })));
}

// Turns grey into an ordinary piece of the given colour. The new piece takes over the cell at once
// and grows in 0.3 s, while the grey one, no longer in the cell, shrinks for 0.2 s and removes
// itself.
void CBoxSprite::huisesiwang(int colour) {
    if (m_bRemoved) return;
    fx()->playSound("music/huibianputong.mp3");
    CGameMap* map = board();
    CGameRect* cell = map ? map->getRect(m_nRow, m_nCol) : nullptr;
    if (cell && cell->getBoxSprite(LAYER_BOX) == this) {
        cell->setBoxSpriteNull(LAYER_BOX);
        // During rage the new piece must look like the others: colour 3 is made with code 12,
        // while its value stays 3.
        const int code = (dc()->m_bRage && colour <= 6) ? colour + 9 : colour;
        if (CBoxSprite* fresh = CGameRect::createElement(LAYER_BOX, code, m_nRow, m_nCol)) {
            fresh->m_nValue = colour;
            cell->setBoxSprite(fresh);
            fresh->m_bBusy = true;
            fresh->setScale(0.1f);
            fresh->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.f),
                                                   eng::CallFunc::create([fresh]() { fresh->m_bBusy = false; })));
        }
        map->updateBoxArr();
    }
    stopAllActions();
    runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.1f), eng::CallFunc::create([this]() { removeElement(); })));
}

// ---- rage look ----

// The piece keeps its object and only changes its tile: the play layer's
// selection, hints and flights hold plain pointers to pieces, and the rage
// look is switched while the player may still be touching the board.
static void replaceLook(CBoxSprite* piece, int code) {
    if (piece->m_nStyle >= 2 || !isPlainColour(piece->m_nValue) || piece->isRemoved()) return;
    piece->m_bBusy = true;
    piece->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.f, 0.1f), eng::CallFunc::create([piece, code]() {
                                  // The piece is free again halfway through, so it can be hit
                                  // while opening. If it was removed during the squash, its tile
                                  // is left alone.
                                  piece->m_bBusy = false;
                                  if (piece->isRemoved()) return;
                                  const int colour = piece->m_nValue;
                                  piece->setCode(code);
                                  piece->m_nValue = colour;
                                  piece->runAction(eng::ScaleTo::create(0.2f, 1.f, 1.f));
                                  if (CGameMap* map = CDataCenter::sharedDataCenter()->m_pGameMap) map->updateBoxArr();
                              })));
}

// Colour 3 becomes code 12 for the rage look and code 103 for the normal one, which maps back to
// the tile of code 3. Special pieces keep their glow and are not touched.
void CBoxSprite::changeBaonu() { replaceLook(this, m_nValue + 9); }
void CBoxSprite::changeputong() { replaceLook(this, m_nValue + 100); }
