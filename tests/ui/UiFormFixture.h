// Builds small "uiform.bin" images in memory and loads them, so page tests
// lay out exactly the blocks they talk about.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/DataInputStreamEx.h"
#include "models/UIData.h"

namespace uitest {

// The defaults give a visible 100 × 100 block without delay or animation, so a test names just
// what it cares about. A selectedAction has no effect unless selectedAnim is 0 or more.
struct BlockDef {
    int left = 0, top = 0, width = 100, height = 100;
    int delay = 0;
    bool hidden = false;
    int normalAnim = -1, normalAction = -1;
    int selectedAnim = -1, selectedAction = -1;  // makes it a type-3 block
    int openAnim = -1, openAction = -1;
    int scale = 100;
};

// Both settings travel in the second block, so a form with fewer than two blocks loses them.
struct FormDef {
    std::vector<BlockDef> blocks;
    int openingType = 0;  // field 17 of block 1
    bool modal = false;   // field 18 of block 1
};

// High byte first: 300 becomes 01 2C and -1 becomes FF FF. Bits above the low 16 are dropped, so
// values must fit.
inline void put16(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    b.push_back(static_cast<uint8_t>(v & 0xFF));
}

// Layout: the animation names, each after its length, then the group count, then the forms, each a
// block count followed by its blocks.
inline std::vector<uint8_t> uiFormBytes(const std::vector<std::string>& animations, const std::vector<FormDef>& forms) {
    std::vector<uint8_t> b;
    put16(b, static_cast<int>(animations.size()));
    for (const auto& a : animations) {
        put16(b, static_cast<int>(a.size()));
        b.insert(b.end(), a.begin(), a.end());
    }
    put16(b, 0);  // no groups
    put16(b, static_cast<int>(forms.size()));
    for (const auto& f : forms) {
        put16(b, static_cast<int>(f.blocks.size()));
        for (size_t i = 0; i < f.blocks.size(); ++i) {
            const BlockDef& s = f.blocks[i];
            const bool selected = s.selectedAnim >= 0;
            // Fields not assigned below are written as 0.
            int field[25] = {0};
            field[0] = selected ? 3 : 0;
            field[2] = s.openAnim;
            field[3] = s.openAction;
            field[5] = s.delay;
            field[7] = s.hidden ? 1 : 0;
            field[9] = s.left;
            field[10] = s.top;
            field[11] = s.width;
            field[12] = s.height;
            field[15] = s.scale;
            field[16] = s.scale;
            if (i == 1) {
                field[17] = f.openingType;
                field[18] = f.modal ? 1 : 0;
            }
            field[19] = s.normalAnim;
            field[20] = s.normalAction;
            field[22] = s.selectedAnim;
            field[23] = s.selectedAction;
            // The bytes carry no field count, so the number written must match the type in field
            // 0: 25 for type 3, 22 for type 0. One field too many or too few would shift
            // everything after it.
            const int n = selected ? 25 : 22;
            for (int k = 0; k < n; ++k) put16(b, field[k]);
        }
    }
    return b;
}

// The forms go into the shared UIData instance, so call this before creating the page that is to
// use them.
inline void loadUiForms(const std::vector<std::string>& animations, const std::vector<FormDef>& forms) {
    KITE_GAME_LIB::DataInputStreamEx in(uiFormBytes(animations, forms), "test forms");
    KITE_GAME_LIB::UIData::getInstance()->read(in);
}

}  // namespace uitest
