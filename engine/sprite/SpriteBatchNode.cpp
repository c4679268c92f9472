/*
 * Walks the tree below the batch, gathers the quads of sprites that share its texture into one
 * vertex and one index list, and submits them together. visit starts the walk, collect recurses in
 * painter's order, and flush sends what has gathered and empties the lists. The lists are members,
 * so their memory is reused from one visit to the next. Because collect bypasses the visit of the
 * sprites it gathers, it does the visibility test, child sorting and transform itself.
 */
#include "engine/sprite/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, int capacity) {
    return autoreleasedIf(new SpriteBatchNode(),
                          [&](SpriteBatchNode* batch) { return batch->initWithFile(filename, capacity); });
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    return autoreleasedIf(new SpriteBatchNode(),
                          [&](SpriteBatchNode* batch) { return batch->initWithTexture(texture, capacity); });
}

SpriteBatchNode::~SpriteBatchNode() {
    if (_texture) _texture->release();
}

bool SpriteBatchNode::initWithFile(const std::string& filename, int capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        logLevel(LogLevel::Warn, "SpriteBatchNode: cannot load %s", filename.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!Node::init() || !texture) return false;
    setTexture(texture);
    // The capacity is a starting reserve, not a limit: 29 sprites reserve 116 vertices and 174
    // indices, and the vectors grow past that when needed. Zero or less skips the reserve.
    if (capacity > 0) {
        _vertices.reserve(size_t(capacity) * 4);
        _indices.reserve(size_t(capacity) * 6);
    }
    return true;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

// Leaves both lists empty even when there was nothing to draw, so the next index base starts at 0.
void SpriteBatchNode::flush(Renderer& renderer) {
    if (!_indices.empty()) {
        renderer.drawTriangles(_texture, _vertices.data(), int(_vertices.size()), _indices.data(), int(_indices.size()),
                               _blendFunc);
    }
    _vertices.clear();
    _indices.clear();
}

void SpriteBatchNode::collect(Renderer& renderer, Node* node, const AffineTransform& parentToWorld) {
    if (!node->isVisible()) return;
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || sprite->getTexture() != _texture) {
        // Not drawable from our texture: keep painter's order by drawing what
        // we have so far, then the node the ordinary way.
        flush(renderer);
        // Gets the parent's transform, not one that includes the node's own, because visit
        // multiplies that in itself.
        node->visit(renderer, parentToWorld);
        return;
    }
    // Sorting has to come before the loops, which rely on negative z orders standing first.
    sprite->sortAllChildren();
    const AffineTransform toWorld = parentToWorld * sprite->getNodeToParentTransform();
    const auto& children = sprite->getChildren();
    size_t i = 0;
    // Children with negative z go behind the sprite and are gathered before its quad; i carries on
    // in the second loop for those in front.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(renderer, children[i], toWorld);
    Vertex quad[4];
    // Tests the batch's blend function, since the sprite's own is not used here. A skipped quad
    // does not stop the children from being gathered.
    if (sprite->getDisplayedOpacity() > 0 || _blendFunc != BlendFunc::alphaNonPremultiplied()) {
        if (sprite->buildQuad(toWorld, quad)) {
            int base = int(_vertices.size());
            _vertices.insert(_vertices.end(), quad, quad + 4);
            // Indices count from the start of the shared list: the second sprite has base 4 and
            // adds 4,5,6,6,5,7.
            for (int k : Sprite::kQuadIndices) _indices.push_back(base + k);
        }
    }
    for (; i < children.size(); ++i) collect(renderer, children[i], toWorld);
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    sortAllChildren();
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    _vertices.clear();
    _indices.clear();
    for (Node* child : _children) collect(renderer, child, toWorld);
    // Sends what gathered since the last foreign node; without it the final run of sprites would
    // not appear.
    flush(renderer);
}

}  // namespace eng
