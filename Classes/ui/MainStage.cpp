#include "ui/MainStage.h"

#include "board/CDataCenter.h"
#include "effects/CacheHelper.h"
#include "effects/GameBoardEffects.h"
#include "models/DataManager.h"
#include "models/ScenesHelper.h"
#include "ui/UILayer.h"

namespace KITE_GAME_LIB {

MainStage* MainStage::create() {
    auto* stage = new MainStage();
    if (!stage->init()) {
        delete stage;
        return nullptr;
    }
    stage->autorelease();
    return stage;
}

bool MainStage::init() {
    if (!eng::Scene::init()) return false;
    // Animation classes without a frame-animation file are skeletal effects.
    ScenesHelper::getInstance()->setSkeletalLoader([](const std::string& name) { getSpineData(name); });
    DataManager::getInstance()->init();
    // The board's looks and sounds come from the real players from now on.
    CDataCenter::sharedDataCenter()->setEffects(GameBoardEffects::getInstance());
    UILayer* root = UILayer::create();
    if (!root) return false;
    addChild(root, 1, UILayer::kTag);
    return true;
}

}  // namespace KITE_GAME_LIB
