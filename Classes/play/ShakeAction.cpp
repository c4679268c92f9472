/*
 * Moves a node at random around the position recorded in startWithTarget, with offsets that scale
 * with t, and restores that position in stop.
 */
#include "play/ShakeAction.h"

#include "engine/base/Random.h"
#include "engine/scene/Node.h"

ShakeAction* ShakeAction::create(float duration, float strength) {
    return createWithStrength(duration, strength, strength);
}

ShakeAction* ShakeAction::createWithStrength(float duration, float strengthX, float strengthY) {
    auto* action = new ShakeAction();
    if (!action->initWithDuration(duration, strengthX, strengthY)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool ShakeAction::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!eng::ActionInterval::initWithDuration(duration)) return false;
    m_fStrengthX = strengthX;
    m_fStrengthY = strengthY;
    return true;
}

void ShakeAction::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    m_pShaken = target;
    m_start = target->getPosition();
}

void ShakeAction::update(float t) {
    if (!m_pShaken) return;
    eng::Random* random = eng::Random::getInstance();
    const float u = random->nextFloat() * 2.f - 1.f;
    const float v = random->nextFloat() * 2.f - 1.f;
    // Offsets start from m_start, not from the current position, so they never add up. With
    // nextFloat at 0.75, u is 0.5; at t = 0.5 and strengthX = 8 the x offset is 2.
    m_pShaken->setPosition(m_start + eng::Vec2(t * u * m_fStrengthX, t * v * m_fStrengthY));
}

void ShakeAction::stop() {
    if (m_pShaken) m_pShaken->setPosition(m_start);
    // Clearing the pointer makes a later update or second stop leave the node's position alone.
    m_pShaken = nullptr;
    eng::ActionInterval::stop();
}
