// Tile maps: a hand-made map (tests/engine/fixtures/tilemap/small.tmx) read
// in every encoding, its objects in the node's y-up space, drawing batched
// by tileset with off-screen cells left out, and damaged maps read as far
// as they go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "tests/support/LogCapture.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

const std::string kDir = std::string(TILEGAME_SOURCE_DIR) + "/tests/engine/fixtures/tilemap/";

using Warnings = testsupport::LogCapture;  // warnings and errors

std::string fixture() { return FileUtils::getInstance()->getStringFromFile(kDir + "small.tmx"); }

const std::vector<uint32_t> kCells = {1, 2, 0, 3, 4, 1, 2, 0, 0x80000001u, 4, 3, 2};

const ValueMap* objectWithId(const TMXObjectGroupInfo& g, int id) {
    for (const Value& o : g.objects)
        if (o.asValueMap().count("id") && o.asValueMap().at("id").asInt() == id) return &o.asValueMap();
    return nullptr;
}

}  // namespace

TEST(TileMapInfo, EveryEncodingReadsTheSameCells) {
    Warnings log;
    TMXMapInfo map;
    ASSERT_TRUE(map.initWithFile(kDir + "small.tmx"));
    // Only the object left without a size on purpose is worth a line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("object 3"), std::string::npos) << log.lines[0];
    EXPECT_EQ(map.getMapSize().width, 4);
    EXPECT_EQ(map.getMapSize().height, 3);
    EXPECT_EQ(map.getPixelHeight(), 48);
    EXPECT_EQ(map.getProperties().at("theme").asString(), "meadow");
    ASSERT_EQ(map.getLayers().size(), 5u);
    for (const TMXLayerInfo& layer : map.getLayers()) EXPECT_EQ(layer.gids, kCells) << layer.name;
    EXPECT_EQ(map.getLayers()[1].opacity, 128);
    EXPECT_FALSE(map.getLayers()[2].visible);
}

TEST(TileMapInfo, TilesetRectanglesSkipMarginAndSpacing) {
    TMXMapInfo map;
    ASSERT_TRUE(map.initWithFile(kDir + "small.tmx"));
    ASSERT_EQ(map.getTilesets().size(), 1u);
    const TMXTilesetInfo& set = map.getTilesets()[0];
    EXPECT_EQ(set.imagePath, kDir + "tiles.png");
    const struct {
        uint32_t gid;
        float x, y;
    } cases[] = {{1, 1, 1}, {2, 19, 1}, {3, 1, 19}, {4, 19, 19}, {0x80000002u, 19, 1}};
    for (const auto& c : cases) {
        const Rect r = set.rectForGid(c.gid, 36);
        EXPECT_EQ(r.origin.x, c.x) << c.gid;
        EXPECT_EQ(r.origin.y, c.y) << c.gid;
        EXPECT_EQ(r.size.width, 16);
    }
    // Without "columns" the picture's width decides.
    TMXTilesetInfo noColumns = set;
    noColumns.columns = 0;
    EXPECT_EQ(noColumns.rectForGid(3, 36).origin.y, 19);
}

TEST(TileMapInfo, ObjectsStandOnTheirBottomLeftCornerWithYUp) {
    Warnings log;
    TMXMapInfo map;
    ASSERT_TRUE(map.initWithFile(kDir + "small.tmx"));
    const TMXObjectGroupInfo* group = map.getObjectGroup("object");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->objects.size(), 4u);

    // A rectangle: Tiled's top edge 4 (y down) with height 8 in a 48-high map.
    const ValueMap& door = *objectWithId(*group, 1);
    EXPECT_EQ(objectNumber(door, "x"), 8);
    EXPECT_EQ(objectNumber(door, "y"), 36);  // a property named "y" does not move it
    EXPECT_EQ(objectNumber(door, "width"), 16);
    EXPECT_EQ(objectNumber(door, "height"), 8);
    EXPECT_EQ(door.at("name").asString(), "door");
    EXPECT_EQ(door.at("type").asString(), "exit");
    EXPECT_EQ(door.at("level").getType(), Value::Type::INTEGER);
    EXPECT_EQ(door.at("level").asInt(), 7);
    EXPECT_EQ(door.at("speed").getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(door.at("speed").asDouble(), 2.5);
    EXPECT_EQ(door.at("locked").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(door.at("locked").asBool());
    EXPECT_EQ(door.at("label").asString(), "seven");
    EXPECT_EQ(door.at("note").asString(), "two\nlines");

    // A tile object: Tiled's y is already its bottom edge.
    const ValueMap& tile = *objectWithId(*group, 2);
    EXPECT_EQ(objectNumber(tile, "y"), 0);
    EXPECT_EQ(tile.at("gid").asInt(), 3);

    // No size: the keys are absent, read as 0, and the gap is logged with the file.
    const ValueMap& spot = *objectWithId(*group, 3);
    EXPECT_EQ(spot.count("width"), 0u);
    EXPECT_EQ(objectNumber(spot, "width"), 0);
    EXPECT_EQ(objectNumber(spot, "y"), 38);
    EXPECT_EQ(spot.at("texiao").asInt(), 4);
    EXPECT_TRUE(log.contains("small.tmx: object 3 of group \"object\" has no width, height"));
    // A point has no size by nature: nothing to report.
    EXPECT_FALSE(log.contains("object 4"));
}

class TileMapNode : public EngineTest {};

TEST_F(TileMapNode, DrawsEachLayerInOneCallPerTilesetAndOnlyOnScreen) {
    TMXTiledMap* map = TMXTiledMap::create(kDir + "small.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize().width, 64);
    EXPECT_EQ(map->getContentSize().height, 48);
    scene->addChild(map);
    enginetest::RecordingRenderer r;
    r.setDesignSize(Size(720, 1280));
    r.beginFrame(Color4B());
    scene->visit(r, AffineTransform::identity());
    // Five layers, one hidden: four calls of ten tiles each (two cells empty).
    ASSERT_EQ(r.calls.size(), 4u);
    const auto& call = r.calls[0];
    ASSERT_EQ(call.vertices.size(), 40u);
    ASSERT_EQ(call.indices.size(), 60u);
    // Cell (row 0, col 0) is gid 1: the map's top-left 16 x 16, texels 1..17 of 36.
    EXPECT_EQ(call.vertices[0].pos.x, 0);
    EXPECT_EQ(call.vertices[0].pos.y, 32);
    EXPECT_EQ(call.vertices[3].pos.x, 16);
    EXPECT_EQ(call.vertices[3].pos.y, 48);
    EXPECT_FLOAT_EQ(call.vertices[0].uv.x, 1.f / 36);
    EXPECT_FLOAT_EQ(call.vertices[3].uv.y, 1.f / 36);
    EXPECT_FLOAT_EQ(call.vertices[0].uv.y, 17.f / 36);
    // The flipped cell (row 2, col 0; the seventh drawn) swaps its u.
    EXPECT_FLOAT_EQ(call.vertices[24].uv.x, 17.f / 36);
    EXPECT_EQ(r.calls[1].vertices[0].color.a, 128);  // the half-opaque layer

    // Moved mostly off the screen only the cells near the edge are drawn.
    map->setPosition(Vec2(-40, 1270));  // columns 2..3 and the bottom row remain
    r.beginFrame(Color4B());
    scene->visit(r, AffineTransform::identity());
    ASSERT_FALSE(r.calls.empty());
    EXPECT_LT(r.calls[0].vertices.size(), 40u);
    map->setPosition(Vec2(-2000, 0));
    r.beginFrame(Color4B());
    scene->visit(r, AffineTransform::identity());
    EXPECT_TRUE(r.calls.empty());
    EXPECT_NE(map->getLayer("gzip"), nullptr);
    EXPECT_EQ(map->getLayer("gzip")->getTileGIDAt(0, 2), 1u);
    EXPECT_EQ(map->getLayer("nothing"), nullptr);
}

TEST_F(TileMapNode, DamagedMapsGiveWhatCouldBeReadAndNameTheFile) {
    const std::string good = fixture();
    ASSERT_FALSE(good.empty());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    const struct Case {
        const char* what;
        std::string xml;
        int layers;       // layers read
        int objects;      // objects of group "object" read (-1: no group)
        const char* log;  // part of the warning
    } cases[] = {
        {"cut in the middle of the layers", good.substr(0, good.find("<layer id=\"3\"") + 40), 3, -1, "damaged XML"},
        {"cut inside the objects", good.substr(0, good.find("<object id=\"3\"")), 5, 2, "damaged XML"},
        {"bad base64", replaced("AQAAAAIAAAAAAAAAAwAAAAQA", "AQAA!!!!"), 5, 4, "damaged base64"},
        {"zlib stream cut short", replaced("eJxjZGBgYGKAAGYgZgFiRiQxILuBBSoHEgMACNAAmA==", "eJxjZGBgYGKAAGYg"), 5, 4,
         "zlib data ends early"},
        {"a CSV cell that is no number", replaced("1,2,0,3,4", "1,x,0,3,4"), 5, 4, "not a number"},
        {"a huge size", replaced("width=\"4\" height=\"3\" tilewidth", "width=\"400000\" height=\"300000\" tilewidth"),
         5, 4, "out of range"},
        {"missing tileset picture", replaced("tiles.png", "nothere.png"), 5, 4, "nothere.png"},
    };
    for (const Case& c : cases) {
        Warnings log;
        TMXTiledMap* map = TMXTiledMap::createWithXML(c.xml, kDir + "broken.tmx");
        ASSERT_NE(map, nullptr) << c.what;
        EXPECT_EQ(static_cast<int>(map->getMapInfo().getLayers().size()), c.layers) << c.what;
        const TMXObjectGroupInfo* g = map->getObjectGroup("object");
        EXPECT_EQ(g ? static_cast<int>(g->objects.size()) : -1, c.objects) << c.what;
        EXPECT_TRUE(log.contains("broken.tmx: ")) << c.what;
        EXPECT_TRUE(log.contains(c.log)) << c.what << ": " << (log.lines.empty() ? "" : log.lines[0]);
        // Whatever was read still draws.
        scene->addChild(map);
        enginetest::RecordingRenderer r;
        r.setDesignSize(Size(720, 1280));
        r.beginFrame(Color4B());
        scene->visit(r, AffineTransform::identity());
        map->removeFromParent();
    }
    Warnings log;
    EXPECT_EQ(TMXTiledMap::create(kDir + "absent.tmx"), nullptr);
    EXPECT_TRUE(log.contains("absent.tmx: file not found"));
    EXPECT_EQ(TMXTiledMap::createWithXML("<notamap/>", "odd.tmx"), nullptr);
    EXPECT_TRUE(log.contains("odd.tmx: no <map> element"));
}
