// A solid colour rectangle over the node's content size (by default the
// whole design screen), drawn with a blend function: the dimming rectangle
// behind modal pages. Its colour's alpha is the node's opacity.
#pragma once

#include "engine/scene/Layer.h"

namespace eng {

class LayerColor : public Layer {
public:
    LayerColor() = default;
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void changeWidth(float w) { setContentSize(Size(w, _contentSize.height)); }
    void changeHeight(float h) { setContentSize(Size(_contentSize.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    BlendFunc _blendFunc = BlendFunc::alphaNonPremultiplied();
};

}  // namespace eng
