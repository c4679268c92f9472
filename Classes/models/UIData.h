// The UI forms of "uiform.bin": for every form its rectangular blocks with
// position, size, scale, looks and flags. Positions are converted at load to
// centres relative to the screen centre, y upward. Every query answers
// numbers out of range safely (count 1, hidden, empty rectangle, zeros).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace KITE_GAME_LIB {

class Animation;
class DataInputStreamEx;

class UIData {
public:
    // Fields 0..24 of a block record; 9 and 10 hold the converted centre.
    struct Block {
        std::array<int, 25> field{};
        int type() const { return field[0]; }
    };
    // One entry of the animation list: a frame animation when one exists
    // under that name, otherwise the name of a skeletal animation.
    struct AnimationEntry {
        std::string name;
        Animation* animation = nullptr;
    };

    static UIData* getInstance();
    static void destoryInstance();

    void load(const std::string& fileName);
    bool read(DataInputStreamEx& in);
    // The screen the coordinates are converted for (the design size).
    void setWindowSize(int width, int height) {
        windowW = width;
        windowH = height;
    }

    int getFormCount() const { return static_cast<int>(forms.size()); }
    int getBlockCount(int form) const;
    eng::Vec2 getBlockCenter(int form, int block) const;
    eng::Vec2 getBlockCenterOpenGL(int form, int block) const;
    eng::Size getBlockSize(int form, int block) const;
    eng::Rect getBlockRect(int form, int block) const;
    eng::Rect getBlockRectOpenGL(int form, int block) const;
    eng::Vec2 getBlockLeftTop(int form, int block) const;
    eng::Vec2 getBlockLeftBottom(int form, int block) const;
    float getBlockScaleX(int form, int block) const;
    float getBlockScaleY(int form, int block) const;
    int getBlockShowDelay(int form, int block) const;
    bool isDefaultHideBlock(int form, int block) const;
    bool isBlockHasOpAction(int form, int block) const;
    bool isBlockHasSelectedAction(int form, int block) const;
    int getUIDefaultOpEffectType(int form) const;
    bool isUIDefaultOpEffect(int form) const { return getUIDefaultOpEffectType(form) > 0; }
    bool isUIBlackBG(int form) const;

    const Block* getBlock(int form, int block) const;
    const AnimationEntry* getAnimationEntry(int index) const;
    int getAnimationCount() const { return static_cast<int>(animationList.size()); }

private:
    UIData() = default;

    int windowW = 720;
    int windowH = 1280;
    std::vector<AnimationEntry> animationList;
    std::vector<std::vector<Block>> forms;
};

}  // namespace KITE_GAME_LIB
