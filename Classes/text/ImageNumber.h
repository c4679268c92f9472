// A number drawn with digit pictures: one quad per character, taken from the
// equal cells of one image (cell = character - start character, cells row by
// row). Characters stand `advance` points apart, so with an advance below the
// cell width neighbouring digits overlap.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {
class Texture2D;
}

namespace KITE_GAME_LIB {

class ImageNumber : public eng::Node {
public:
    // Null when the image cannot be loaded or a cell size is not positive.
    static ImageNumber* create(const std::string& text, const std::string& image, int itemWidth, int itemHeight,
                               int startChar, unsigned advance);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void updateAtlasValues();

    unsigned getAdvance() const { return advance; }
    size_t getQuadCapacity() const { return capacity_; }
    size_t getQuadsToDraw() const { return quadsToDraw_; }
    // Corners of quad i (bottom-left, bottom-right, top-left, top-right).
    const eng::Vertex* getQuad(size_t i) const { return &quads_[i * 4]; }
    eng::Texture2D* getTexture() const { return texture_; }

    void draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld, uint8_t displayedOpacity) override;
    ~ImageNumber() override;

    unsigned advance = 0xFFFFFFFFu;  // all bits set until initialised

protected:
    ImageNumber() = default;
    bool initWithString(const std::string& text, eng::Texture2D* texture, int w, int h, int startChar);

    eng::Texture2D* texture_ = nullptr;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = '0';
    std::string text_;
    std::vector<eng::Vertex> quads_;
    size_t capacity_ = 0;
    size_t quadsToDraw_ = 0;
};

}  // namespace KITE_GAME_LIB
