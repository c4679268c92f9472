// The loading steps of the two link lists: each step loads one listed file
// once, so the first level does not stall on it.
#include "engine/armature/ArmatureDataManager.h"
#include "models/DataCache.h"
#include "models/armature/ArmatureLinker.h"
#include "models/particle/ParticleLinker.h"

namespace KITE_GAME_LIB {

void ParticleLinker::stepNext(int i) {
    if (i < 0 || i >= getStepCount()) return;
    DataCache::getInstance()->addParticleModel(getFile(i));
}

void ArmatureLinker::stepNext(int i) {
    if (i < 0 || i >= getStepCount()) return;
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(getFile(i));
}

}  // namespace KITE_GAME_LIB
