// The board drawn from the content pack's atlases: every element shows the
// atlas tile of its layer and code, and the back picture covers the rows
// above the board, where new pieces wait.
#include <cstdlib>
#include <filesystem>

#include "board/BoardFixture.h"
#include "data/Table.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/sprite/SpriteBatchNode.h"

namespace {

class BoardRender : public BoardTest {
protected:
    void setUpTest() override {
        BoardTest::setUpTest();
        eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_TEST_ASSETS});
        const std::string atlas = eng::FileUtils::getInstance()->fullPathForFilename("bigPic/box.png");
        if (atlas.empty() || !image.initWithImageFile(atlas)) GTEST_SKIP() << "no atlas in " << TILEGAME_TEST_ASSETS;
        renderer = std::make_unique<eng::OffscreenRenderer>(720, 1280);
        if (!renderer->isValid()) GTEST_SKIP() << "no software renderer";
        eng::Director::getInstance()->setRenderer(renderer.get());
        // The layer order of the level: blocks, pieces, the back picture over the off-board rows, edges.
        auto batch = [this](const char* file, int z) {
            eng::SpriteBatchNode* b = eng::SpriteBatchNode::create(file);
            scene->addChild(b, z);
            return b;
        };
        dc->m_pBlockBatch = batch("bigPic/block.png", 3);
        dc->m_pBoxBatch = batch("bigPic/box.png", 5);
        dc->m_pBackBatch = batch("bigPic/back.png", 11);
        dc->m_pEdgeBatch = batch("bigPic/edge.png", 14);
    }
    void tearDownTest() override {
        eng::Director::getInstance()->setRenderer(nullptr);
        dc->m_pBlockBatch = dc->m_pBackBatch = dc->m_pEdgeBatch = nullptr;
        BoardTest::tearDownTest();
    }
    // RGBA of the atlas at its picture coordinates (y down) and of the frame at design coordinates (y up).
    const uint8_t* atlasAt(int x, int y) const { return &image.getData()[(y * image.getWidth() + x) * 4]; }
    const uint8_t* frameAt(float x, float y) const {
        // The pixel just right of and below the point, like pixel (40, 40) of a tile is of its centre.
        const int px = static_cast<int>(x), py = 1280 - static_cast<int>(y);
        return &frame[(py * 720 + px) * 4];
    }
    void draw() {
        eng::Director::getInstance()->stepFrame(1.f / 60);
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->readPixels(w, h, frame));
        ASSERT_EQ(w, 720);
        if (const char* out = std::getenv("TILEGAME_BOARD_SCREENSHOT")) eng::PngWriter::write(out, w, h, frame);
    }

    eng::Image image;
    std::unique_ptr<eng::OffscreenRenderer> renderer;
    std::vector<uint8_t> frame;
};

TEST_F(BoardRender, ElementsShowTheirAtlasTiles) {
    build({"1 2 3 4 5 6 8 9 S", "1f 2i O T . # . 3 4"});
    draw();
    int compared = 0;
    for (CBoxSprite* e : dc->getElements()) {
        if (e->m_nLayer == LAYER_BLOCK && e->m_nValue == BLOCK_ZHANGYU) continue;  // shown by its armature
        const eng::Rect tile = e->getTile();
        // A pixel a little off the centre, where every tile of ours is opaque.
        const int tx = static_cast<int>(tile.origin.x) + 40, ty = static_cast<int>(tile.origin.y) + 40;
        const uint8_t* want = atlasAt(tx, ty);
        if (want[3] != 255) continue;
        if (e->m_nLayer != LAYER_BOX && e->m_nLayer != LAYER_BLOCK) continue;  // ice layers blend with the piece
        if (CGameRect* k = map->getRect(e); k && e->m_nLayer == LAYER_BOX && k->m_layer[LAYER_LOCK]) continue;
        const uint8_t* got = frameAt(e->getPositionX(), e->getPositionY());
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(got[ch], want[ch], 12) << "layer " << e->m_nLayer << " code " << e->m_nValue;
        ++compared;
    }
    EXPECT_GE(compared, 9);
}

TEST_F(BoardRender, NewPiecesWaitBehindTheBackPicture) {
    build({"1 # #", ". # #", ". # #"});
    CBoxSprite* top = piece(1, 1);
    map->downBox();
    step(1);
    draw();
    // Hidden above the board until it falls in, whatever the back picture shows there.
    for (CBoxSprite* e : dc->getElements())
        if (e->getPositionY() >= dc->m_origin.y - 40.f) EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(top->isVisible());
    settle();
    draw();
    const uint8_t* want = atlasAt(static_cast<int>(piece(3, 1)->getTile().origin.x) + 40, 2 * 80 + 40);
    const uint8_t* got = frameAt(40.f, CGameRect::centreOf(3, 1).y);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(got[ch], want[ch], 12);
}

}  // namespace

namespace {

TEST_F(BoardRender, ADealtLevelShowsEveryPieceAfterItsEntrance) {
    Table::resetForTesting();
    CProtectNum::sharedProtectNum()->SaveNum(NUM_LEVEL, 2);
    ASSERT_TRUE(map->InitMap(2));
    step(90);
    draw();
    int compared = 0;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            CBoxSprite* p = piece(r, c);
            if (!p || cell(r, c)->m_layer[LAYER_LOCK] || cell(r, c)->m_layer[LAYER_FLOOR]) continue;
            const uint8_t* want = atlasAt(static_cast<int>(p->getTile().origin.x) + 40, 2 * 80 + 40);
            const uint8_t* got = frameAt(p->getPositionX(), p->getPositionY());
            for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(got[ch], want[ch], 12) << r << "," << c;
            ++compared;
        }
    EXPECT_GT(compared, 20);
    Table::resetForTesting();
}

}  // namespace
