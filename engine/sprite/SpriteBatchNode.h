// Draws all its sprites (and their sprite children) from one texture with one
// draw call. Children keep their own transforms, z order, visibility, colour
// and opacity; the batch's blend function applies to all of them. A child
// that is not a sprite of the batch's texture is drawn on its own, in order,
// so a wrong child costs draw calls, never a wrong picture.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite;
class Texture2D;

class SpriteBatchNode : public Node {
public:
    static constexpr int kDefaultCapacity = 29;

    // Null (and a log line) when the picture cannot be loaded.
    static SpriteBatchNode* create(const std::string& filename, int capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);
    ~SpriteBatchNode() override;

    bool initWithFile(const std::string& filename, int capacity);
    bool initWithTexture(Texture2D* texture, int capacity);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    SpriteBatchNode() = default;

    void collect(Renderer& renderer, Node* node, const AffineTransform& parentToWorld);
    void flush(Renderer& renderer);

    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::alphaNonPremultiplied();
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
};

}  // namespace eng
