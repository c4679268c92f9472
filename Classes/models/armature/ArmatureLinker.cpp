/*
 * Keeps the single armature file list, built on first request and built anew if requested after
 * destoryInstance.
 */
#include "models/armature/ArmatureLinker.h"

namespace KITE_GAME_LIB {

namespace {
ArmatureLinker* g_instance = nullptr;
}

ArmatureLinker* ArmatureLinker::getInstance() {
    if (!g_instance) g_instance = new ArmatureLinker();
    return g_instance;
}

void ArmatureLinker::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
}

}  // namespace KITE_GAME_LIB
