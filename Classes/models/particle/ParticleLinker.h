// Particle property lists to preload while the title page loads
// ("lizi/links.plist", key "particles").
#pragma once

#include "models/FileLinker.h"

namespace KITE_GAME_LIB {

class ParticleLinker : public FileLinker {
public:
    static ParticleLinker* getInstance();
    static void destoryInstance();

private:
    ParticleLinker() : FileLinker("particles") {}
};

}  // namespace KITE_GAME_LIB
