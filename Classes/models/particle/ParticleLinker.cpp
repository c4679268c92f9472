/*
 * Keeps the single particle file list, built on first request and built anew if requested after
 * destoryInstance.
 */
#include "models/particle/ParticleLinker.h"

namespace KITE_GAME_LIB {

namespace {
ParticleLinker* g_instance = nullptr;
}

ParticleLinker* ParticleLinker::getInstance() {
    if (!g_instance) g_instance = new ParticleLinker();
    return g_instance;
}

void ParticleLinker::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
}

}  // namespace KITE_GAME_LIB
