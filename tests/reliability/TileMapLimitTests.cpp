// Tile maps from outside data: sizes whose product overflows, and a few bytes
// declaring many layers of the largest size, read as empty layers with a
// warning instead of overflowing or taking gigabytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/tilemap/TMXMapInfo.h"

TEST(TileMapLimits, OverflowingAndPilingLayerSizesReadAsEmpty) {
    std::vector<std::string> warnings;
    eng::setLogSink([&](eng::LogLevel level, const std::string& line) {
        if (level >= eng::LogLevel::Warn) warnings.push_back(line);
    });
    {
        eng::TMXMapInfo info;
        info.initWithXML(
            "<map width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">"
            "<layer name=\"a\" width=\"9223372036854775807\" height=\"17\"><data/></layer>"
            "<layer name=\"b\" width=\"4294967296\" height=\"4294967296\"><data/></layer></map>",
            "Background/overflow.tmx");
        ASSERT_EQ(info.getLayers().size(), 2u);
        for (const auto& layer : info.getLayers()) {
            EXPECT_EQ(layer.width * layer.height, 0) << layer.name;
            EXPECT_TRUE(layer.gids.empty()) << layer.name;
        }
    }
    {
        // Forty layers of 4096 x 4096 in under two kilobytes: 2.5 GB of cells.
        std::string xml = "<map width=\"4096\" height=\"4096\" tilewidth=\"8\" tileheight=\"8\">";
        for (int i = 0; i < 40; ++i) xml += "<layer name=\"l" + std::to_string(i) + "\"><data/></layer>";
        xml += "</map>";
        eng::TMXMapInfo info;
        info.initWithXML(xml, "Background/piled.tmx");
        size_t cells = 0;
        for (const auto& layer : info.getLayers()) cells += layer.gids.size();
        EXPECT_LE(cells, size_t(64) << 20);
        EXPECT_EQ(info.getLayers().size(), 40u);
    }
    eng::setLogSink(nullptr);
    bool named = false;
    for (const auto& w : warnings) named = named || w.find("Background/piled.tmx") != std::string::npos;
    EXPECT_TRUE(named);
}
