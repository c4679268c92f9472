/*
 * Checks the two ways text gets on screen here: numbers put together from the cells of a picture,
 * and font labels. ImageNumberHelper chooses picture and cell measures by style number, and the
 * tests read the resulting quads, sizes and texture back from the node.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Label.h"
#include "text/FontLib.h"
#include "text/ImageNumber.h"
#include "text/ImageNumberHelper.h"

using namespace KITE_GAME_LIB;

class TextTest : public uitest::UiTest {};

TEST_F(TextTest, ImageNumberLaysCellsOutByAdvance) {
    ImageNumber* n = ImageNumberHelper::createImageNumber(7, "120");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getContentSize(), eng::Size(108, 53));  // (3 - 1) × 32 + 44
    EXPECT_EQ(n->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_FALSE(n->getTexture()->isAntialiased());
    ASSERT_EQ(n->getQuadsToDraw(), 3u);
    const float texW = static_cast<float>(n->getTexture()->getPixelsWide());
    const float xs[3] = {0, 32, 64};
    // A digit's value is its cell in the picture, so "120" takes cells 1, 2 and 0.
    const int cells[3] = {1, 2, 0};
    for (size_t i = 0; i < 3; ++i) {
        const eng::Vertex* q = n->getQuad(i);
        EXPECT_EQ(q[0].pos, eng::Vec2(xs[i], 0));
        // Cells are 44 wide but only 32 apart, so neighbours overlap by 12. Vertex 0 is the corner
        // at the origin side and vertex 3 the one opposite.
        EXPECT_EQ(q[3].pos, eng::Vec2(xs[i] + 44, 53));
        EXPECT_FLOAT_EQ(q[0].uv.x, cells[i] * 44 / texW);
        EXPECT_FLOAT_EQ(q[3].uv.x, (cells[i] + 1) * 44 / texW);
    }
}

TEST_F(TextTest, QuadStoreGrowsButNeverShrinks) {
    ImageNumber* n = ImageNumberHelper::createImageNumber(2, "7");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getQuadCapacity(), 1u);
    n->setString("12345");
    EXPECT_EQ(n->getQuadCapacity(), 5u);
    n->setString("42");
    EXPECT_EQ(n->getQuadCapacity(), 5u);
    EXPECT_EQ(n->getQuadsToDraw(), 2u);
    // The size follows the text, not the capacity: one advance of 10 plus a last cell 18 wide.
    EXPECT_EQ(n->getContentSize(), eng::Size(10 + 18, 19));
}

TEST_F(TextTest, EveryStyleHasItsPictureAndUnknownStylesGiveNothing) {
    for (int type = 0; type <= 14; ++type) EXPECT_NE(ImageNumberHelper::createImageNumber(type, "0"), nullptr) << type;
    EXPECT_EQ(ImageNumberHelper::createImageNumber(15, "0"), nullptr);
    EXPECT_EQ(ImageNumberHelper::createImageNumber(-1, "0"), nullptr);
}

TEST_F(TextTest, FontLibLabelCarriesTheColourTag) {
    eng::Label* label = FontLib::getInstance()->create(String("go"), 0x00FF00, 20);
    ASSERT_NE(label, nullptr);
    // The colour is written in hex without leading zeros, so 0x00FF00 becomes ff00.
    EXPECT_EQ(label->getString(), "[c:ff00]go");
}
