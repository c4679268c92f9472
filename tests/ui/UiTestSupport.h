// Shared fixture of the page and effect tests: a fresh director on the
// 720 × 1280 design screen with a running scene, the built content pack on
// the search path and the silent audio recorder in place of a device.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        d->setRenderer(nullptr);
        d->resume();
        d->setDesignResolutionSize(720, 1280);
        eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_TEST_ASSETS});
        setenv("TILEGAME_AUDIO", "silent", 1);  // no device is opened for these tests
        audio = eng::AudioEngine::getInstance()->useSilentBackend();
        scene = eng::Scene::create();
        d->runWithScene(scene);
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
    }
    static void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->stepFrame(dt);
    }

    eng::Scene* scene = nullptr;
    eng::SilentAudioBackend* audio = nullptr;
};

}  // namespace uitest
