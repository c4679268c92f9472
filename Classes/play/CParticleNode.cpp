#include "play/CParticleNode.h"

CParticleNode* CParticleNode::create() {
    auto* node = new CParticleNode();
    if (!node->initPool()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool CParticleNode::initPool() {
    if (!eng::Node::init()) return false;
    scheduleUpdate();
    return true;
}

CParticleNode::~CParticleNode() {
    for (Entry& e : m_entries) e.system->release();
}

void CParticleNode::pushEmitter(int lifetimeFrames, eng::Node* system) {
    if (!system || lifetimeFrames <= 0) return;
    system->retain();
    m_entries.push_back({lifetimeFrames, 0, system});
}

void CParticleNode::update(float) {
    // Finished entries are moved out before their systems are removed, so a
    // removal that pushes a new entry cannot disturb the walk.
    size_t kept = 0;
    m_done.clear();
    for (Entry& e : m_entries) {
        if (++e.age >= e.lifetime) m_done.push_back(e.system);
        else m_entries[kept++] = e;
    }
    m_entries.resize(kept);
    for (eng::Node* system : m_done) {
        system->removeFromParent();
        system->release();
    }
    m_done.clear();
}
