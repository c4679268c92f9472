// A Tiled map as a node: one TMXLayer child per tile layer (z in file
// order, tag = layer index), the object groups kept as read. The node's
// content size is the map's pixel size; its origin is the map's bottom-left
// corner, so objects (y upward, see TMXMapInfo.h) sit where they belong.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace eng {

class Texture2D;

// One tile layer. Draws its cells in one call per tileset, and only the
// cells that fall on the screen.
class TMXLayer : public Node {
public:
    static TMXLayer* create(const TMXLayerInfo& layer, const TMXMapInfo& map, const std::vector<Texture2D*>& textures);
    ~TMXLayer() override;

    const std::string& getLayerName() const { return info_.name; }
    Size getLayerSize() const { return Size(float(info_.width), float(info_.height)); }
    // Tile gid at a cell (row 0 at the top), flip flags removed; 0 outside.
    uint32_t getTileGIDAt(int col, int row) const;
    // Tilesets drawn and cells drawn by the last draw (for tests and figures).
    int lastDrawCalls() const { return lastCalls_; }
    int lastTilesDrawn() const { return lastTiles_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) override;

private:
    TMXLayer() = default;
    int tilesetOf(uint32_t gid) const;

    TMXLayerInfo info_;
    Size mapTile_;
    std::vector<TMXTilesetInfo> tilesets_;
    std::vector<Texture2D*> textures_;  // retained, one per tileset (may be null)
    // Per cell: tileset index (-1 empty) and its picture rectangle.
    std::vector<int> cellSet_;
    std::vector<Rect> cellRect_;
    // Per-tileset scratch buffers, kept between frames.
    std::vector<std::vector<Vertex>> verts_;
    std::vector<std::vector<int>> indices_;
    int lastCalls_ = 0, lastTiles_ = 0;
};

class TMXTiledMap : public Node {
public:
    // Null when the file holds no map at all (missing, not a map); a damaged
    // map gives a node with what could be read. Problems are logged.
    static TMXTiledMap* create(const std::string& file);
    static TMXTiledMap* createWithXML(const std::string& xml, const std::string& file);

    const TMXMapInfo& getMapInfo() const { return *info_; }
    Size getMapSize() const { return info_->getMapSize(); }
    Size getTileSize() const { return info_->getTileSize(); }
    // Null when there is no such group or layer.
    const TMXObjectGroupInfo* getObjectGroup(const std::string& name) const { return info_->getObjectGroup(name); }
    TMXLayer* getLayer(const std::string& name) const;
    const ValueMap& getProperties() const { return info_->getProperties(); }

private:
    TMXTiledMap() = default;
    bool build();
    std::unique_ptr<TMXMapInfo> info_;
};

}  // namespace eng
