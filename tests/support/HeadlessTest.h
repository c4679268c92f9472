// The headless set-up every test that touches the director starts from: a
// fresh director (no scene, timers, actions or delegates; not paused; no
// renderer) on the 720 x 1280 design screen, with a running scene; optionally
// the built content pack on the search path and the silent audio recorder in
// place of a device. On the way out the director is fresh again, so no test
// sees what another left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace testsupport {

struct HeadlessOptions {
    bool assets = false;       // the built content pack as the only search path
    bool silentAudio = false;  // the recording backend; no device is opened
    bool runScene = true;      // a fresh scene is running
};

// The set-up as an object, for harnesses that are not fixtures.
class Headless {
public:
    explicit Headless(HeadlessOptions options = {}) : options_(options) { start(); }
    ~Headless() { stop(); }
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // A fresh director and scene again, for the next row of a table of cases.
    void restart() {
        stop();
        start();
    }
    static void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->stepFrame(dt);
    }

    eng::Scene* scene = nullptr;
    eng::SilentAudioBackend* audio = nullptr;

private:
    void start() {
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        d->setRenderer(nullptr);
        d->resume();
        d->setDesignResolutionSize(720, 1280);
#ifdef TILEGAME_TEST_ASSETS
        if (options_.assets) eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_TEST_ASSETS});
#endif
        if (options_.silentAudio) {
            setenv("TILEGAME_AUDIO", "silent", 1);
            audio = eng::AudioEngine::getInstance()->useSilentBackend();
        }
        scene = nullptr;
        if (options_.runScene) {
            scene = eng::Scene::create();
            d->runWithScene(scene);
        }
    }
    void stop() {
        eng::Director* d = eng::Director::getInstance();
        d->setRenderer(nullptr);
        d->reset();
        scene = nullptr;
    }

    HeadlessOptions options_;
};

// The same as a fixture. Subclasses that add their own state override
// setUpTest()/tearDownTest() (calling the base), and a table of cases that
// needs a clean start per row calls restart().
class HeadlessTest : public ::testing::Test {
protected:
    explicit HeadlessTest(HeadlessOptions options = {}) : options_(options) {}

    void SetUp() final { setUpTest(); }
    void TearDown() final { tearDownTest(); }

    virtual void setUpTest() {
        headless_.emplace(options_);
        scene = headless_->scene;
        audio = headless_->audio;
    }
    virtual void tearDownTest() {
        headless_.reset();
        scene = nullptr;
        audio = nullptr;
    }
    // Tears the test's set-up down and builds it again, subclasses' parts included.
    void restart() {
        tearDownTest();
        setUpTest();
    }
    static void frames(int n, float dt = 1.f / 60.f) { Headless::frames(n, dt); }

    eng::Scene* scene = nullptr;
    eng::SilentAudioBackend* audio = nullptr;

private:
    HeadlessOptions options_;
    std::optional<Headless> headless_;
};

}  // namespace testsupport
