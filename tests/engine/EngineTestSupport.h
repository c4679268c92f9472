// Shared fixture: every test starts from a fresh director (no scene, no
// timers, no actions, no delegates) with a running scene, and leaves a
// fresh director behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::Director::getInstance()->setRenderer(nullptr);
        eng::Director::getInstance()->resume();
        eng::Director::getInstance()->setDesignResolutionSize(720, 1280);
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        eng::Director::getInstance()->setRenderer(nullptr);
        eng::Director::getInstance()->reset();
    }

    // Steps n frames of 1/60 s.
    static void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->stepFrame(dt);
    }

    // A node added to the running scene.
    eng::Node* addNode(eng::Vec2 at = {}) {
        eng::Node* n = eng::Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }

    eng::Scene* scene = nullptr;
};

// Counts live instances, to see when the engine deletes a node.
class TrackedNode : public eng::Node {
public:
    static int alive;
    static TrackedNode* create() { return eng::createAutoreleased<TrackedNode>(); }
    TrackedNode() { ++alive; }
    ~TrackedNode() override { --alive; }
};

// Records draw calls; no pixels.
class RecordingRenderer : public eng::Renderer {
public:
    struct Call {
        eng::Texture2D* texture;
        std::vector<eng::Vertex> vertices;
        std::vector<int> indices;
        eng::BlendFunc blend;
    };
    void setDesignSize(const eng::Size& s) override { design = s; }
    eng::Size designSize() const override { return design; }
    eng::Size outputSize() const override { return design; }
    void beginFrame(const eng::Color4B&) override { ++frames; calls.clear(); }
    void drawTriangles(eng::Texture2D* texture, const eng::Vertex* v, int vc, const int* idx, int ic,
                       const eng::BlendFunc& blend) override {
        calls.push_back({texture, std::vector<eng::Vertex>(v, v + vc), std::vector<int>(idx, idx + ic), blend});
    }
    void endFrame() override {}
    bool readPixels(int&, int&, std::vector<uint8_t>&) override { return false; }

    eng::Size design;
    int frames = 0;
    std::vector<Call> calls;
};

}  // namespace enginetest
