/*
 * Draws the content rectangle as two untextured triangles. The colour given at creation is split:
 * its RGB becomes the node's colour and its alpha the node's opacity, so fades and cascading work
 * as for other nodes.
 */
#include "engine/scene/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return autoreleasedIf(new LayerColor(),
                          [&](LayerColor* layer) { return layer->initWithColor(color, width, height); });
}

bool LayerColor::init() {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    // Must follow Layer::init, which sets the window size.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) {
    // Zero alpha adds nothing under this blend function only; with another one the colour could
    // still change the target.
    if (displayedOpacity == 0 && _blendFunc == BlendFunc::alphaNonPremultiplied()) return;
    const Color4B c(_displayedColor.r, _displayedColor.g, _displayedColor.b, displayedOpacity);
    const float w = _contentSize.width, h = _contentSize.height;
    Vertex v[4];
    // Corners run counter-clockwise from the origin. The triangles share the diagonal 0-2: the
    // first covers the lower right half, the second the upper left.
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
        v[i].pos = nodeToWorld.apply(corners[i]);
        v[i].uv = Vec2(0, 0);
        v[i].color = c;
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(nullptr, v, 4, indices, 6, _blendFunc);
}

}  // namespace eng
