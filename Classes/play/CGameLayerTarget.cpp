// Targets, moves, score, the star bar and the floating labels.
#include <cstdio>

#include "board/CBoxSprite.h"
#include "board/CGameMap.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "play/CBossNode.h"
#include "play/CGameLayer.h"
#include "play/ILevelPage.h"
#include "play/JarNode.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"
#include "play/RoleNode.h"

namespace {
// An icon's children are found by three tags: 100 is the count, 101 the tick and 102 the plate.
constexpr int kLabelTag = 100;
constexpr int kFloatingTag = 8888;
constexpr float kComboWordRise = 130.f;
// An action tag, by which updateAim stops a bump still running on an icon.
constexpr int kBumpTag = 8889;
// Offset from the target area at which initTarget places the icons before they fly to their final
// places.
const eng::Vec2 kAimBase(-170.f, -420.f);
const eng::Vec2 kStarBarPos[3] = {{91.f, 57.f}, {177.f, 57.f}, {263.f, 57.f}};
// Shared by the unlit and the lit stars, so that a lit one covers the other exactly.
const float kStarX[3] = {121.6575f, 213.315f, 305.f};
const char* const kBarFiles[3] = {"img/jindutiao_1.png", "img/jindutiao_2.png", "img/jindutiao_3.png"};

std::string decimal(int v) { return std::to_string(v); }

// Counter of a mode-3 colour target (colour 1..6).
int colourTag(int colour) { return NUM_AIM_COLOR1 + colour - 1; }

// Final places of n icons of modes 3 and 4 (slot k of n), round the target
// area's centre: up to three side by side, four to six in two rows of three
// (the last row centred), every icon with its count below it and clear of
// its neighbours.
void finalPlace(int n, int k, eng::Vec2& pos, float& scale) {
    if (n <= 3) {
        const float step = 92.f;
        // Centres the row on x = 0: two icons stand at -46 and 46, three at -92, 0 and 92.
        pos = eng::Vec2((k - (n - 1) / 2.f) * step, 20.f);
        scale = n == 1 ? 0.8f : 0.72f;
        return;
    }
    // The second row holds n - 3 icons and is centred by its own count: with n = 5, slots 3 and 4
    // stand at -46 and 46; with n = 4, slot 3 stands at 0. Counts above six would need another
    // row.
    const int perRow = 3, row = k / perRow, inRow = row == 0 ? perRow : n - perRow;
    const float step = 92.f;
    pos = eng::Vec2((k % perRow - (inRow - 1) / 2.f) * step, row == 0 ? 52.f : -30.f);
    scale = 0.56f;
}

// Start offsets of n icons (slot k of n), round the banner: the final
// layout, spread a little wider.
void startPlace(int n, int k, eng::Vec2& pos, float& scale) {
    finalPlace(n, k, pos, scale);
    // Only the places spread, not the size: the outer icons of three start at -119.6 and 119.6
    // instead of 92 either side.
    pos = eng::Vec2(pos.x * 1.3f, pos.y * 1.3f);
}

// The count under a target icon: on a dark plate, so the digits read on any
// background and over any piece.
eng::Node* countLabel(int value, const std::string& font) {
    eng::Node* label = PlayFx::label(std::to_string(value), font, 36);
    return label;
}
void addPlate(CBoxSprite* icon) {
    eng::LayerColor* plate = eng::LayerColor::create(eng::Color4B(30, 20, 50, 200), 66.f, 38.f);
    // Half the plate's size is taken off, so its centre lies at (40, -15), the place of the count
    // label.
    plate->setPosition(40.f - 33.f, -15.f - 19.f);
    icon->addChild(plate, 0, kLabelTag + 2);
}
}  // namespace

// ---- moves and score ------------------------------------------------------

void CGameLayer::updateStep() {
    if (m_pPage && PlayServices::num(NUM_MOVES) >= 0) m_pPage->updateStep();
    if (!bossLevel() && PlayServices::num(NUM_MOVES) <= 3 && m_nEndState == PlayRules::END_PLAYING)
        witchState(PlayRules::WITCH_WORRIED);
}

// Refreshes only the move counter; the icons come from initTarget or updateAim.
void CGameLayer::initAim() {
    if (m_pPage) m_pPage->updateStep();
}

// Without a page the bar is advanced directly, so stars are still counted.
void CGameLayer::updateGameScore() {
    if (m_pPage) m_pPage->updateScore();  // which calls updateScoreBar
    else updateScoreBar();
}

void CGameLayer::updateToolsNum() {
    if (m_pPage) m_pPage->updateToolsNum();
}

void CGameLayer::initGameTools() {
    if (m_pPage) m_pPage->initGameTools();
}

void CGameLayer::buildScoreBar() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    m_pStarBar = PlayFx::sprite("img/GameLevelStarFillArea.png");
    m_pStarBar->setPosition(win.width - 200, win.height - 350);
    addChild(m_pStarBar, 28);
    for (int k = 0; k < 3; ++k) {
        eng::Node* bar = PlayFx::bar(kBarFiles[k], false);
        bar->setPosition(kStarBarPos[k]);
        // The tag is the star's index, by which updateScoreBar finds the bar.
        m_pStarBar->addChild(bar, 0, k);
        eng::Sprite* star = PlayFx::sprite("img/star_for_bar_01.png");
        star->setScale(1.5f);
        star->setPosition(kStarX[k], 57.f);
        m_pStarBar->addChild(star, 1);
    }
}

// The percentages are read from m_scoreBar after advanceScoreBar has run on it; its result is a
// bit mask of the stars to light in this call.
void CGameLayer::updateScoreBar() {
    int thresholds[3];
    PlayContext::starThresholds(thresholds);
    const int lit = PlayRules::advanceScoreBar(m_scoreBar, PlayServices::num(NUM_SCORE), thresholds);
    for (int k = 0; k < 3; ++k) {
        if (m_pStarBar)
            if (eng::Node* bar = m_pStarBar->getChildByTag(k)) PlayFx::setPercent(bar, m_scoreBar.percent[k]);
        // A mask of 5 lights stars 0 and 2 and leaves star 1 alone.
        if (!(lit & (1 << k))) continue;
        ++m_nStarEffects;
        PlayFx::sound("music/dadaoxingxing.mp3");
        if (!m_pStarBar) continue;
        eng::Sprite* star = PlayFx::sprite("img/star2.png");
        star->setScale(1.5f);
        star->setPosition(kStarX[k], 57.f);
        m_pStarBar->addChild(star, 2);
        if (eng::Node* burst = PlayFx::particle("lizi/star.plist")) {
            burst->setScale(1.5f);
            burst->setPosition(kStarX[k], 57.f);
            m_pStarBar->addChild(burst, 3);
        }
    }
}

// ---- target icons -----------------------------------------------------------

void CGameLayer::aimPlace(int n, int k, eng::Vec2& pos, float& scale) { finalPlace(n, k, pos, scale); }

// The colours a collect level asks for, in increasing order (all six at most).
// A colour marked -1 is no target; neither is one that asks for nothing
// when the level opens (a table may write 0 for "not a target").
std::vector<int> CGameLayer::colourTargets() const {
    std::vector<int> colours;
    // The six counters must have consecutive ids, since colourTag adds colour - 1 to the first:
    // colour 4 reads NUM_AIM_COLOR1 + 3. The loop ends early once kMaxAimIcons colours are found.
    for (int c = 1; c <= 6 && colours.size() < kMaxAimIcons; ++c)
        if (PlayServices::num(colourTag(c)) > 0) colours.push_back(c);
    return colours;
}

// Creates an icon and enters it in m_aimBoxes, where updateAim and createAimBox look it up. The
// caller must still place, scale and attach it. If no sprite can be made, the slot keeps its value
// and the result is null.
CBoxSprite* CGameLayer::makeAimIcon(int a, int b, int slot, bool withLabel, int count) {
    CBoxSprite* icon = CBoxSprite::createWithTexture(a, b, 0, 0);
    if (!icon) return nullptr;
    m_aimBoxes[slot] = icon;
    if (withLabel) {
        addPlate(icon);
        eng::Node* label = countLabel(count, "font/walibi-holland.ttf");
        label->setPosition(40, -15);
        icon->addChild(label, 1, kLabelTag);
    }
    return icon;
}

void CGameLayer::setAimLabel(CBoxSprite* icon, int value) {
    if (!icon) return;
    eng::Node* label = icon->getChildByTag(kLabelTag);
    if (!label) {
        // Checked apart from the label, so a plate already there is not doubled.
        if (!icon->getChildByTag(kLabelTag + 2)) addPlate(icon);
        label = countLabel(value, "font/Porkys[1].ttf");
        label->setPosition(40, -15);
        icon->addChild(label, 1, kLabelTag);
    } else {
        PlayFx::setText(label, decimal(value));
    }
}

// Replaces count and plate by a tick. updateAim calls it again on later updates of a finished
// colour, so the tick is added once only.
void CGameLayer::tickAim(CBoxSprite* icon) {
    if (!icon) return;
    // Removed before the test for the tick, because setAimLabel may have built them again on a
    // ticked icon.
    if (eng::Node* label = icon->getChildByTag(kLabelTag)) label->removeFromParent();
    if (eng::Node* plate = icon->getChildByTag(kLabelTag + 2)) plate->removeFromParent();
    if (icon->getChildByTag(kLabelTag + 1)) return;
    eng::Sprite* tick = PlayFx::sprite("img/duihao.png");
    tick->setScale(0.7f);
    tick->setPosition(40, -15);
    icon->addChild(tick, 2, kLabelTag + 1);
}

// Lists the icons of the level's mode first, since their places depend on how many there are, then
// creates them at their start places and sends them home after a second. TargetCount ends up as
// the number of icons that could be made.
void CGameLayer::initTarget(float) {
    TargetCount = 0;
    m_bTargetsBuilt = true;
    eng::Sprite* banner = PlayFx::sprite("bigPic/ui_top_z.png");
    banner->setPosition(360, 668);
    banner->setScale(1.3f);
    addChild(banner, 100);
    // The banner starts to fade after one second, the moment the icons leave.
    banner->runAction(
        eng::Sequence::create(eng::DelayTime::create(1.f), eng::FadeOut::create(0.5f), eng::RemoveSelf::create()));
    eng::Node* area = m_pPage ? m_pPage->getAimNode() : nullptr;
    if (!area) area = this;
    struct Icon {
        int a, b;
        bool label;
        int count;
    };
    std::vector<Icon> icons;
    const int m = mode();
    if (m == MODE_ICE) icons.push_back({1, 1, true, PlayServices::num(NUM_AIM_ICE)});
    if (m == MODE_STONE) icons.push_back({2, 1, true, PlayServices::num(NUM_AIM_STONE)});
    if (m == MODE_MONSTER) icons.push_back({4, 2, true, PlayServices::num(NUM_AIM_MONSTER)});
    if (m == MODE_COLLECT) {
        // Stored rather than asked again: colourTargets lists only counts above zero, so a later
        // call would drop finished colours and shift the slots of the rest.
        m_targetColours = colourTargets();
        for (int c : m_targetColours) icons.push_back({3, c, true, PlayServices::num(colourTag(c))});
    }
    if (m == MODE_BOSS)
        if (CBossNode* boss = PlayContext::boss())
            for (int c = 1; c <= 6 && icons.size() < kMaxAimIcons; ++c)
                if (boss->checkIsCanHurt(c)) icons.push_back({3, c, false, 0});
    const int n = int(icons.size());
    for (int k = 0; k < n; ++k) {
        CBoxSprite* icon = makeAimIcon(icons[k].a, icons[k].b, k, icons[k].label, icons[k].count);
        if (!icon) continue;
        ++TargetCount;
        eng::Vec2 start;
        float scale = 0.8f;
        startPlace(n, k, start, scale);
        // A single icon starts in the middle, at kAimBase + (0, 20) = (-170, -400).
        if (m == MODE_ICE || m == MODE_STONE || m == MODE_MONSTER) {
            start = eng::Vec2(0, 20);
            scale = 0.8f;
        }
        icon->setPosition(kAimBase + start);
        icon->setScale(scale);
        area->addChild(icon, 30);
        eng::Vec2 dest;
        float destScale = scale;
        if (m == MODE_COLLECT || m == MODE_BOSS) finalPlace(n, k, dest, destScale);
        else dest = m == MODE_ICE ? eng::Vec2(0, 20) : eng::Vec2(0, 0);
        const int slot = k;
        icon->runAction(
            eng::Sequence::create(eng::DelayTime::create(1.f), eng::CallFunc::create([this, icon, dest, slot]() {
                                      // Tied to the second icon, so several icons leaving together
                                      // open the jar once.
                                      if (slot == 1) jarState(PlayRules::JAR_OPEN1);
                                      flyIconHome(icon, dest);
                                  })));
    }
}

void CGameLayer::flyIconHome(CBoxSprite* icon, const eng::Vec2& dest) { icon->moveArc1(dest); }

// Sends a copy of a piece to its target icon. If a matching icon exists, the copy flies there and
// the counter is left alone here; otherwise the copy is dropped, the counter lowered at once and
// updateAim called, so the target still progresses.
void CGameLayer::createAimBox(int a, int b, eng::Vec2 point, int row, int col) {
    jarState(PlayRules::JAR_OPEN1);
    CBoxSprite* copy = CBoxSprite::createWithTexture(a, b, row, col);
    if (!copy) return;
    eng::Node* holder = m_pBoxBatchB ? m_pBoxBatchB : this;
    copy->setPosition(holder->convertToNodeSpace(point));
    holder->addChild(copy, 30);
    const int m = mode();
    // Icon and copy may have different parents, so the icon's place goes through world space; dx
    // shifts the aim sideways.
    auto flyTo = [&](CBoxSprite* icon, float dx) {
        const eng::Vec2 world =
            icon->getParent() ? icon->getParent()->convertToWorldSpace(icon->getPosition()) : icon->getPosition();
        copy->runAction(eng::ScaleTo::create(2.f, 0.4f));
        copy->moveArc(holder->convertToNodeSpace(world + eng::Vec2(dx, 0)));
    };
    if ((m == MODE_ICE || m == MODE_STONE) && m_aimBoxes[0]) {
        m_bPieceInFlight = true;
        flyTo(m_aimBoxes[0], 30.f);
        return;
    }
    if (m == MODE_COLLECT) {
        for (CBoxSprite* icon : m_aimBoxes) {
            if (icon && PlayBoard::colour(icon) == b) {
                m_bPieceInFlight = true;
                flyTo(icon, 0.f);
                return;
            }
        }
    }
    // No icon to fly to (targets not shown yet, or a kind without icon): the
    // piece still counts, at once.
    copy->removeFromParent();
    // b from 1 to 6 is a colour, 7 the stone counter and 8 the ice counter; for 3 the tag is
    // NUM_AIM_COLOR1 + 2. Other values keep -1 and change nothing.
    int tag = -1;
    if (b >= 1 && b <= 6) tag = colourTag(b);
    if (b == 7) tag = NUM_AIM_STONE;
    if (b == 8) tag = NUM_AIM_ICE;
    // The test for more than zero keeps extra pieces from driving a finished counter negative.
    if (tag >= 0 && PlayServices::num(tag) > 0) PlayServices::changeNum(tag, -1);
    updateAim();
}

// Brings the icons in line with the counters and calls gameWin when the counted targets are met.
// An icon not built yet is created here at its final place, without the flight, so the method
// works before initTarget as well.
void CGameLayer::updateAim() {
    const int m = mode();
    eng::Node* area = m_pPage ? m_pPage->getAimNode() : nullptr;
    if (!area) area = this;
    if (m == MODE_ICE || m == MODE_STONE || m == MODE_MONSTER) {
        const int tag = m == MODE_ICE ? NUM_AIM_ICE : m == MODE_STONE ? NUM_AIM_STONE : NUM_AIM_MONSTER;
        const int count = PlayServices::num(tag);
        CBoxSprite* icon = m_aimBoxes[0];
        if (icon) {
            setAimLabel(icon, count);
            icon->runAction(
                eng::Sequence::create(eng::ScaleTo::create(0.07f, 0.9f), eng::ScaleTo::create(0.15f, 0.7f)));
            // The state test keeps updates that arrive after the end from winning the level again.
            if (count == 0 && m_nEndState == PlayRules::END_PLAYING) {
                tickAim(icon);
                gameWin();
            }
        } else {
            const int a = m == MODE_ICE ? 1 : m == MODE_STONE ? 2 : 4;
            const int b = m == MODE_MONSTER ? 2 : 1;
            if ((icon = makeAimIcon(a, b, 0, true, count))) {
                icon->setPosition(0, 20);
                icon->setScale(0.8f);
                area->addChild(icon, 30);
                TargetCount = 1;
            }
            if (count == 0 && m_nEndState == PlayRules::END_PLAYING) gameWin();
        }
        return;
    }
    if (m == MODE_COLLECT) {
        // Filled here only if initTarget has not done it; from then on slot k stays with the same
        // colour.
        if (m_targetColours.empty()) m_targetColours = colourTargets();
        const std::vector<int>& colours = m_targetColours;
        const int n = int(colours.size());
        int done = 0;
        for (int k = 0; k < n; ++k) {
            const int count = PlayServices::num(colourTag(colours[k]));
            CBoxSprite* icon = m_aimBoxes[k];
            if (!icon) {
                eng::Vec2 pos;
                float scale;
                finalPlace(n, k, pos, scale);
                if ((icon = makeAimIcon(3, colours[k], k, true, count))) {
                    icon->setPosition(pos);
                    icon->setScale(scale);
                    area->addChild(icon, 30);
                }
            } else {
                eng::Node* label = icon->getChildByTag(kLabelTag);
                // The old number is read from the label before setAimLabel overwrites it: a label
                // of 5 with a count of 4 gives a bump. An icon without a label compares the count
                // with itself and stays still.
                const int shown = label ? std::atoi(PlayFx::text(label).c_str()) : count;
                // A ticked icon has no label and must not get one back.
                if (label) setAimLabel(icon, count);
                if (count < shown) {
                    // A bump from its resting size: bumps that come close
                    // together must not leave the icon growing.
                    eng::Vec2 home;
                    float s = 1.f;
                    finalPlace(n, k, home, s);
                    icon->stopActionByTag(kBumpTag);
                    eng::Action* bump =
                        eng::Sequence::create(eng::ScaleTo::create(0.07f, s + 0.2f), eng::ScaleTo::create(0.15f, s));
                    bump->setTag(kBumpTag);
                    icon->runAction(bump);
                }
            }
            if (count <= 0) {
                tickAim(icon);
                ++done;
            }
        }
        // With no colours done equals n at once, so n > 0 keeps an empty list from winning.
        if (n > 0 && done == n && m_nEndState == PlayRules::END_PLAYING) gameWin();
        return;
    }
    if (m == MODE_BOSS) {
        CBossNode* boss = PlayContext::boss();
        if (!boss) return;
        std::vector<int> colours;
        for (int c = 1; c <= 6 && colours.size() < kMaxAimIcons; ++c)
            if (boss->checkIsCanHurt(c)) colours.push_back(c);
        const int n = int(colours.size());
        for (int k = 0; k < n; ++k) {
            if (m_aimBoxes[k]) continue;
            eng::Vec2 pos;
            float scale;
            finalPlace(n, k, pos, scale);
            if (CBoxSprite* icon = makeAimIcon(3, colours[k], k, false, 0)) {
                icon->setPosition(pos);
                icon->setScale(scale);
                area->addChild(icon, 30);
            }
        }
    }
}

// ---- combo and floating labels ------------------------------------------------

void CGameLayer::showCombo() {
    // Raised before it is read, so a first clear that gives 1 shows no word and the second, with
    // 2, does.
    PlayServices::changeNum(NUM_COMBO, 1);
    const int combo = PlayServices::num(NUM_COMBO);
    if (combo >= 2) {
        PlayFx::sound("music/combo.mp3");
        showLabel(PlayRules::LABEL_COMBO);
    }
    if (!bossLevel()) {
        const int state = PlayRules::witchStateForCombo(combo);
        if (state >= 0) witchState(state);
    }
}

// Words of one kind come quickly one after another in a cascade: a new one
// hides the earlier ones still fading, so two are never drawn over each
// other. They stay in place, hidden, until their own ends run (a praise
// word's end counts the cascade).
void CGameLayer::hideEarlierWords(const std::string& kind) {
    if (!m_pUiGroup) return;
    // The name is needed besides the tag, because combo and praise words share kFloatingTag and
    // must not hide each other.
    for (eng::Node* n : m_pUiGroup->getChildren())
        if (n->getTag() == kFloatingTag && n->getName() == kind) n->setVisible(false);
}

void CGameLayer::showLabel(int kind) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const int combo = PlayServices::num(NUM_COMBO);
    if (kind == PlayRules::LABEL_COMBO) {
        // Called before the new word joins m_pUiGroup, or it would hide that one too.
        hideEarlierWords("combo");
        eng::Sprite* word = PlayFx::sprite("font/youxineiwz11.png");
        word->setName("combo");
        // Above the praise word, which shows at the centre in the same turn.
        word->setPosition(0.31f * win.width, win.height / 2 + kComboWordRise);
        word->setOpacity(0);
        eng::Node* number = PlayFx::digitLabel(decimal(combo), "font/youxineiwz19.png", 32, 40, '0');
        number->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        number->setPosition(0.08f * win.width, 0);
        number->setScale(1.8f);
        word->addChild(number);
        m_pUiGroup->addChild(word, 100, kFloatingTag);
        word->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::FadeIn::create(0.15f),
                               eng::Sequence::create(eng::MoveBy::create(0.15f, eng::Vec2(0.18f * win.width, 0)),
                                                     eng::MoveBy::create(0.05f, eng::Vec2(-0.03f * win.width, 0)))),
            eng::DelayTime::create(0.2f), eng::FadeOut::create(0.4f), eng::RemoveSelf::create()));
        // Matches the word's own times: 0.2 s of sliding and 0.2 s of waiting make 0.4 s, then
        // both fade for 0.4 s.
        number->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::FadeOut::create(0.4f)));
        return;
    }
    if (kind == PlayRules::LABEL_PRAISE) {
        // Counted for each praise call, even below combo 3 where no word shows; both branches
        // therefore end in WinCallBack.
        ++m_nCascadeLabels;
        const char* file = nullptr;
        const char* snd = nullptr;
        if (combo >= 7) {
            file = "font/youxineiwz16.png";
            snd = "music/perfect.mp3";
        } else if (combo >= 5) {
            file = "font/youxineiwz15.png";
            snd = "music/cool.mp3";
        } else if (combo >= 3) {
            file = "font/youxineiwz14.png";
            snd = "music/good.mp3";
        }
        auto done = eng::CallFuncN::create([this](eng::Node* n) { WinCallBack(n); });
        if (file) {
            PlayFx::sound(snd);
            hideEarlierWords("praise");
            eng::Sprite* word = PlayFx::sprite(file);
            word->setName("praise");
            word->setPosition(win.width / 2, win.height / 2);
            word->setScale(0.1f);
            word->setOpacity(0);
            m_pUiGroup->addChild(word, 100, kFloatingTag);
            word->runAction(eng::FadeIn::create(0.2f));
            // WinCallBack comes after 0.25 + 0.1 + 0.3 + 0.6 + 0.5 = 1.75 s, half a second after
            // the word has faded. The sequence does not remove the word itself but hands it to
            // that callback.
            word->runAction(eng::Sequence::create(eng::ScaleTo::create(0.25f, 1.2f), eng::ScaleTo::create(0.1f, 1.f),
                                                  eng::DelayTime::create(0.3f), eng::FadeOut::create(0.6f),
                                                  eng::DelayTime::create(0.5f), done));
        } else {
            // An empty node carries the actions, so WinCallBack still comes, here after one
            // second.
            eng::Node* holder = eng::Node::create();
            m_pUiGroup->addChild(holder, 100, kFloatingTag);
            holder->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::DelayTime::create(0.5f), done));
        }
        return;
    }
    if (kind == PlayRules::LABEL_NO_MOVES) {
        eng::Sprite* word = PlayFx::sprite("font/youxineiwz18.png");
        word->setPosition(win.width / 2, win.height / 2);
        word->setScale(5.f);
        word->setOpacity(0);
        m_pUiGroup->addChild(word, 100, kFloatingTag);
        word->runAction(eng::FadeIn::create(0.3f));
        // matcheCallBack runs 0.3 s in, when the word has shrunk to 0.9, and does not wait for the
        // fade.
        word->runAction(eng::Sequence::create(
            eng::ScaleTo::create(0.3f, 0.9f), eng::CallFunc::create([this]() { matcheCallBack(); }),
            eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.f), eng::DelayTime::create(0.5f),
            eng::FadeOut::create(0.8f), eng::RemoveSelf::create()));
    }
}
