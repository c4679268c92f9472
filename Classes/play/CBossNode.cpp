/*
 * Runs the boss of a level: its turns, the obstacles it throws, the hits it takes and the
 * animation for each. The rules live in m_state, which decides throws, stuns and deaths; this node
 * turns the answers into movement, sound and board changes. The level layer calls attack() when
 * the board has settled and polls isBusy() each frame. That stays true while m_bBusy is set or a
 * projectile is in the air, so each path that raises either one must also lower it.
 */
#include "play/CBossNode.h"

#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "engine/actions/Actions.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "play/PlayServices.h"
#include "ui/CSceneManager.h"

namespace {
// Projectile element (layer, value) of each attack kind 1..6.
const int kProjectile[7][2] = {{0, 0}, {4, 1}, {2, 1}, {3, 8}, {3, 9}, {2, 3}, {2, 5}};

// Null when no level layer exists, so callers check it.
CGameLayer* levelLayer() { return CSceneManager::sharedSceneManager()->m_pGameLayer; }
}  // namespace

CBossNode* CBossNode::create(const PlayRules::BossState& params) {
    auto* node = new CBossNode();
    if (!node->initWith(params)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Copies the settings into a BossState and builds the boss from that. The two extra values have no
// place in the state and are set on the finished node.
CBossNode* CBossNode::create(const sBossInfo& info) {
    PlayRules::BossState s;
    s.maxHp = info.maxHp;
    s.hp = info.hp;
    s.attackInterval = info.attackEvery;
    s.throwsPerAttack = info.throwsPerAttack;
    s.hitsToStun = info.hitsToStun;
    s.stunLength = info.stunTurns;
    for (const auto& m : info.attackModes) s.modes.push_back({m.first, m.second});
    s.hurtColours = info.hurtColours;
    CBossNode* boss = create(s);
    if (boss) {
        boss->m_nValue19 = info.value19;
        boss->m_nValue20 = info.value20;
    }
    return boss;
}

void CBossNode::installFactory() {
    CDataCenter::sharedDataCenter()->m_bossFactory = [](const sBossInfo& info) -> CBossNode* {
        // One slot shared by all calls, even after the factory is installed again for a later
        // level. Its reference keeps the boss alive until the next one is made, also while it has
        // no parent. A failed creation empties the slot.
        static CBossNode* held = nullptr;
        CBossNode* boss = create(info);
        if (boss) boss->retain();
        if (held) held->release();
        held = boss;
        return boss;
    };
}

bool CBossNode::initWith(const PlayRules::BossState& params) {
    if (!eng::Node::init()) return false;
    m_state = params;
    m_pLook = PlayFx::FxCharacter::create("dahuilang", 0.5f);
    addChild(m_pLook);
    m_pLook->play("zhengchang", true);
    return true;
}

const std::string& CBossNode::currentAnimation() const { return m_pLook->current(); }

void CBossNode::attack() {
    // takeTurn() can end the stun, so the old value is needed to notice the change and return to
    // the standing pose. This calls play() directly, past the dead check in changeArmature(),
    // hence the test of m_bDead here.
    const bool wasStunned = m_state.stunned;
    const int throws = m_state.takeTurn();
    if (wasStunned && !m_state.stunned && !m_bDead) m_pLook->play("zhengchang", true);
    CGameMap* map = PlayContext::map();
    for (int i = 0; i < throws && map; ++i) {
        const int kind = PlayRules::pickAttackKind(m_state.modes, PlayServices::randNum(0, 100));
        // Only kinds 1 to 6 have a row to throw from; another result costs the boss that throw.
        if (kind < 1 || kind > 6) continue;
        CBoxSprite* piece = map->getOneNormalBox();
        if (!piece) continue;
        changeArmature(1);
        throwAt(kind, piece);
    }
}

void CBossNode::throwAt(int kind, CBoxSprite* piece) {
    CGameLayer* layer = levelLayer();
    eng::Node* group = layer ? layer->getUiGroup() : nullptr;
    if (!group) return;
    CBoxSprite* shot = CBoxSprite::createWithTexture(kProjectile[kind][0], kProjectile[kind][1], 0, 0);
    // Without a picture an empty node flies instead, so the obstacle still lands.
    eng::Node* projectile = shot ? static_cast<eng::Node*>(shot) : eng::Node::create();
    // The boss and the group have different parents, so the start point goes through world space.
    // The offset is added there, before the conversion into the group.
    const eng::Vec2 from = group->convertToNodeSpace(
        (getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition()) + eng::Vec2(-60, 100));
    const eng::Vec2 to = group->convertToNodeSpace(PlayBoard::position(piece));
    projectile->setPosition(from);
    projectile->setScale(0.2f);
    group->addChild(projectile, 30);
    // Counted down again in projectileArrived(); until then isBusy() holds the player's input.
    ++m_nProjectiles;
    ++m_nThrows;
    // Growth and spin are set for 0.8 s but the move takes 0.6 s, so the projectile is removed on
    // landing while still growing.
    projectile->runAction(eng::ScaleTo::create(0.8f, 1.f));
    projectile->runAction(eng::RotateTo::create(0.8f, 720.f));
    projectile->runAction(
        eng::Sequence::create(eng::MoveTo::create(0.6f, to),
                              eng::CallFuncN::create([this, kind](eng::Node* n) { projectileArrived(n, kind); })));
}

void CBossNode::projectileArrived(eng::Node* projectile, int kind) {
    if (m_nProjectiles > 0) --m_nProjectiles;
    m_bBusy = false;
    // Read before removeFromParent(), since the conversion needs the parent.
    const eng::Vec2 at = projectile->getParent()
                             ? projectile->getParent()->convertToWorldSpace(projectile->getPosition())
                             : projectile->getPosition();
    projectile->removeFromParent();
    if (CGameMap* map = PlayContext::map()) {
        // The cell is looked up by the landing point, not by the piece aimed at. If there is none,
        // nothing is placed.
        if (CGameRect* cell = map->checkIsTouchBox(at)) {
            // These elements are listed apart from kProjectile, so a new kind needs an entry in
            // both and a wider range check in attack().
            switch (kind) {
                case 1: PlayBoard::putElement(cell, 4, 1, false); break;  // bingkuaiCallBack
                case 2: PlayBoard::putElement(cell, 2, 1, true); break;   // yanshiCallBack
                case 3: PlayBoard::putElement(cell, 3, 8, true); break;   // huiseCallBack
                case 4: PlayBoard::putElement(cell, 3, 9, true); break;   // heiseCallBack
                case 5: PlayBoard::putElement(cell, 2, 2, true); break;   // zhangyuCallBack
                case 6: PlayBoard::putElement(cell, 2, 5, true); break;   // longjuanfengCallBack
                default: break;
            }
            map->updateBoxArr();
        }
    }
}

// Both arguments are ignored: callers test the colour with checkIsCanHurt() first. The hit count
// is kept in NUM_BOSS_HITS, which the level layer zeroes at each turn end, so it runs over one
// turn.
void CBossNode::hurt(int, int) {
    int hits = PlayServices::num(NUM_BOSS_HITS);
    const PlayRules::BossState::Hit hit = m_state.takeHit(hits);
    if (hit == PlayRules::BossState::Hit::None) return;
    CGameLayer* layer = levelLayer();
    if (hit == PlayRules::BossState::Hit::Killed) {
        if (layer) layer->updateBossHp();
        changeArmature(3);
        return;
    }
    PlayServices::saveNum(NUM_BOSS_HITS, hits);
    if (layer) layer->updateBossHp();
    changeArmature(2);
}

void CBossNode::changeArmature(int kind) {
    // Once dead, the boss accepts no other pose, so a late hit or throw cannot replace the death
    // animation.
    if (m_bDead && kind != 3) return;
    switch (kind) {
        // Kinds 0 and 4 loop and leave m_bBusy alone; 1 to 3 play once, set it, and rely on their
        // finish callback to clear it.
        case 0: m_pLook->play("zhengchang", true); break;
        case 1:
            PlayFx::sound("music/bossfazhao.mp3");
            m_bBusy = true;
            m_pLook->play("gongji", false, [this]() { attackFinish(); });
            break;
        case 2:
            PlayFx::sound("music/dazhongboss.mp3");
            PlayFx::sound("music/bossaidapeiyin.mp3");
            m_bBusy = true;
            m_pLook->play("shoushang", false, [this]() { HurtFinish(); });
            break;
        case 3:
            m_bDead = true;
            PlayFx::sound("music/bosssiwang.mp3");
            PlayFx::sound("music/bosssiwangpeiyin.mp3");
            m_bBusy = true;
            m_pLook->play("siwang", false, [this]() { dieFinish(); });
            break;
        case 4:
            PlayFx::sound("music/bossxuanyun.mp3");
            m_pLook->play("yun", true);
            break;
        default: break;
    }
}

void CBossNode::attackFinish() {
    // With projectiles still out, the flag is left for projectileArrived() to clear.
    if (m_nProjectiles == 0) m_bBusy = false;
    m_pLook->play(m_state.stunned ? "yun" : "zhengchang", true);
}

void CBossNode::HurtFinish() {
    m_bBusy = false;
    // A stun caused by this hit shows only now, after the hurt animation. Going through
    // changeArmature() also plays its sound, which attackFinish() skips.
    if (m_state.stunned) changeArmature(4);
    else m_pLook->play("zhengchang", true);
}

// No new pose is started, so the boss stays in its death animation while the input gate is freed.
void CBossNode::dieFinish() { m_bBusy = false; }
