/*
 * Lays out one textured quad per character in the node's own space and moves the quads to world
 * space on each draw. initWithString must set the texture and cell size before it calls setString,
 * because updateAtlasValues divides by the cell width. setString sizes and fills the quads, and
 * draw uses the first quadsToDraw_ of them.
 */
#include "text/ImageNumber.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace KITE_GAME_LIB {

ImageNumber* ImageNumber::create(const std::string& text, const std::string& image, int itemWidth, int itemHeight,
                                 int startChar, unsigned adv) {
    auto* n = new ImageNumber();
    // Set before initWithString, whose layout already uses it.
    n->advance = adv;
    eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(image);
    if (!tex || !n->init() || !n->initWithString(text, tex, itemWidth, itemHeight, startChar)) {
        if (!tex) eng::logLevel(eng::LogLevel::Warn, "image number: picture %s is missing", image.c_str());
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

bool ImageNumber::initWithString(const std::string& text, eng::Texture2D* texture, int w, int h, int startChar) {
    if (w <= 0 || h <= 0) return false;
    texture_ = texture;
    // Paired with the release in the destructor. A refused cell size returns earlier with texture_
    // still null, so nothing is released then.
    texture_->retain();
    itemWidth_ = w;
    itemHeight_ = h;
    startChar_ = startChar;
    setString(text);
    return true;
}

ImageNumber::~ImageNumber() {
    if (texture_) texture_->release();
}

void ImageNumber::setString(const std::string& text) {
    size_t n = text.size();
    // The room only grows: "1000" followed by "7" keeps 16 vertices and draws 4.
    if (capacity_ < n) {
        capacity_ = n;
        quads_.resize(capacity_ * 4);
    }
    text_ = text;
    updateAtlasValues();
    // Three characters with advance 18 and cell width 35 take 2 * 18 + 35 = 71 points. The test of
    // n keeps n - 1 from wrapping round for an empty text.
    float width = n ? static_cast<float>((n - 1) * advance + static_cast<unsigned>(itemWidth_)) : 0.f;
    // An empty text leaves only the cell height, so layouts keep their line.
    if (n == 0) width = 0.f;
    setContentSize({n ? width : 0.f, static_cast<float>(itemHeight_)});
    quadsToDraw_ = n;
}

void ImageNumber::updateAtlasValues() {
    if (!texture_) return;
    const float texW = static_cast<float>(texture_->getPixelsWide());
    const float texH = static_cast<float>(texture_->getPixelsHigh());
    const int perRow = texture_->getPixelsWide() / itemWidth_;
    // A texture narrower than one cell has no column, and the division by perRow below would fail.
    if (perRow <= 0) return;
    const eng::Color4B colour(getDisplayedColor().r, getDisplayedColor().g, getDisplayedColor().b,
                              getDisplayedOpacity());
    for (size_t i = 0; i < text_.size(); ++i) {
        int c = static_cast<unsigned char>(text_[i]);
        // The double remainder keeps the cell within 0..255 for characters below the start too:
        // with start '0', '7' gives 7 and '/' gives 255. At five cells a row, cell 7 is row 1,
        // column 2.
        int m = ((c - startChar_) % 256 + 256) % 256;
        int row = m / perRow, col = m % perRow;
        float u0 = col * itemWidth_ / texW, u1 = (col + 1) * itemWidth_ / texW;
        float v0 = row * itemHeight_ / texH, v1 = (row + 1) * itemHeight_ / texH;
        float x0 = static_cast<float>(i * advance), x1 = x0 + static_cast<float>(itemWidth_);
        float y1 = static_cast<float>(itemHeight_);
        eng::Vertex* q = &quads_[i * 4];
        // The bottom corners take the larger v, since image rows count downwards while y grows
        // upwards.
        q[0] = {{x0, 0}, {u0, v1}, colour};
        q[1] = {{x1, 0}, {u1, v1}, colour};
        q[2] = {{x0, y1}, {u0, v0}, colour};
        q[3] = {{x1, y1}, {u1, v0}, colour};
    }
}

void ImageNumber::draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld, uint8_t displayedOpacity) {
    if (!texture_ || quadsToDraw_ == 0) return;
    const eng::Color3B& c = getDisplayedColor();
    const eng::Color4B colour(c.r, c.g, c.b, displayedOpacity);
    // Works on a copy, so quads_ stays in node space and can be transformed afresh next time.
    std::vector<eng::Vertex> verts(quadsToDraw_ * 4);
    std::vector<int> idx;
    idx.reserve(quadsToDraw_ * 6);
    for (size_t i = 0; i < quadsToDraw_ * 4; ++i) {
        verts[i] = quads_[i];
        verts[i].pos = nodeToWorld.apply(quads_[i].pos);
        // The colour of this draw replaces the stored one, so a fade needs no new layout.
        verts[i].color = colour;
    }
    for (size_t q = 0; q < quadsToDraw_; ++q) {
        int b = static_cast<int>(q * 4);
        // Two triangles share the diagonal: the second quad has b = 4 and gives 4, 5, 6 and 5, 7,
        // 6.
        idx.insert(idx.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    renderer.drawTriangles(texture_, verts.data(), static_cast<int>(verts.size()), idx.data(),
                           static_cast<int>(idx.size()), eng::BlendFunc::alphaNonPremultiplied());
}

}  // namespace KITE_GAME_LIB
