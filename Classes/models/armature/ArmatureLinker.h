// Armature files of the animation editor to preload while the title page loads
// ("animation_1/armatureLinks.plist", key "armature").
#pragma once

#include "models/FileLinker.h"

namespace KITE_GAME_LIB {

class ArmatureLinker : public FileLinker {
public:
    static ArmatureLinker* getInstance();
    static void destoryInstance();

private:
    ArmatureLinker() : FileLinker("armature") {}
};

}  // namespace KITE_GAME_LIB
