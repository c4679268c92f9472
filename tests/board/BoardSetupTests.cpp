#include <set>

#include "board/BoardFixture.h"
#include "board/TableFixture.h"

namespace {

using SetupTest = BoardTest;

std::string withCell(int index, const std::string& text) {
    std::vector<std::string> cells(121, "1");
    cells[index] = text;
    std::string map;
    for (size_t i = 0; i < cells.size(); ++i) map += (i ? "|" : "") + cells[i];
    return map;
}

TEST_F(SetupTest, CellStringsFillTheLayersAndTheLandGrid) {
    // Cell 12 is (1, 1), cell 13 is (1, 2), cell 14 (1, 3) is left empty between two bars.
    std::vector<std::string> cells(121, "1");
    cells[12] = "2,101,303";
    cells[13] = "2,303,305";
    cells[14] = "";
    cells[15] = "2,351,501";  // a piece code of 51-99 is its value less 50 once the grid is refreshed
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) text += (i ? "|" : "") + cells[i];
    ASSERT_TRUE(map->buildCells(text));
    EXPECT_EQ(map->m_landArr[1][1], 2);
    EXPECT_EQ(cell(1, 1)->m_layer[LAYER_FLOOR], 1);
    EXPECT_EQ(cell(1, 1)->m_layer[LAYER_BOX], 3);
    EXPECT_EQ(cell(1, 2)->m_layer[LAYER_BOX], 5);
    EXPECT_EQ(map->m_landArr[1][3], 1);
    EXPECT_FALSE(cell(1, 3)->checkIsCanHurt());
    EXPECT_EQ(cell(1, 4)->m_layer[LAYER_FLOOR2], 1);
    EXPECT_EQ(cell(1, 4)->m_layer[LAYER_BOX], 1);
    EXPECT_EQ(piece(1, 4)->m_nValue, 1);
    EXPECT_EQ(map->m_cells.size(), 121u);
    EXPECT_EQ(piece(1, 1)->m_nValue, 3);
    EXPECT_EQ(cell(1, 1)->getBoxSprite(LAYER_FLOOR)->m_nLayer, LAYER_FLOOR);
    // Every element is listed and drawn at its cell centre at its layer's z-order.
    EXPECT_EQ(dc->getElements().size(), 5u);
    EXPECT_EQ(piece(1, 2)->getPosition(), eng::Vec2(120.f, 818.f));
    EXPECT_EQ(cell(1, 4)->getBoxSprite(LAYER_FLOOR2)->getLocalZOrder(), 1);
}

TEST_F(SetupTest, ALevelThatCannotBeBuiltIsRefused) {
    std::string full = mapOf({});
    const struct {
        const char* what;
        std::string map;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty"},
        {"120 cells", full.substr(0, full.rfind('|')), "120 cell strings"},
        {"122 cells", full + "|1", "122 cell strings"},
        {"layer 7", withCell(12, "2,703"), "layer above 6"},
        {"not a number", withCell(12, "2,3x"), "is not a code"},
        {"negative", withCell(12, "2,-303"), "is not a code"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(map->InitMapFromString(c.map, 1)) << c.what;
        EXPECT_TRUE(map->m_cells.empty()) << c.what;
        EXPECT_TRUE(log.contains(c.reason)) << c.what;
    }
    // A last cell left empty before a final bar still counts.
    EXPECT_TRUE(map->buildCells(full.substr(0, full.rfind('|') + 1)));
    EXPECT_EQ(map->m_landArr[10][10], 1);
}

TEST_F(SetupTest, ALevelWithoutAMapRowIsRefused) {
    TempAssets assets;  // no tables at all
    LogCapture log;
    EXPECT_FALSE(map->InitMap(3));
    EXPECT_TRUE(map->m_cells.empty());
    EXPECT_TRUE(log.contains("level 3"));
}

TEST_F(SetupTest, ModelQueries) {
    build({"1 2", ". 3i", "4 S"});
    EXPECT_EQ(map->getPos(1, 1), eng::Vec2(40.f, 818.f));
    // Touches map by truncation; a point above or left of the origin truncates toward 0.
    EXPECT_EQ(map->checkIsTouchBox({41.f, 818.f}), cell(1, 1));
    EXPECT_EQ(map->checkIsTouchBox({-30.f, 950.f}), cell(0, 0));
    EXPECT_EQ(map->checkIsTouchBox({150.f, 690.f}), cell(3, 2));
    std::vector<CGameRect*> round;
    map->getRoundRect(0, 0, round);
    ASSERT_EQ(round.size(), 4u);
    EXPECT_EQ(round[0], nullptr);     // left, outside
    EXPECT_EQ(round[1], nullptr);     // up, outside
    EXPECT_EQ(round[2], cell(0, 1));  // right
    EXPECT_EQ(round[3], cell(1, 0));  // down
    EXPECT_TRUE(map->checkRectIsSide(cell(1, 1), cell(1, 2)));
    EXPECT_FALSE(map->checkRectIsSide(cell(1, 1), cell(2, 2)));
    EXPECT_FALSE(map->checkIsCanExchange(cell(1, 2), cell(2, 2)));  // ice block
    EXPECT_FALSE(map->checkIsCanExchange(cell(3, 1), cell(3, 2)));  // stone
    EXPECT_TRUE(map->checkIsCanExchange(cell(1, 1), cell(1, 2)));
    // An empty cell may be swapped only before the deal.
    EXPECT_FALSE(cell(2, 1)->checkBoxIsCanExchange(true));
    EXPECT_TRUE(cell(2, 1)->checkBoxIsCanExchange(false));
    // ChangeBoxState refuses a piece that is already special.
    makeSpecial(1, 1, BOX_STYLE_ROW);
    EXPECT_FALSE(map->ChangeBoxState(piece(1, 1), BOX_STYLE_ZHADAN));
    EXPECT_EQ(piece(1, 1)->m_nStyle, BOX_STYLE_ROW);
    makeSpecial(1, 2, BOX_STYLE_CAIHONG);
    EXPECT_EQ(cell(1, 2)->m_layer[LAYER_BOX], COLOR_CAIHONG);
}

TEST_F(SetupTest, ElementLookupsTakeTheFirstInCreationOrder) {
    build({"1"});
    CBoxSprite* first = piece(1, 1);
    CBoxSprite* second = CGameRect::createElement(LAYER_BOX, 2, 1, 1);  // replacing piece, old one still dying
    EXPECT_EQ(dc->getBoxSp(CGameRect::centreOf(1, 1)), first);
    EXPECT_EQ(dc->findBoxSp(1, 1), first);
    EXPECT_EQ(dc->findBoxSp(1, 1), second);  // the first is claimed now
    EXPECT_EQ(dc->findBoxSp(1, 1), nullptr);
}

TEST_F(SetupTest, EdgeTilesFollowTheNeighbours) {
    auto tilesAt = [this](int r, int c) {
        std::multiset<std::pair<int, int>> out;
        for (const sBackTile& t : map->m_backTiles)
            if (t.sheet == sBackTile::EDGE && t.pos == CGameRect::centreOf(r, c))
                out.insert({static_cast<int>(t.rect.origin.x), static_cast<int>(t.rotation)});
        return out;
    };
    // A one-cell-wide hole column (column 2) between playable columns, holes above and below it.
    build({". # .", ". # .", ". # .", ". . .", ". # .", ". . ."});
    const std::multiset<std::pair<int, int>> straightPair{{246, 0}, {246, 180}};
    EXPECT_EQ(tilesAt(2, 2), straightPair);
    // A single hole enclosed on four sides gets tile 0 only.
    EXPECT_EQ(tilesAt(5, 2), (std::multiset<std::pair<int, int>>{{0, 0}}));
    // The top border above a playable cell: its bottom neighbour is playable.
    EXPECT_EQ(tilesAt(0, 1).count({246, 270}), 1u);
    // Block tiles alternate and are tagged row * 10 + col.
    int blocks = 0;
    for (const sBackTile& t : map->m_backTiles)
        if (t.sheet == sBackTile::BLOCK && t.tag == 41) {
            ++blocks;
            EXPECT_EQ(t.rect.origin.x, 80.f);
            EXPECT_EQ(t.rotation, 90.f);
        }
    EXPECT_EQ(blocks, 1);
}

TEST_F(SetupTest, FirstFillDealsPlayableBoardsWithTheLevelsColours) {
    const std::vector<std::string> open(9, ". . . . . . . . .");
    for (int bound : {7, 8}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            eng::Random::getInstance()->seed(seed);
            dc->m_nColorBound = bound;
            dc->getElements().clear();
            boardNode->removeAllChildren();
            ASSERT_TRUE(map->InitMapFromString(mapOf(open), 50));
            std::set<int> colours;
            for (int r = 1; r <= 9; ++r)
                for (int c = 1; c <= 9; ++c) colours.insert(map->m_boxArr[r][c]);
            EXPECT_EQ(colours.count(0), 0u);
            EXPECT_EQ(colours.count(7), 0u);  // the rainbow code is never dealt
            EXPECT_EQ(colours.count(8), bound == 8 ? 1u : 0u);
            EXPECT_FALSE(map->checkDelete());
            EXPECT_TRUE(map->checkIsHasBoxDelete());
            EXPECT_TRUE(dc->m_bDealt);
            EXPECT_EQ(dc->getElements().size(), 81u);
        }
    }
}

TEST_F(SetupTest, FirstFillKeepsTheLevelsOwnPieces) {
    std::vector<std::string> rows(9, ". . . . . . . . .");
    rows[4] = ". . 5 5 . 5 . . .";
    rows[0] = "2i . . . . . . . .";
    eng::Random::getInstance()->seed(9);
    ASSERT_TRUE(map->InitMapFromString(mapOf(rows), 50));
    EXPECT_EQ(map->m_boxArr[5][3], 5);
    EXPECT_EQ(map->m_boxArr[5][4], 5);
    EXPECT_EQ(map->m_boxArr[5][6], 5);
    EXPECT_EQ(map->m_boxArr[1][1], 2);
    EXPECT_FALSE(map->checkDelete());
}

TEST_F(SetupTest, TutorialLevelsGetTheirPreparedSpecials) {
    const std::vector<std::string> open(9, ". . . . . . . . .");
    ASSERT_TRUE(map->InitMapFromString(mapOf(open), 6));
    EXPECT_EQ(piece(3, 4)->m_nStyle, BOX_STYLE_COL);
    EXPECT_EQ(piece(3, 5)->m_nStyle, BOX_STYLE_CAIHONG);
    EXPECT_NE(piece(3, 5)->m_nValue, COLOR_CAIHONG);  // the colour code stays
    EXPECT_GE(map->m_nEntrancePattern, 0);
    EXPECT_LE(map->m_nEntrancePattern, 9);
    EXPECT_EQ(piece(5, 5)->getScale(), 0.f);  // waits for its entrance
    step(90);
    EXPECT_FLOAT_EQ(piece(5, 5)->getScale(), 1.f);
}

TEST_F(SetupTest, APreparedSpecialsGlowKeepsItsScaleWhileItWaitsToGrowAgain) {
    const std::vector<std::string> open(9, ". . . . . . . . .");
    ASSERT_TRUE(map->InitMapFromString(mapOf(open), 5));
    eng::Node* glow = piece(2, 5)->m_pEffectNode;
    ASSERT_NE(glow, nullptr);
    const float start = glow->getScale();
    EXPECT_GT(start, 0.f);
    step(20);  // inside the 0.4 s wait
    EXPECT_FLOAT_EQ(glow->getScale(), start);
    step(24);  // 0.4 s and a little of the growth
    EXPECT_GT(glow->getScale(), start);
    step(30);
    EXPECT_FLOAT_EQ(glow->getScale(), 1.f);
}

}  // namespace
