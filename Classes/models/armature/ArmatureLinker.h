// Armature files of the animation editor to preload while the title page loads
// ("animation_1/armatureLinks.plist", key "armature").
#pragma once

#include "models/FileLinker.h"

namespace KITE_GAME_LIB {

class ArmatureLinker : public FileLinker {
public:
    static ArmatureLinker* getInstance();
    static void destoryInstance();
    // Step i of the title page's loading: the armature data manager reads
    // armature file i (Classes/effects/LinkerSteps.cpp).
    void stepNext(int i);

private:
    ArmatureLinker() : FileLinker("armature") {}
};

}  // namespace KITE_GAME_LIB
