// The engine tests' fixture: the shared headless set-up (a fresh director
// with a running scene, left fresh behind) and nodes on its scene.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessTest.h"

namespace enginetest {

class EngineTest : public testsupport::HeadlessTest {
protected:
    // A node added to the running scene.
    eng::Node* addNode(eng::Vec2 at = {}) {
        eng::Node* n = eng::Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }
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
    void beginFrame(const eng::Color4B&) override {
        ++frames;
        calls.clear();
    }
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
