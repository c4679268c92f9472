// A particle emitter node started from a shared ParticleDefinition. The
// simulation runs in the node's parent space unless the position type is
// relative, so moving the emitter leaves the emitted particles behind.
#pragma once

#include <random>
#include <vector>

#include "engine/particles/ParticleDefinition.h"
#include "engine/scene/Node.h"

namespace eng {

class ParticleSystem : public Node {
public:
    enum PositionType { Free, Relative };

    // Autoreleased, emitting at once; null when `definition` is null.
    static ParticleSystem* createWithDefinition(const ParticleDefinition* definition);

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) override;

    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    // A finished system (duration over, every particle dead) removes itself.
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }
    void setPositionType(PositionType t) { positionType_ = t; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    const ParticleDefinition* getDefinition() const { return def_; }

    void onEnter() override;

    ~ParticleSystem() override;

private:
    struct Particle {
        Vec2 pos, start, dir;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation, life;
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    bool initWith(const ParticleDefinition* definition);
    void emitOne();
    Vec2 emitterOrigin() const;
    float rand11();  // uniform in [-1, 1]

    const ParticleDefinition* def_ = nullptr;
    std::vector<Particle> particles_;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
    bool active_ = true;
    bool autoRemove_ = true;
    PositionType positionType_ = Free;
    BlendFunc blend_;
    std::minstd_rand rng_;
};

}  // namespace eng
