// A text drawn from a character-map picture: equal cells, numbered row by row
// from the top-left, cell index = character code - start character. One quad
// per byte of the text, each itemWidth wide, side by side from x = 0.
// Subclasses may lay the quads out differently by overriding
// updateAtlasValues() and using the quad store below.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture2D;

class LabelAtlas : public Node {
public:
    // Null (and a log line) when the picture cannot be loaded or the cell
    // size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);
    ~LabelAtlas() override;

    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startCharMap);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _string; }
    // Rebuilds the quads from the text.
    virtual void updateAtlasValues();

    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // --- quad store ---------------------------------------------------------
    struct Quad {
        Vec2 pos[4];  // bottom-left, bottom-right, top-left, top-right (content space)
        Vec2 uv[4];
    };
    size_t getQuadCapacity() const { return _quads.size(); }
    // Only ever grows the store.
    void ensureQuadCapacity(size_t capacity);
    size_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(size_t count) { _quadsToDraw = count < _quads.size() ? count : _quads.size(); }
    // Cell `cell` of the char map, drawn over the content-space rectangle.
    void setQuadForCell(size_t index, int cell, const Rect& where);
    const Quad& getQuad(size_t index) const { return _quads[index]; }

    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    int getMapStartChar() const { return _mapStartChar; }
    int getItemsPerRow() const { return _itemsPerRow; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    LabelAtlas() = default;

    std::string _string;
    Texture2D* _texture = nullptr;
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _mapStartChar = 0;
    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    std::vector<Quad> _quads;
    size_t _quadsToDraw = 0;
    BlendFunc _blendFunc = BlendFunc::alphaNonPremultiplied();
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
};

}  // namespace eng
