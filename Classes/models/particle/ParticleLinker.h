// Particle property lists to preload while the title page loads
// ("lizi/links.plist", key "particles").
#pragma once

#include "models/FileLinker.h"

namespace KITE_GAME_LIB {

class ParticleLinker : public FileLinker {
public:
    static ParticleLinker* getInstance();
    static void destoryInstance();
    // Step i of the title page's loading: parses particle file i into the
    // resource cache (Classes/effects/LinkerSteps.cpp).
    void stepNext(int i);

private:
    ParticleLinker() : FileLinker("particles") {}
};

}  // namespace KITE_GAME_LIB
