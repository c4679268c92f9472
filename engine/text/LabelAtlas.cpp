/*
 * Draws text as one textured quad per byte, cut from a grid picture. Both initWithString()
 * overloads end in the one that takes a texture, which stores the grid and calls setString(); that
 * grows the quad store, has updateAtlasValues() fill it through setQuadForCell() and sets how many
 * quads draw() turns into triangles. The label holds one reference to the texture until it is
 * replaced or the label is destroyed.
 */
#include "engine/text/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap) {
    return autoreleasedIf(new LabelAtlas(), [&](LabelAtlas* label) {
        return label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas::~LabelAtlas() {
    if (_texture) _texture->release();
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) {
        logLevel(LogLevel::Warn, "LabelAtlas: cannot load %s", charMapFile.c_str());
        return false;
    }
    return initWithString(text, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    if (!Node::init() || !texture) return false;
    if (itemWidth <= 0 || itemHeight <= 0) {
        logLevel(LogLevel::Warn, "LabelAtlas: bad cell size %d x %d", itemWidth, itemHeight);
        return false;
    }
    // The new texture is retained before the old one is released, so passing the same texture
    // again cannot free it in between.
    texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _mapStartChar = startCharMap;
    // Whole cells count: a picture 100 wide with cells of 16 has 6 per row and 4 pixels left over.
    _itemsPerRow = texture->getPixelsWide() / itemWidth;
    _itemsPerColumn = texture->getPixelsHigh() / itemHeight;
    if (_itemsPerRow <= 0 || _itemsPerColumn <= 0) {
        logLevel(LogLevel::Warn, "LabelAtlas: cells of %d x %d do not fit the %d x %d picture", itemWidth, itemHeight,
                 texture->getPixelsWide(), texture->getPixelsHigh());
        return false;
    }
    setString(text);
    return true;
}

void LabelAtlas::ensureQuadCapacity(size_t capacity) {
    if (capacity > _quads.size()) _quads.resize(capacity);
}

// The store grows first, since setQuadForCell() ignores an index past its end. The content size
// and the quad count are set after updateAtlasValues(), so they replace values an override of it
// has set.
void LabelAtlas::setString(const std::string& text) {
    ensureQuadCapacity(text.size());
    _string = text;
    updateAtlasValues();
    setContentSize(Size(float(text.size()) * float(_itemWidth), float(_itemHeight)));
    setQuadsToDraw(text.size());
}

// Rows count down from the picture's top while content y runs up, so the lower corners take the
// larger v. With 8 cells of 16 x 16 per row in a 128 x 64 picture, cell 10 is row 1, column 2: u
// 0.25 to 0.375, v 0.25 to 0.5.
void LabelAtlas::setQuadForCell(size_t index, int cell, const Rect& where) {
    if (index >= _quads.size() || !_texture || _itemsPerRow <= 0) return;
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    const int row = cell / _itemsPerRow, column = cell % _itemsPerRow;
    const float left = float(column * _itemWidth) / tw, right = float((column + 1) * _itemWidth) / tw;
    const float top = float(row * _itemHeight) / th, bottom = float((row + 1) * _itemHeight) / th;
    Quad& q = _quads[index];
    q.pos[0] = Vec2(where.minX(), where.minY());
    q.pos[1] = Vec2(where.maxX(), where.minY());
    q.pos[2] = Vec2(where.minX(), where.maxY());
    q.pos[3] = Vec2(where.maxX(), where.maxY());
    q.uv[0] = Vec2(left, bottom);
    q.uv[1] = Vec2(right, bottom);
    q.uv[2] = Vec2(left, top);
    q.uv[3] = Vec2(right, top);
}

void LabelAtlas::updateAtlasValues() {
    for (size_t i = 0; i < _string.size(); ++i) {
        // The cast keeps bytes above 127 from turning negative, and the mask wraps characters
        // before the start character: a space (32) with start 48 gives -16, which becomes 240.
        int cell = (int(uint8_t(_string[i])) - _mapStartChar) & 0xFF;
        setQuadForCell(i, cell, Rect(float(i) * float(_itemWidth), 0.f, float(_itemWidth), float(_itemHeight)));
    }
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) {
    if (!_texture || _quadsToDraw == 0) return;
    // Other blend modes may still add colour at opacity 0, so they are drawn.
    if (displayedOpacity == 0 && _blendFunc == BlendFunc::alphaNonPremultiplied()) return;
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, displayedOpacity);
    _vertices.clear();
    _indices.clear();
    for (size_t i = 0; i < _quadsToDraw; ++i) {
        const Quad& q = _quads[i];
        int base = int(_vertices.size());
        for (int k = 0; k < 4; ++k) _vertices.push_back(Vertex{nodeToWorld.apply(q.pos[k]), q.uv[k], color});
        for (int k : Sprite::kQuadIndices) _indices.push_back(base + k);
    }
    renderer.drawTriangles(_texture, _vertices.data(), int(_vertices.size()), _indices.data(), int(_indices.size()),
                           _blendFunc);
}

}  // namespace eng
