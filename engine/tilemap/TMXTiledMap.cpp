/*
 * Turns the plain data of a parsed map into nodes and draws its tile layers. TMXTiledMap reads the
 * map first, then build() loads one texture per tileset and hands the same list to every TMXLayer.
 * A layer resolves each cell once, at creation, to a tileset index and a picture rectangle, so
 * draw() only culls, fills vertex buffers and submits them. Tileset index is the shared key:
 * textures, vertex buffers and index buffers are parallel lists, and a shift in one would draw
 * tiles from the wrong picture.
 */
#include "engine/tilemap/TMXTiledMap.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

// --- TMXLayer -------------------------------------------------------------

TMXLayer* TMXLayer::create(const TMXLayerInfo& layer, const TMXMapInfo& map, const std::vector<Texture2D*>& textures) {
    auto* node = new TMXLayer();
    // init() runs before textures are stored, so deleting the node here releases none: the
    // destructor finds an empty list.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->info_ = layer;
    node->mapTile_ = map.getTileSize();
    node->tilesets_ = map.getTilesets();
    node->textures_ = textures;
    // Each layer holds its own reference on every texture, given back in the destructor. Null
    // entries stay in the list to keep its indices equal to tileset indices.
    for (Texture2D* t : node->textures_)
        if (t) t->retain();
    node->setContentSize(Size(layer.width * node->mapTile_.width, layer.height * node->mapTile_.height));
    node->setPosition(layer.offset);
    node->setVisible(layer.visible);
    node->setOpacity(layer.opacity);
    const size_t cells = layer.gids.size();
    // -1 marks a cell draw() must skip. Cells with gid 0, no matching tileset or no texture keep
    // it, so draw() can use textures_[set] without a null check.
    node->cellSet_.assign(cells, -1);
    node->cellRect_.assign(cells, Rect());
    int unknown = 0;
    for (size_t i = 0; i < cells; ++i) {
        // Flip bits must go before the lookup: 0x80000005 becomes tile 5. The raw value stays in
        // info_.gids, where draw() reads the flags.
        const uint32_t gid = layer.gids[i] & TMXMapInfo::kGidMask;
        if (gid == 0) continue;
        const int set = node->tilesetOf(gid);
        if (set < 0 || !node->textures_[set]) {
            ++unknown;
            continue;
        }
        node->cellSet_[i] = set;
        node->cellRect_[i] = node->tilesets_[set].rectForGid(gid, float(node->textures_[set]->getPixelsWide()));
    }
    if (unknown)
        logLevel(LogLevel::Warn, "tile map %s: layer \"%s\": %d cells name no drawable tile (left empty)",
                 map.getFile().c_str(), layer.name.c_str(), unknown);
    node->verts_.resize(node->tilesets_.size());
    node->indices_.resize(node->tilesets_.size());
    node->autorelease();
    return node;
}

TMXLayer::~TMXLayer() {
    for (Texture2D* t : textures_)
        if (t) t->release();
}

// Returns the tileset with the highest firstGid not above gid, or -1 if all start later. With
// tilesets starting at 1 and 101, gid 100 gives index 0 and gid 150 gives index 1. The comparison
// with the best so far makes the result independent of list order.
int TMXLayer::tilesetOf(uint32_t gid) const {
    // Tilesets are in ascending firstgid order in every file Tiled writes;
    // the last one starting at or below the gid owns it.
    int best = -1;
    for (size_t i = 0; i < tilesets_.size(); ++i)
        if (tilesets_[i].firstGid <= gid && (best < 0 || tilesets_[i].firstGid >= tilesets_[best].firstGid))
            best = static_cast<int>(i);
    return best;
}

uint32_t TMXLayer::getTileGIDAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= info_.width || row >= info_.height) return 0;
    return info_.gids[static_cast<size_t>(row) * info_.width + col] & TMXMapInfo::kGidMask;
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& toWorld, uint8_t opacity) {
    // Reset before the early returns, so a skipped draw reports zero calls and tiles.
    lastCalls_ = lastTiles_ = 0;
    if (opacity == 0 || info_.width == 0 || info_.height == 0) return;
    const float tw = mapTile_.width, th = mapTile_.height;
    if (tw <= 0 || th <= 0) return;
    int col0 = 0, col1 = info_.width - 1, row0 = 0, row1 = info_.height - 1;
    // Cells off the screen are not drawn: the screen's corners taken into
    // layer space bound the rows and columns (any transform; a turned one
    // just gives a larger box).
    const Size screen = renderer.designSize();
    if (screen.width > 0 && screen.height > 0) {
        const AffineTransform toLocal = toWorld.inverted();
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        for (Vec2 c : {Vec2(0, 0), Vec2(screen.width, 0), Vec2(0, screen.height), Vec2(screen.width, screen.height)}) {
            const Vec2 p = toLocal.apply(c);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // Tiles taller than a cell reach into the rows above: one spare row.
        const float layerH = info_.height * th;
        // Rows count downward while y grows upward, so maxY gives the first row and minY the last.
        // With 32-pixel cells, 100 rows and visible y from 0 to 640, row0 is (3200 - 640) / 32 - 1
        // = 79, and row1 is 101 clamped to 99.
        col0 = std::max(col0, int(std::floor(minX / tw)) - 1);
        col1 = std::min(col1, int(std::floor(maxX / tw)) + 1);
        row0 = std::max(row0, int(std::floor((layerH - maxY) / th)) - 1);
        row1 = std::min(row1, int(std::floor((layerH - minY) / th)) + 1);
        if (col0 > col1 || row0 > row1) return;
    }
    // Clearing empties the buffers but keeps their capacity, so later frames rarely allocate.
    for (auto& v : verts_) v.clear();
    for (auto& v : indices_) v.clear();
    const Color3B c = getDisplayedColor();
    const Color4B colour(c.r, c.g, c.b, opacity);
    for (int row = row0; row <= row1; ++row) {
        for (int col = col0; col <= col1; ++col) {
            const size_t i = static_cast<size_t>(row) * info_.width + col;
            const int set = cellSet_[i];
            if (set < 0) continue;
            const Rect& r = cellRect_[i];
            const Texture2D* tex = textures_[set];
            const float pw = float(tex->getPixelsWide()), ph = float(tex->getPixelsHigh());
            // A cell's tile stands on the cell's bottom edge (taller tiles reach up).
            const float x0 = col * tw, y0 = (info_.height - 1 - row) * th;
            // The quad takes its size from the picture rectangle, not the cell: a 32x64 tile on a
            // 32x32 cell covers the cell above too.
            const float x1 = x0 + r.size.width, y1 = y0 + r.size.height;
            float u0 = r.origin.x / pw, u1 = (r.origin.x + r.size.width) / pw;
            float vTop = r.origin.y / ph, vBottom = (r.origin.y + r.size.height) / ph;
            const uint32_t flags = info_.gids[i];
            // A flip swaps texture coordinates only, so the quad keeps its place and its vertex
            // order.
            if (flags & TMXMapInfo::kFlipH) std::swap(u0, u1);
            if (flags & TMXMapInfo::kFlipV) std::swap(vTop, vBottom);
            auto& v = verts_[set];
            // Indices count from the tileset's own buffer. Corners go in as bottom-left,
            // bottom-right, top-left, top-right, so the second tile, with base 4, adds 4, 5, 6 and
            // 6, 5, 7.
            const int base = static_cast<int>(v.size());
            v.push_back({toWorld.apply(Vec2(x0, y0)), Vec2(u0, vBottom), colour});
            v.push_back({toWorld.apply(Vec2(x1, y0)), Vec2(u1, vBottom), colour});
            v.push_back({toWorld.apply(Vec2(x0, y1)), Vec2(u0, vTop), colour});
            v.push_back({toWorld.apply(Vec2(x1, y1)), Vec2(u1, vTop), colour});
            for (int k : {0, 1, 2, 2, 1, 3}) indices_[set].push_back(base + k);
            ++lastTiles_;
        }
    }
    // Batches go out in tileset order, so where tiles of different tilesets overlap, the later
    // tileset is submitted last whatever the row.
    for (size_t s = 0; s < verts_.size(); ++s) {
        if (verts_[s].empty()) continue;
        renderer.drawTriangles(textures_[s], verts_[s].data(), static_cast<int>(verts_[s].size()), indices_[s].data(),
                               static_cast<int>(indices_[s].size()), BlendFunc::alphaNonPremultiplied());
        ++lastCalls_;
    }
}

// --- TMXTiledMap ----------------------------------------------------------

TMXTiledMap* TMXTiledMap::create(const std::string& file) {
    auto info = std::make_unique<TMXMapInfo>();
    if (!info->initWithFile(file)) return nullptr;
    auto* map = new TMXTiledMap();
    // build() and the inline getters dereference info_, so it must be set before build() runs. On
    // failure, deleting the map frees it as well.
    map->info_ = std::move(info);
    if (!map->init() || !map->build()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

// Same steps as create(), but the XML comes from memory and file only names it and anchors
// relative picture paths.
TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& file) {
    auto info = std::make_unique<TMXMapInfo>();
    if (!info->initWithXML(xml, file)) return nullptr;
    auto* map = new TMXTiledMap();
    map->info_ = std::move(info);
    if (!map->init() || !map->build()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TMXTiledMap::build() {
    const Size cells = info_->getMapSize(), tile = info_->getTileSize();
    setContentSize(Size(cells.width * tile.width, cells.height * tile.height));
    std::vector<Texture2D*> textures;
    for (const TMXTilesetInfo& set : info_->getTilesets()) {
        // A tileset without a readable picture still gets a null entry, so later textures keep
        // their index. Its tiles stay empty and the map still loads.
        Texture2D* t = set.imagePath.empty() ? nullptr : TextureCache::getInstance()->addImage(set.imagePath);
        if (!set.imagePath.empty() && !t)
            logLevel(LogLevel::Warn, "tile map %s: tileset picture %s cannot be read (its tiles stay empty)",
                     info_->getFile().c_str(), set.imagePath.c_str());
        textures.push_back(t);
    }
    int index = 0;
    for (const TMXLayerInfo& layer : info_->getLayers()) {
        // index advances even when a layer cannot be created, so z order and tag still match the
        // layer's position in getLayers().
        if (TMXLayer* node = TMXLayer::create(layer, *info_, textures)) addChild(node, index, index);
        ++index;
    }
    return true;
}

// Children that are not tile layers are passed over. If several layers share a name, the first in
// child order is returned.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TMXLayer*>(child))
            if (layer->getLayerName() == name) return layer;
    return nullptr;
}

}  // namespace eng
