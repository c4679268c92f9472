// Shared helpers of the drawing tests: pictures made in memory, frames read
// back from the offscreen target, scenes drawn through the director.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessTest.h"

namespace rt {

// A picture whose pixel (x, y) (y down, as stored) has fill(x, y).
template <typename F>
eng::Image makeImage(int w, int h, F fill) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            eng::Color4B c = fill(x, y);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    eng::Image image;
    image.initWithRawData(w, h, std::move(px));
    return image;
}

inline eng::Image solidImage(int w, int h, eng::Color4B c) {
    return makeImage(w, h, [c](int, int) { return c; });
}

// Owned by the caller (one reference), not autoreleased.
inline eng::Texture2D* newTexture(const eng::Image& image) {
    auto* t = new eng::Texture2D();
    t->initWithImage(image);
    return t;
}

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Pixel column x, row counted from the bottom (y up, like design space).
    eng::Color4B at(int x, int yUp) const {
        int y = height - 1 - yUp;
        const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        return eng::Color4B(p[0], p[1], p[2], p[3]);
    }
};

inline Frame grab(eng::Renderer& r) {
    Frame f;
    EXPECT_TRUE(r.readPixels(f.width, f.height, f.rgba));
    return f;
}

// The engine's own target and a real window of one size, the window keeping
// its last frame for reading back: a scene drawn on both must come out the same.
struct TargetAndWindow {
    int width, height;
    eng::OffscreenRenderer off;
    eng::SdlWindowRenderer win;
    TargetAndWindow(int w, int h) : width(w), height(h), off(w, h), win("test", w, h, false) {
        win.setKeepLastFrame(true);
    }
    bool valid() const { return off.isValid() && win.isValid(); }
    // One frame of scene(renderer) over a clear colour on each, one design
    // unit a pixel: the offscreen target's frame first, then the window's.
    template <typename Scene>
    std::pair<Frame, Frame> drawBoth(const eng::Color4B& clear, const Scene& scene) {
        auto draw = [&](eng::Renderer& r) {
            r.setDesignSize(eng::Size(float(width), float(height)));
            r.beginFrame(clear);
            scene(r);
            r.endFrame();
            return grab(r);
        };
        Frame a = draw(off);
        return {std::move(a), draw(win)};
    }
};

inline bool near(const eng::Color4B& a, const eng::Color4B& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels of two frames of one size whose colours differ by more than tolerance.
// Frames of different sizes differ everywhere.
inline int countDiffering(const Frame& a, const Frame& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) return std::max(1, a.width * a.height);
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) differing += near(a.at(x, y), b.at(x, y), tolerance) ? 0 : 1;
    return differing;
}

inline std::string str(const eng::Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

#define EXPECT_COLOR_NEAR(actual, expected) \
    EXPECT_TRUE(rt::near((actual), (expected))) << "got " << rt::str(actual) << ", expected " << rt::str(expected)

// Runs a scene for one frame into an offscreen target of design size (or
// the given size) and leaves the director clean for the next test.
class SceneTest : public testsupport::HeadlessTest {
protected:
    SceneTest() : HeadlessTest({/*assets=*/false, /*silentAudio=*/false, /*runScene=*/false}) {}
    void setUpTest() override {
        HeadlessTest::setUpTest();
        makeTarget(720, 1280);
    }
    // The scene a case draws, on a fresh director (for each row of a table).
    eng::Scene* freshScene() {
        eng::Director::getInstance()->reset();
        return eng::Scene::create();
    }
    void makeTarget(int w, int h) {
        target = std::make_unique<eng::OffscreenRenderer>(w, h);
        target->setDesignSize(eng::Size(720, 1280));
        eng::Director::getInstance()->setRenderer(target.get());
        eng::Director::getInstance()->setClearColor(eng::Color4B(0, 0, 0, 255));
    }
    // The scene stays running; returns the frame drawn.
    Frame drawOnce(eng::Scene* scene) {
        eng::Director* d = eng::Director::getInstance();
        if (d->getRunningScene() != scene) d->runWithScene(scene);
        d->stepFrame(1.f / 60.f);
        return grab(*target);
    }

    std::unique_ptr<eng::OffscreenRenderer> target;
};

}  // namespace rt
