/*
 * Brings the game's data tables into memory through their singletons and tears them down again.
 * init() runs the loads one after another and sets the loaded flag at the end; deleting the
 * manager destroys the singletons, with DataCache last. A loader that reports failure does not
 * stop the ones after it.
 */
#include "models/DataManager.h"

#include "engine/base/Log.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "models/AchievementEngine.h"
#include "models/DataCache.h"
#include "models/GameData.h"
#include "models/I18NEngine.h"
#include "models/ScenesHelper.h"
#include "models/SoundEffectManager.h"
#include "models/Tools.h"
#include "models/UIData.h"
#include "models/armature/ArmatureLinker.h"
#include "models/particle/ParticleLinker.h"
#include "models/teachlayer/TeachLinker.h"

namespace KITE_GAME_LIB {

namespace {
DataManager* g_instance = nullptr;
}

DataManager* DataManager::getInstance() {
    if (!g_instance) g_instance = new DataManager();
    return g_instance;
}

void DataManager::destoryInstance() {
    // The destructor does the releasing. A later getInstance() builds a manager that is not
    // loaded, so init() has to run again.
    delete g_instance;
    g_instance = nullptr;
}

DataManager::~DataManager() {
    ScenesHelper::destoryInstance();
    ParticleLinker::destoryInstance();
    TeachLinker::destoryInstance();
    ArmatureLinker::destoryInstance();
    SoundEffectManager::destoryInstance();
    UIData::destoryInstance();
    GameData::destoryInstance();
    AchievementEngine::destoryInstance();
    I18NEngine::destoryInstance();
    DataCache::destoryInstance();
}

void DataManager::init() {
    Tools::initRandomSeed();
    ScenesHelper::getInstance()->load("Scene/scene.config");
    ParticleLinker::getInstance()->initWithFile("lizi/links.plist");
    TeachLinker::getInstance()->initWithFile("Background/TouchInfo.plist");
    ArmatureLinker::getInstance()->initWithFile("animation_1/armatureLinks.plist");
    SoundEffectManager::getInstance()->load("Scene/music.bin");
    // The forms look up their animations in the scene index, read above.
    UIData::getInstance()->load("uiform.bin");
    GameData::getInstance()->load("Scene/gameData.bin");
    AchievementEngine::getInstance()->load("res/achieves.bin");
    I18NEngine::getInstance()->load("res/i18n.bin");
    if (!eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("frags.plist"))
        eng::logLevel(eng::LogLevel::Warn, "data manager: the sprite frames of frags.plist were not loaded");
    // Says that init() ran to its end, not that each file was found: the results of the other
    // loaders are not looked at here.
    loaded = true;
}

}  // namespace KITE_GAME_LIB
