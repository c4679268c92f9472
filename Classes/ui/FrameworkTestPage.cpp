#include "ui/FrameworkTestPage.h"

#include <algorithm>

#include "anim/AniPlayer.h"
#include "effects/CacheHelper.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Label.h"
#include "models/ScenesHelper.h"
#include "models/UIData.h"
#include "sound/CMusic.h"

namespace KITE_GAME_LIB {

namespace {
// Looks of the UI classes: the panel (still), then pulsing and turning buttons.
int lookFor(int block) {
    if (block == 1) return 31;  // the plain panel
    if (block == 6) return 41;  // one look that turns by quarter turns
    return block % 2 ? 32 + block % 8 : 44 + block % 4;
}
}  // namespace

FrameworkTestPage* FrameworkTestPage::create() {
    auto* p = new FrameworkTestPage();
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

void FrameworkTestPage::initBlocks() {
    UIPage::initBlocks();
    UIData* ui = UIData::getInstance();
    Animation* base = ScenesHelper::getInstance()->loadAnimation("uibase");
    Animation* icons = ScenesHelper::getInstance()->loadAnimation("uiicons");
    const int count = ui->getBlockCount(uiId);
    // The forms of the pack name no looks yet; these stand in, scaled to the
    // block rectangles.
    for (int i = 1; i < count; ++i) {
        if (getNodeBaseIn(i)) continue;
        AniPlayer* look = AniPlayer::create(i == 1 ? base : icons, lookFor(i), AniPlayer::kUiEffectFlags);
        if (!look) continue;
        // The plain panel stretches over its block; buttons keep their shape.
        eng::Size size = ui->getBlockSize(uiId, i);
        float sx = size.width / 128.f, sy = size.height / 64.f;
        if (i != 1) sx = sy = std::min(sx, sy);
        look->setScaleX(sx);
        look->setScaleY(sy);
        addBaseNode(i, look);
    }
    setSequntialTouchArea(2, count - 2);
}

void FrameworkTestPage::onAllOpShowReady() {
    eng::Node* screen = getNodeIn(0);
    eng::Node* panel = getNodeIn(1);
    if (!screen || !panel) return;
    eng::Size size = UIData::getInstance()->getBlockSize(uiId, 1);
    if (eng::ParticleSystem* sparkle = createParticleEffect("lizi/guang.plist")) {
        sparkle->setPosition(0, size.height / 2 + 60);
        screen->addChild(sparkle, 5);
    }
    if (eng::SkeletonAnimation* glow = createSpineEffect("effects", "boom01", true)) {
        glow->setPosition(0, -size.height / 2 + 60);
        panel->addChild(glow, 5);
    }
    addImageNumber(0, 7, 120, 1, false);
    addString(1, String("Tile Game"), 0xFFFFFF, 7, 40);
}

void FrameworkTestPage::onReleaseEventHappen(eng::Vec2, int block) {
    ++releases_;
    CMusic::getTarget()->PlayEffect("music/click.mp3", true);
    if (eng::SkeletonAnimation* burst = createShowOnceSpineEffect("effects", "boom")) {
        if (eng::Node* box = getNodeIn(block)) box->addChild(burst, 10);
    }
}

}  // namespace KITE_GAME_LIB
