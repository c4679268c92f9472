// The real players behind the board's effect seam: armatures, skeletal
// effects, particles, the burst animation, digit labels, pictures and sounds.
// When the file of a look is missing the stand-in of the base class is used,
// so the board's animated steps still end on time and call back.
#pragma once

#include "board/BoardEffects.h"

namespace KITE_GAME_LIB {

class GameBoardEffects : public CBoardEffects {
public:
    static GameBoardEffects* getInstance();

    void playSound(const std::string& file) override;
    eng::Node* playArmature(const std::string& name, int animation, eng::Node* parent, eng::Vec2 pos, float rotation,
                            bool loop, Done onEnd, int z = 0) override;
    void playArmatureMovement(eng::Node* armature, int animation, bool loop, Done onEnd) override;
    eng::Node* playSkeletal(const std::string& skeleton, const std::string& animation, eng::Node* parent, eng::Vec2 pos,
                            float scale, eng::Color3B tint, float rotation, int z = 0) override;
    eng::Node* createGlow(const std::string& skeleton, const std::string& animation, int index, float scale) override;
    eng::Node* playParticle(const std::string& file, eng::Node* parent, eng::Vec2 pos, int z, int batchTag) override;
    float particleDuration(const std::string& file) override;
    eng::Node* playBurst(eng::Node* parent, eng::Vec2 pos, eng::Color3B tint, int z = 0) override;
    eng::Node* createDigitLabel(const std::string& text, const std::string& atlas, int glyphW, int glyphH,
                                char first) override;
    void setDigitLabelText(eng::Node* label, const std::string& text) override;
    eng::Node* createPicture(const std::string& file) override;

    // Frame-animation class and action of the burst of a cleared piece.
    static constexpr const char* kBurstClass = "ui";
    static constexpr int kBurstAction = 120;
    static constexpr int kBurstEffectFlags = 7926;
};

}  // namespace KITE_GAME_LIB
