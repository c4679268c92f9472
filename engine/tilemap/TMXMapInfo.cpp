/*
 * Reads a tile map in the TMX format into lists of tilesets, layers and object groups.
 * initWithFile() loads the text and hands it to initWithXML(), which clears the former lists,
 * reads the map's own attributes and then passes the children to readTileset(), readLayer() and
 * readObjectGroup(). Those rely on the map and tile size being set first. A load fails outright
 * for a missing file or a missing map element; other damage is reported through warn() and reading
 * goes on. Layer offsets and object positions are turned from the file's downward y axis to an
 * upward one.
 */
#include "engine/tilemap/TMXMapInfo.h"

#include <zlib.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/particles/Inflate.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// A map of 100 000 x 100 000 cells is not a world map but damage.
constexpr long long kMaxCells = 16LL << 20;
// All layers of one map together: a few bytes of XML can declare any number
// of layers, each of the largest size.
constexpr long long kMaxCellsInAllLayers = 4 * kMaxCells;

// w x h within [0, kMaxCells], without overflowing on the way.
bool cellCountOk(long long w, long long h) {
    // Both sides are limited before they are multiplied, so the product stays within 2^48 and fits
    // a long long. 4096 x 4096 is exactly the limit and passes.
    return w >= 0 && h >= 0 && w <= kMaxCells && h <= kMaxCells && w * h <= kMaxCells;
}

std::string folderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// "a/b/../c.png" -> "a/c.png"; search paths do not resolve "..".
std::string joinPath(const std::string& dir, const std::string& rel) {
    // An absolute path ignores dir and is returned as it stands, with its ".." parts.
    if (!rel.empty() && rel[0] == '/') return rel;
    std::vector<std::string> parts;
    const std::string whole = dir + rel;
    size_t start = 0;
    while (start <= whole.size()) {
        size_t slash = whole.find('/', start);
        if (slash == std::string::npos) slash = whole.size();
        const std::string part = whole.substr(start, slash - start);
        if (part == "..") {
            // A ".." with nothing left to cancel is kept: "maps/" and "../../a.png" give
            // "../a.png".
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out = !whole.empty() && whole[0] == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

Value typedValue(const std::string& type, const std::string& text) {
    if (type == "int") return Value(static_cast<int>(std::strtol(text.c_str(), nullptr, 10)));
    if (type == "float") return Value(std::strtod(text.c_str(), nullptr));
    if (type == "bool") return Value(text == "true" || text == "1");
    return Value(text);
}

void readProperties(pugi::xml_node owner, ValueMap& out) {
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        const std::string name = p.attribute("name").value();
        if (name.empty()) continue;
        pugi::xml_attribute value = p.attribute("value");
        // A value without the attribute is held as the element's text. Nameless properties are
        // skipped, and the last of several with one name wins.
        const std::string text = value ? value.value() : p.text().get();
        out[name] = typedValue(p.attribute("type").value(), text);
    }
}

}  // namespace

// Gives the tile's rectangle in pixels from the picture's top-left. gid must not be below
// firstGid, or the unsigned subtraction wraps to a huge index. With firstGid 1, 8 columns, margin
// 1, spacing 2 and 16 pixel tiles, gid 10 is local 9, so column 1, row 1, and x and y are 1 + 18 =
// 19.
Rect TMXTilesetInfo::rectForGid(uint32_t gid, float imageWidth) const {
    const uint32_t local = (gid & TMXMapInfo::kGidMask) - firstGid;
    int cols = columns;
    // Adding one spacing makes up for the last column, which has none after it: a picture 144 wide
    // gives (144 - 2 + 2) / 18 = 8 columns in the example above.
    if (cols <= 0 && tileSize.width > 0)
        cols = static_cast<int>((imageWidth - 2 * margin + spacing) / (tileSize.width + spacing));
    if (cols <= 0) cols = 1;
    const float x = margin + (local % cols) * (tileSize.width + spacing);
    const float y = margin + (local / cols) * (tileSize.height + spacing);
    return Rect(x, y, tileSize.width, tileSize.height);
}

// readObjectGroup() leaves missing coordinates out of the map; here they read as 0.
float objectNumber(const ValueMap& object, const std::string& key) {
    auto it = object.find(key);
    return it == object.end() ? 0.f : it->second.asFloat();
}

// Messages longer than 511 characters are cut. file_ has to be set before the first call, as it is
// part of the log line.
void TMXMapInfo::warn(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ++warnings_;
    logLevel(LogLevel::Warn, "tile map %s: %s", file_.c_str(), text);
}

bool TMXMapInfo::initWithFile(const std::string& file) {
    file_ = file;
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(file)) {
        warn("file not found");
        return false;
    }
    return initWithXML(files->getStringFromFile(file), file);
}

// The first of several groups with one name is returned. The pointer goes into groups_, so it
// lasts until the next load.
const TMXObjectGroupInfo* TMXMapInfo::getObjectGroup(const std::string& name) const {
    for (const auto& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

bool TMXMapInfo::initWithXML(const std::string& xml, const std::string& file) {
    file_ = file;
    tilesets_.clear();
    layers_.clear();
    groups_.clear();
    properties_.clear();
    cellsInLayers_ = 0;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    // pugixml keeps the part of the tree it read before the damage.
    if (!parsed)
        warn("damaged XML at byte %lld: %s (reading what came before)", static_cast<long long>(parsed.offset),
             parsed.description());
    pugi::xml_node map = doc.child("map");
    if (!map) {
        warn("no <map> element");
        return false;
    }
    orientation_ = map.attribute("orientation").as_string("orthogonal");
    if (orientation_ != "orthogonal") warn("orientation \"%s\" is drawn as orthogonal", orientation_.c_str());
    long long w = map.attribute("width").as_llong(0), h = map.attribute("height").as_llong(0);
    if (!cellCountOk(w, h)) {
        warn("map size %lld x %lld is out of range (read as empty)", w, h);
        w = h = 0;
    }
    // Both sides are at most 2^24, up to which a float holds whole numbers exactly, so readLayer()
    // gets them back unchanged.
    mapSize_ = Size(float(w), float(h));
    tileSize_ = Size(map.attribute("tilewidth").as_float(0), map.attribute("tileheight").as_float(0));
    if (tileSize_.width < 0 || tileSize_.height < 0) {
        warn("negative tile size (read as 0)");
        tileSize_ = Size(0, 0);
    }
    readProperties(map, properties_);
    const std::string dir = folderOf(file);
    for (pugi::xml_node child : map.children()) {
        const std::string kind = child.name();
        // The node is passed by address as const void* and cast back by the reader. A tileset that
        // fails does not stop the load, as its result is not used here. Other elements are
        // skipped.
        if (kind == "tileset") readTileset(&child, dir);
        else if (kind == "layer") readLayer(&child);
        else if (kind == "objectgroup") readObjectGroup(&child);
    }
    return true;
}

bool TMXMapInfo::readTileset(const void* raw, const std::string& dir) {
    pugi::xml_node node = *static_cast<const pugi::xml_node*>(raw);
    TMXTilesetInfo info;
    // Taken from the map's element before node may switch to the external file, since the first
    // gid belongs to the map.
    info.firstGid = node.attribute("firstgid").as_uint(1);
    std::string imageDir = dir;
    // Declared out here because node may point into this document until the end of the function.
    pugi::xml_document external;
    if (pugi::xml_attribute source = node.attribute("source")) {
        // An external tileset (".tsx"): its pictures are relative to it.
        const std::string path = joinPath(dir, source.value());
        const std::string text = FileUtils::getInstance()->getStringFromFile(path);
        if (text.empty() || !external.load_string(text.c_str()) || !external.child("tileset")) {
            warn("tileset %s missing or damaged", path.c_str());
            return false;
        }
        node = external.child("tileset");
        imageDir = folderOf(path);
    }
    info.name = node.attribute("name").value();
    info.tileSize = Size(node.attribute("tilewidth").as_float(tileSize_.width),
                         node.attribute("tileheight").as_float(tileSize_.height));
    info.spacing = std::max(0, node.attribute("spacing").as_int(0));
    info.margin = std::max(0, node.attribute("margin").as_int(0));
    // 0 stands for unknown and has rectForGid() work the columns out.
    info.columns = std::max(0, node.attribute("columns").as_int(0));
    readProperties(node, info.properties);
    pugi::xml_node image = node.child("image");
    if (!image || !*image.attribute("source").value()) {
        warn("tileset \"%s\" has no picture (its tiles stay empty)", info.name.c_str());
    } else {
        info.imagePath = joinPath(imageDir, image.attribute("source").value());
        info.imageSize = Size(image.attribute("width").as_float(0), image.attribute("height").as_float(0));
    }
    if (info.tileSize.width <= 0 || info.tileSize.height <= 0)
        warn("tileset \"%s\" has no tile size", info.name.c_str());
    // Added even without a picture or tile size, so the gids from firstGid on still have an owner.
    tilesets_.push_back(std::move(info));
    return true;
}

void TMXMapInfo::readLayer(const void* raw) {
    pugi::xml_node node = *static_cast<const pugi::xml_node*>(raw);
    TMXLayerInfo layer;
    layer.name = node.attribute("name").value();
    long long w = node.attribute("width").as_llong(static_cast<long long>(mapSize_.width));
    long long h = node.attribute("height").as_llong(static_cast<long long>(mapSize_.height));
    if (!cellCountOk(w, h)) {
        warn("layer \"%s\": size %lld x %lld out of range (read as empty)", layer.name.c_str(), w, h);
        w = h = 0;
    } else if (cellsInLayers_ + w * h > kMaxCellsInAllLayers) {
        warn("layer \"%s\": more cells in all layers than %lld (read as empty)", layer.name.c_str(),
             kMaxCellsInAllLayers);
        w = h = 0;
    }
    // Counted before the cells are allocated: four layers of 4096 x 4096 use up the allowance and
    // a fifth becomes empty. An empty layer is still added, which keeps the layers' order and
    // number.
    cellsInLayers_ += w * h;
    layer.width = static_cast<int>(w);
    layer.height = static_cast<int>(h);
    layer.visible = node.attribute("visible").as_int(1) != 0;
    const float opacity = std::min(1.f, std::max(0.f, node.attribute("opacity").as_float(1.f)));
    layer.opacity = static_cast<uint8_t>(opacity * 255.f + 0.5f);
    layer.offset = Vec2(node.attribute("offsetx").as_float(0), -node.attribute("offsety").as_float(0));
    readProperties(node, layer.properties);
    const size_t cells = static_cast<size_t>(w * h);
    // Cells that are not read below stay 0, the gid of an empty cell.
    layer.gids.assign(cells, 0);

    pugi::xml_node data = node.child("data");
    const std::string encoding = data.attribute("encoding").value();
    const std::string compression = data.attribute("compression").value();
    if (data.child("chunk")) warn("layer \"%s\": infinite-map chunks are not read", layer.name.c_str());
    if (encoding == "csv") {
        const char* p = data.text().get();
        size_t i = 0;
        bool bad = false;
        while (*p) {
            while (*p && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) ++p;
            if (!*p) break;
            char* end = nullptr;
            const unsigned long v = std::strtoul(p, &end, 10);
            if (end == p) {  // not a number: skip the token
                bad = true;
                while (*p && *p != ',' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
                // The bad token still takes up a cell, so the rest keep their places: "5,x,7"
                // gives 5, 0, 7.
                ++i;
                continue;
            }
            if (i < cells) layer.gids[i] = static_cast<uint32_t>(v);
            ++i;
            p = end;
        }
        if (bad) warn("layer \"%s\": a CSV cell is not a number (read as empty)", layer.name.c_str());
        if (i != cells) warn("layer \"%s\": %zu CSV cells for %zu", layer.name.c_str(), i, cells);
    } else if (encoding == "base64") {
        std::vector<uint8_t> bytes, plain;
        std::string text = data.text().get();
        if (!base64Decode(text, bytes)) {
            warn("layer \"%s\": damaged base64 (read as empty)", layer.name.c_str());
            bytes.clear();
        }
        if (compression == "zlib" || compression == "gzip") {
            z_stream zs{};
            if (!bytes.empty() && inflateInit2(&zs, 15 + 32) == Z_OK) {  // +32: zlib or gzip header
                // The output is limited to the size the layer needs, so a small input cannot
                // inflate without bound. Longer data stops at the full buffer, warns and keeps the
                // cells that fit.
                plain.resize(cells * 4);
                zs.next_in = bytes.data();
                zs.avail_in = static_cast<uInt>(bytes.size());
                zs.next_out = plain.data();
                zs.avail_out = static_cast<uInt>(plain.size());
                const int rc = inflate(&zs, Z_FINISH);
                plain.resize(zs.total_out);
                if (rc != Z_STREAM_END)
                    warn("layer \"%s\": %s data ends early or is damaged (%zu of %zu bytes)", layer.name.c_str(),
                         compression.c_str(), plain.size(), cells * 4);
                inflateEnd(&zs);
            }
        } else if (compression.empty()) {
            plain = std::move(bytes);
        } else {
            warn("layer \"%s\": compression \"%s\" is not read", layer.name.c_str(), compression.c_str());
        }
        const size_t n = std::min(cells, plain.size() / 4);
        // Four bytes per cell, lowest first, whatever the machine's byte order: 01 00 00 80 gives
        // 0x80000001, gid 1 with the top bit as a flip flag. The flags stay in gids; rectForGid()
        // applies the mask.
        for (size_t i = 0; i < n; ++i)
            layer.gids[i] = uint32_t(plain[4 * i]) | uint32_t(plain[4 * i + 1]) << 8 |
                            uint32_t(plain[4 * i + 2]) << 16 | uint32_t(plain[4 * i + 3]) << 24;
        if (plain.size() != cells * 4 && compression.empty())
            warn("layer \"%s\": %zu bytes of cells for %zu", layer.name.c_str(), plain.size(), cells * 4);
    } else if (encoding.empty()) {
        // A layer without a data element ends up here as well, since its encoding reads as empty;
        // it is reported as having 0 tile elements.
        size_t i = 0;
        for (pugi::xml_node t : data.children("tile")) {
            if (i < cells) layer.gids[i] = t.attribute("gid").as_uint(0);
            ++i;
        }
        if (i != cells) warn("layer \"%s\": %zu tile elements for %zu", layer.name.c_str(), i, cells);
    } else {
        warn("layer \"%s\": encoding \"%s\" is not read", layer.name.c_str(), encoding.c_str());
    }
    layers_.push_back(std::move(layer));
}

void TMXMapInfo::readObjectGroup(const void* raw) {
    pugi::xml_node node = *static_cast<const pugi::xml_node*>(raw);
    TMXObjectGroupInfo group;
    group.name = node.attribute("name").value();
    group.offset = Vec2(node.attribute("offsetx").as_float(0), -node.attribute("offsety").as_float(0));
    readProperties(node, group.properties);
    const float mapHeight = getPixelHeight();
    for (pugi::xml_node o : node.children("object")) {
        ValueMap obj;
        // Read first, so that the object's own attributes overwrite custom properties of the same
        // name.
        readProperties(o, obj);
        if (o.attribute("id")) obj["id"] = Value(o.attribute("id").as_int());
        obj["name"] = Value(o.attribute("name").value());
        obj["type"] = Value(o.attribute("type") ? o.attribute("type").value() : o.attribute("class").value());
        const bool tile = !o.attribute("gid").empty();
        if (tile) obj["gid"] = Value(static_cast<int>(o.attribute("gid").as_uint() & kGidMask));
        if (o.attribute("rotation")) obj["rotation"] = Value(o.attribute("rotation").as_float());
        // Points, polygons and polylines have no size of their own, so a missing width or height
        // is no cause for a warning.
        const bool point = !o.child("point").empty() || !o.child("polygon").empty() || !o.child("polyline").empty();
        std::string missing;
        for (const char* key : {"x", "y", "width", "height"}) {
            pugi::xml_attribute a = o.attribute(key);
            if (!a) {
                // Otherwise a custom property called "x" would pass for the coordinate.
                obj.erase(key);
                const bool sizeKey = key[0] == 'w' || key[0] == 'h';
                if (!(sizeKey && point)) missing += std::string(missing.empty() ? "" : ", ") + key;
                continue;
            }
            if (key[0] == 'y') {
                const float height = o.attribute("height").as_float(0);
                // The file gives the top edge with y down; the result is the bottom edge with y
                // up. Tile objects are already placed by their bottom edge, so their height is not
                // subtracted: in a map 320 high, y 64 and height 32 give 224, but 256 for a tile.
                obj[key] = Value(mapHeight - a.as_float() - (tile ? 0.f : height));
            } else {
                obj[key] = Value(a.as_float());
            }
        }
        if (!missing.empty())
            warn("object %d of group \"%s\" has no %s (read as 0)", o.attribute("id").as_int(-1), group.name.c_str(),
                 missing.c_str());
        group.objects.emplace_back(std::move(obj));
    }
    groups_.push_back(std::move(group));
}

}  // namespace eng
