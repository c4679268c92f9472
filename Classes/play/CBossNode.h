// The boss of a boss level: stands above the board, is hurt by pieces of its
// colours flying into it, and every few turns throws obstacles onto the
// board. Its busy flag keeps the player's input closed while it acts.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "play/PlayFx.h"
#include "play/PlayRules.h"

class CBoxSprite;
struct sBossInfo;

class CBossNode : public eng::Node {
public:
    // From the level settings: the columns of the boss (see BossState).
    static CBossNode* create(const PlayRules::BossState& params);
    // From the columns the level settings reader collected.
    static CBossNode* create(const sBossInfo& info);
    // Lets the level settings reader make the boss of a boss level. The
    // last boss made is held here, so the reader's slot never dangles.
    static void installFactory();

    void attack();
    // One arriving hit of a piece of `colour`.
    void hurt(int colour, int unused = 0);
    // 0 stand, 1 attack, 2 hurt, 3 die, 4 stunned.
    void changeArmature(int kind);
    bool checkIsCanHurt(int colour) const { return m_state.canBeHurtBy(colour); }

    bool isBusy() const { return m_bBusy || m_nProjectiles > 0; }
    bool isStunned() const { return m_state.stunned; }
    int getHp() const { return m_state.hp; }
    int getMaxHp() const { return m_state.maxHp; }
    const PlayRules::BossState& state() const { return m_state; }
    PlayRules::BossState& mutableState() { return m_state; }
    const std::string& currentAnimation() const;
    int getThrowsStarted() const { return m_nThrows; }
    // The two level values the boss keeps but level play does not read.
    int m_nValue19 = 0;
    int m_nValue20 = 0;

private:
    bool initWith(const PlayRules::BossState& params);
    void attackFinish();
    void HurtFinish();
    void dieFinish();
    void throwAt(int kind, CBoxSprite* piece);
    void projectileArrived(eng::Node* projectile, int kind);

    PlayRules::BossState m_state;
    PlayFx::FxCharacter* m_pLook = nullptr;
    bool m_bBusy = false;
    bool m_bDead = false;
    int m_nProjectiles = 0;
    int m_nThrows = 0;
};
