// The seam through which the board asks for what it only names: sounds,
// armatures, skeletal effects, particles, the burst animation, digit labels
// and pictures. The default sink creates invisible nodes that still run the
// effect's timing and call back when it ends, so every animated step of the
// board finishes with or without the real players. The level plugs in the
// real players with CDataCenter::setEffects().
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace eng {
class Node;
}

class CBoardEffects {
public:
    using Done = std::function<void()>;

    virtual ~CBoardEffects() = default;

    virtual void playSound(const std::string& file);

    // Armature "animation_1/<name>.csb": plays movement `animation` at pos in
    // parent. A one-shot calls onEnd when it ends and stays in place (the
    // caller removes it); a looping one never calls back.
    virtual eng::Node* playArmature(const std::string& name, int animation, eng::Node* parent, eng::Vec2 pos,
                                    float rotation, bool loop, Done onEnd, int z = 0);
    // Another movement on an armature made by playArmature.
    virtual void playArmatureMovement(eng::Node* armature, int animation, bool loop, Done onEnd);

    // One-shot skeletal effect (skeleton, animation); removes itself at its end.
    virtual eng::Node* playSkeletal(const std::string& skeleton, const std::string& animation, eng::Node* parent,
                                    eng::Vec2 pos, float scale, eng::Color3B tint, float rotation, int z = 0);

    // Glow of a special piece: a container holding one looping skeletal
    // animation, chosen by name or, when name is empty, by index.
    virtual eng::Node* createGlow(const std::string& skeleton, const std::string& animation, int index, float scale);

    // Particle effect from a ".plist"; it removes itself after its duration.
    // batchTag names the shared particle batch of that file (0: none).
    virtual eng::Node* playParticle(const std::string& file, eng::Node* parent, eng::Vec2 pos, int z, int batchTag);
    virtual float particleDuration(const std::string& file);

    // The burst animation of a cleared piece (the "ui" frame animation, action 120).
    virtual eng::Node* playBurst(eng::Node* parent, eng::Vec2 pos, eng::Color3B tint, int z = 0);

    // A digit-atlas label and a plain picture.
    virtual eng::Node* createDigitLabel(const std::string& text, const std::string& atlas, int glyphW, int glyphH,
                                        char first);
    virtual void setDigitLabelText(eng::Node* label, const std::string& text);
    virtual eng::Node* createPicture(const std::string& file);

    // Seconds the stand-in effects last.
    static constexpr float kArmatureSeconds = 0.5f;
    static constexpr float kSkeletalSeconds = 0.5f;
    static constexpr float kParticleSeconds = 0.5f;
    static constexpr float kBurstSeconds = 0.4f;
};
