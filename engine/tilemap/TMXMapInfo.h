// A Tiled map file (".tmx", orthogonal) read into plain data: the tilesets,
// the tile layers and the object groups. Read with pugixml; tile layers may
// be CSV, base64 (raw, zlib or gzip, through zlib) or one <tile> element per
// cell.
//
// Object coordinates. Tiled measures objects in pixels from the map's top
// left corner with y growing downward, and a rectangle's y is its top edge
// (a tile object's y its bottom edge). The reader turns them into the map
// node's own space, y growing upward from the map's bottom edge, so that an
// object can be placed on the node as it is:
//
//     "x" = Tiled x
//     "y" = map pixel height - Tiled y - height   (rectangles, ellipses, points)
//     "y" = map pixel height - Tiled y            (tile objects, which carry a gid)
//
// so ("x", "y") is the bottom-left corner of the object's rectangle.
//
// Every object is a dictionary: "id", "name", "type" (Tiled's "type" or
// "class"), "x", "y", "width", "height", "rotation", "gid" when the file
// gives them, then its custom properties by name, typed as the file says
// ("int" -> integer, "float" -> double, "bool" -> boolean, everything else
// -> text). A property named like a geometry key never hides the geometry.
// A key the file does not give is absent from the dictionary; readers take
// it as 0 (ValueMap lookups through objectNumber below). An object without
// x, y, width or height is kept and the gap is logged with the file name.
//
// Bad input: a missing file gives nothing (false); damaged XML keeps what
// was parsed before the damage; a damaged layer keeps the cells it could
// read (the rest empty). Every problem is logged with the file name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace eng {

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;          // pixels
    int spacing = 0;        // pixels between tiles in the picture
    int margin = 0;         // pixels around the tiles in the picture
    int columns = 0;        // 0: worked out from the picture width
    std::string imagePath;  // as resolvable by FileUtils (relative to the map's folder)
    Size imageSize;         // pixels as written in the file (0: take the picture's own)
    ValueMap properties;

    // Pixel rectangle (origin top-left, y down) of tile gid in the picture,
    // for a picture `imageWidth` pixels wide.
    Rect rectForGid(uint32_t gid, float imageWidth) const;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0, height = 0;   // cells
    std::vector<uint32_t> gids;  // row-major, row 0 at the top; flip flags kept in the top bits
    bool visible = true;
    uint8_t opacity = 255;
    Vec2 offset;  // pixels, y as in the node's space (up)
    ValueMap properties;
};

struct TMXObjectGroupInfo {
    std::string name;
    Vec2 offset;
    ValueMap properties;
    ValueVector objects;  // each a ValueMap, see above
};

class TMXMapInfo {
public:
    // Flip flags Tiled keeps in the top bits of a gid.
    static constexpr uint32_t kFlipH = 0x80000000u, kFlipV = 0x40000000u, kFlipD = 0x20000000u;
    static constexpr uint32_t kGidMask = 0x1FFFFFFFu;

    // Reads a file through FileUtils. False when there is no map to show
    // (missing file, no <map> element); warnings are in the log either way.
    bool initWithFile(const std::string& file);
    // Reads a map from memory; `file` names it in the log and is where
    // relative picture paths start.
    bool initWithXML(const std::string& xml, const std::string& file);

    const std::string& getFile() const { return file_; }
    const std::string& getOrientation() const { return orientation_; }
    Size getMapSize() const { return mapSize_; }    // cells
    Size getTileSize() const { return tileSize_; }  // pixels
    float getPixelHeight() const { return mapSize_.height * tileSize_.height; }
    const ValueMap& getProperties() const { return properties_; }
    const std::vector<TMXTilesetInfo>& getTilesets() const { return tilesets_; }
    const std::vector<TMXLayerInfo>& getLayers() const { return layers_; }
    const std::vector<TMXObjectGroupInfo>& getObjectGroups() const { return groups_; }
    const TMXObjectGroupInfo* getObjectGroup(const std::string& name) const;
    // Problems met while reading (each also logged).
    int getWarningCount() const { return warnings_; }

private:
    void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool readTileset(const void* node, const std::string& baseDir);
    void readLayer(const void* node);
    void readObjectGroup(const void* node);

    std::string file_;
    std::string orientation_;
    Size mapSize_, tileSize_;
    ValueMap properties_;
    std::vector<TMXTilesetInfo> tilesets_;
    std::vector<TMXLayerInfo> layers_;
    std::vector<TMXObjectGroupInfo> groups_;
    int warnings_ = 0;
    long long cellsInLayers_ = 0;
};

// A number from an object dictionary; 0 when the key is absent.
float objectNumber(const ValueMap& object, const std::string& key);

}  // namespace eng
