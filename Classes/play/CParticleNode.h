// Removes one-shot particle effects a fixed number of frames after they were
// started, so that no finished emitter stays in the scene.
#pragma once

#include <vector>

#include "engine/scene/Node.h"

class CParticleNode : public eng::Node {
public:
    static CParticleNode* create();
    ~CParticleNode() override;

    // Nothing is added for a missing system or a lifetime below 1 frame.
    void pushEmitter(int lifetimeFrames, eng::Node* system);
    void update(float dt) override;
    size_t size() const { return m_entries.size(); }

private:
    bool initPool();
    struct Entry {
        int lifetime;
        int age;
        eng::Node* system;  // retained while listed
    };
    std::vector<Entry> m_entries;
    std::vector<eng::Node*> m_done;
};
