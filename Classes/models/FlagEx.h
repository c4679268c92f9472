// A 32-bit word of option bits.
#pragma once

#include <cstdint>

namespace KITE_GAME_LIB {

class FlagEx {
public:
    explicit FlagEx(int value = 0) : word(static_cast<uint32_t>(value)) {}

    void setFlag(int mask) { word |= static_cast<uint32_t>(mask); }
    void clearFlag(int mask) { word &= ~static_cast<uint32_t>(mask); }
    // Works on the given value and leaves the object's word alone.
    static int clearFlag(int value, int mask) { return value & ~mask; }
    bool checkFlag(int mask) const { return checkFlag(static_cast<int>(word), mask); }
    // True only if all bits of the mask are set: value 5 with mask 6 shares just 4 and fails. A
    // mask of 0 gives true.
    static bool checkFlag(int value, int mask) {
        return (static_cast<uint32_t>(value) & static_cast<uint32_t>(mask)) == static_cast<uint32_t>(mask);
    }
    int getFlagValue() const { return static_cast<int>(word); }

private:
    uint32_t word;
};

}  // namespace KITE_GAME_LIB
