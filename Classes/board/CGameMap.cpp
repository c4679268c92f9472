/*
 * Builds the 11 by 11 board from a level's map string and makes the basic changes to it
 * afterwards. A string is validated, then turned into land codes, back tiles and cells; after that
 * the pieces are dealt, prepared specials are set and the entrance plays. The board lives in three
 * places that must agree: the cells with their layer codes, the sprites standing on them, and
 * m_boxArr, a number copy of the piece layer. Code that changes a cell's piece code must therefore
 * refresh the copy through updateBoxArr.
 */
#include "board/CGameMap.h"

#include <algorithm>
#include <cstdlib>

#include "board/BoardActions.h"
#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameRect.h"
#include "data/CFileManager.h"
#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "player/CProtectNum.h"
#include "player/CTools.h"

namespace {
constexpr float kScreenWidth = 720.f;
constexpr float kScreenHeight = 1280.f;

// The limit of six digits keeps the later atoi within int range. Signs and spaces are refused as
// well.
bool isDecimalCode(const std::string& text) {
    if (text.empty() || text.size() > 6) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// Splits the map string into its cell strings; a final "|" closing an empty
// last cell still counts that cell.
std::vector<std::string> splitCells(const std::string& map) {
    std::vector<std::string> cells;
    CTools::parseStringWithComma(map, cells);
    if (cells.size() == kGridSize * kGridSize - 1 && !map.empty() && map.back() == '|') cells.emplace_back();
    return cells;
}
}  // namespace

CGameMap::CGameMap() {
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) {
            m_landArr[r][c] = 0;
            m_boxArr[r][c] = 0;
            m_backupArr[r][c] = 0;
        }
}

// The shared pointer is cleared only if it still names this map; another map may have taken it
// over in the meantime.
CGameMap::~CGameMap() {
    clearBoard();
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    if (dc->m_pGameMap == this) dc->m_pGameMap = nullptr;
}

// The cells are owned here and deleted, so any CGameRect pointer kept from before this call is
// dangling.
void CGameMap::clearBoard() {
    for (CGameRect* cell : m_cells) delete cell;
    m_cells.clear();
    m_deleteVec.clear();
    m_lastMoveVec.clear();
    m_chosen.clear();
    m_backTiles.clear();
    m_bTornadoHit = false;
    m_nSpawnCount = 0;
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) {
            m_landArr[r][c] = 0;
            m_boxArr[r][c] = 0;
            m_backupArr[r][c] = 0;
        }
}

// Reads the level from CProtectNum, not from m_nLevel, which InitMapFromString sets from its
// argument.
int CGameMap::levelNumber() const { return CProtectNum::sharedProtectNum()->GetNum(NUM_LEVEL); }

// ---------------------------------------------------------------- set-up

bool CGameMap::validateMap(const std::string& map, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (map.empty()) return fail("the map string is empty");
    std::vector<std::string> cells = splitCells(map);
    if (cells.size() != kGridSize * kGridSize)
        return fail("the map string holds " + std::to_string(cells.size()) + " cell strings, not 121");
    for (size_t i = 0; i < cells.size(); ++i) {
        std::vector<std::string> codes;
        CTools::parseStringWithDouhao(cells[i], codes);
        for (const std::string& code : codes) {
            // Cells are stored row by row: index 13 is row 13 / 11 = 1, column 13 % 11 = 2.
            const std::string where = "cell " + std::to_string(i) + " (row " + std::to_string(i / 11) + ", col " +
                                      std::to_string(i % 11) + ")";
            if (!isDecimalCode(code)) return fail(where + ": \"" + code + "\" is not a code");
            // The hundreds of a code are its layer: 699 gives 6 and passes, 700 gives 7 and is
            // refused.
            if (std::atoi(code.c_str()) / 100 >= LAYER_COUNT)
                return fail(where + ": code " + code + " has a layer above 6");
        }
    }
    return true;
}

bool CGameMap::InitMap(int level) {
    std::string map = CFileManager::sharedFileManager()->getLevelData(level);
    return InitMapFromString(map, level);
}

bool CGameMap::buildCells(const std::string& map) {
    std::string why;
    // Checked before clearBoard, so a refused string leaves the cells and arrays of the old board
    // as they were.
    if (!validateMap(map, &why)) {
        eng::logLevel(eng::LogLevel::Error, "CGameMap: the level cannot be built: %s", why.c_str());
        return false;
    }
    clearBoard();
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    dc->m_pGameMap = this;
    std::vector<std::string> cells = splitCells(map);
    m_nRows = kGridSize;
    m_nCols = kGridSize;
    dc->m_bDealt = false;
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            std::vector<std::string> codes;
            CTools::parseStringWithDouhao(cells[r * kGridSize + c], codes);
            // The first code of a cell is its land; an empty cell counts as 1, ordinary ground.
            // All land must be known before drawBack, because the edges look at neighbouring
            // cells.
            m_landArr[r][c] = codes.empty() ? 1 : std::atoi(codes[0].c_str());
        }
    }
    drawBack();
    drawLand(cells);
    updateBoxArr();
    return true;
}

// The order matters: prepared specials are put on pieces that randMapBox has dealt, and the
// entrance comes last because it animates the pieces then on the board. Returns false, with
// nothing dealt, when the string is refused.
bool CGameMap::InitMapFromString(const std::string& map, int level) {
    m_nLevel = level;
    if (!buildCells(map)) return false;
    randMapBox();
    dealPreparedSpecials(level);
    runEntrance();
    return true;
}

void CGameMap::dealPreparedSpecials(int level) {
    struct Prepared {
        int level, row, col, style;
    };
    // On levels 5 and 6 the two pieces lie side by side, such as (2,5) and (3,5), so one swap can
    // join them.
    static const Prepared kPrepared[] = {
        {5, 2, 5, BOX_STYLE_ROW},     {5, 3, 5, BOX_STYLE_ZHADAN},   {6, 3, 4, BOX_STYLE_COL},
        {6, 3, 5, BOX_STYLE_CAIHONG}, {25, 4, 5, BOX_STYLE_CAIHONG},
    };
    for (const Prepared& p : kPrepared) {
        if (p.level != level) continue;
        CGameRect* cell = getRect(p.row, p.col);
        CBoxSprite* piece = cell ? cell->getBoxSprite(LAYER_BOX) : nullptr;
        if (!piece) continue;
        piece->runAnimation(p.style);  // the colour code stays, for the tutorial's swap
        if (eng::Node* glow = piece->m_pEffectNode) {
            // Its growth starts over after the wait, from the scale it has now.
            glow->stopAllActions();
            glow->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::ScaleTo::create(0.3f, 1.2f),
                                                  eng::ScaleTo::create(0.1f, 1.f)));
        }
    }
}

// Each pattern gives a piece a rank k, and its growth starts after 0.3 + k * step seconds. Pieces
// of equal rank appear together, which makes the waves.
void CGameMap::runEntrance() {
    const int pattern = CTools::RandNum(0, 10);
    m_nEntrancePattern = pattern;
    const int rows = m_nRows, cols = m_nCols;
    for (CGameRect* cell : m_cells) {
        CBoxSprite* piece = cell->getBoxSprite(LAYER_BOX);
        // Pieces in a locked cell take no part and keep their present scale.
        if (!piece || cell->m_layer[LAYER_LOCK] != 0) continue;
        const int row = cell->m_nRow, col = cell->m_nCol;
        int k = 0;
        float step = 0.02f;
        switch (pattern) {
            case 0:
                k = CTools::RandNum(0, 15);
                step = 0.02f;
                break;
            // Ranks by colour code, so all pieces of one colour pop up at once.
            case 1:
                k = piece->m_nValue;
                step = 0.05f;
                break;
            case 2:
                k = row;
                step = 0.03f;
                break;
            case 3:
                k = rows - row - 1;
                step = 0.03f;
                break;
            // Patterns 4 to 7 sweep diagonally from one corner each: top left, bottom right,
            // bottom left, top right. In pattern 4, cell (10,10) has k = 20 and waits 0.3 + 20 *
            // 0.02 = 0.7 s.
            case 4: k = row + col; break;
            case 5: k = rows + cols - row - col - 2; break;
            case 6: k = rows + col - row - 1; break;
            case 7: k = row + cols - col - 1; break;
            case 8:
                // Spreads from the centre: (5,5) starts at 0.3 s, a corner with k = 10 at 0.6 s.
                k = std::abs(row - 5) + std::abs(col - 5);
                step = 0.03f;
                break;
            default:
                // Closes in from the corners. For (0,0), k = 11 + 11 - 14 - 5 - 5 = -2, a wait of
                // 0.24 s; the centre has k = 8 and waits 0.54 s. A negative k is fine as long as
                // the whole delay stays positive.
                k = rows + cols - 14 - std::abs(row - 5) - std::abs(col - 5);
                step = 0.03f;
                break;
        }
        // Hidden at once, or the piece would stand at full size during its delay.
        piece->setScale(0.f);
        piece->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f + k * step),
                                               eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.1f, 1.f)));
    }
}

void CGameMap::drawLand(const std::vector<std::string>& cellStrings) {
    for (size_t i = 0; i < cellStrings.size(); ++i) {
        CGameRect* cell = new CGameRect();
        // Row-major order is what the direct index in getRect relies on. The cell joins the list
        // before InitRect runs, so it is already owned by the map then.
        m_cells.push_back(cell);
        cell->InitRect(cellStrings[i], static_cast<int>(i / kGridSize), static_cast<int>(i % kGridSize));
    }
}

// Outside the grid the answer is 0, neither ground (1) nor block (2), so an edge rule that reads
// an outside neighbour does not match.
int CGameMap::landAt(int row, int col) const {
    if (row < 0 || col < 0 || row >= kGridSize || col >= kGridSize) return 0;
    return m_landArr[row][col];
}

void CGameMap::drawBack() {
    m_backTiles.clear();
    const eng::Vec2 o = CDataCenter::sharedDataCenter()->m_origin;
    // Each back tile shows the part of the screen-sized picture that lies
    // under it. Tiles are clipped to the picture (the left column and the top
    // rows reach past it, where nothing is on screen anyway): texture
    // coordinates outside the picture are refused by the renderer.
    auto backTile = [&](int r, int c) {
        // Board y grows upwards while picture y grows downwards, hence the flip: with the default
        // origin y of 938, row 0 starts at 1280 - 938 = 342 in the picture.
        float x0 = o.x + kCellSize * c, y0 = kScreenHeight - (o.y - kCellSize * r);
        float x1 = x0 + kCellSize, y1 = y0 + kCellSize;
        x0 = std::max(x0, 0.f);
        y0 = std::max(y0, 0.f);
        x1 = std::min(x1, kScreenWidth);
        y1 = std::min(y1, kScreenHeight);
        // A tile wholly outside the picture has no area left after clipping and is skipped.
        if (x1 <= x0 || y1 <= y0) return;
        // Placed at the centre of the clipped rectangle, not of the cell, so a cut tile still lies
        // exactly over its part of the picture. The y is flipped back for the node.
        sBackTile t{
            sBackTile::BACK, {x0, y0, x1 - x0, y1 - y0}, {(x0 + x1) / 2, kScreenHeight - (y0 + y1) / 2}, 0.f, -1};
        placeTile(t);
    };
    // The rows above and below the grid get back tiles too, whatever the land holds.
    for (int r = -5; r <= -1; ++r)
        for (int c = 0; c <= 10; ++c) backTile(r, c);
    for (int r = 11; r <= 13; ++r)
        for (int c = 0; c <= 10; ++c) backTile(r, c);
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            // Land other than 1 and 2 gets no tile, which leaves a gap in the back.
            if (m_landArr[r][c] == 1) {
                backTile(r, c);
            } else if (m_landArr[r][c] == 2) {
                // Two block tiles alternate like a chessboard: cell (3,4) gives 7 % 2 = 1, the
                // second tile of the sheet.
                placeTile({sBackTile::BLOCK,
                           {((r + c) % 2) * kCellSize, 0.f, kCellSize, kCellSize},
                           CGameRect::centreOf(r, c),
                           90.f,
                           r * 10 + c});
            }
        }
    }
    drawEdges();
}

// Draws borders only on ground cells, where they touch blocks. The x of a rule picks the shape: 0
// for blocks on all four sides, 82 for three, 164 for two that meet, 246 for one side and 327 for
// a block touching only at a corner. The rotation turns that shape to the right side.
void CGameMap::drawEdges() {
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            if (m_landArr[r][c] != 1) continue;
            const int U = landAt(r - 1, c), D = landAt(r + 1, c), L = landAt(r, c - 1), R = landAt(r, c + 1);
            const int UL = landAt(r - 1, c - 1), UR = landAt(r - 1, c + 1), DL = landAt(r + 1, c - 1),
                      DR = landAt(r + 1, c + 1);
            struct Rule {
                bool when;
                float x;
                float rot;
            };
            const Rule rules[] = {
                {U == 2 && L == 2 && R == 2 && D == 2, 0, 0},
                {U == 2 && L == 2 && D == 2 && R == 1, 82, 0},
                {U == 2 && L == 2 && R == 2 && D == 1, 82, 90},
                {U == 2 && R == 2 && D == 2 && L == 1, 82, 180},
                {L == 2 && R == 2 && D == 2 && U == 1, 82, 270},
                {U == 2 && L == 2 && R == 1 && D == 1, 164, 0},
                {U == 2 && R == 2 && L == 1 && D == 1, 164, 90},
                {R == 2 && D == 2 && U == 1 && L == 1, 164, 180},
                {L == 2 && D == 2 && U == 1 && R == 1, 164, 270},
                {L == 2 && U == 1 && D == 1, 246, 0},
                {U == 2 && L == 1 && R == 1, 246, 90},
                {R == 2 && U == 1 && D == 1, 246, 180},
                {D == 2 && L == 1 && R == 1, 246, 270},
                {UL == 2 && U == 1 && L == 1, 327, 0},
                {UR == 2 && U == 1 && R == 1, 327, 90},
                {DR == 2 && R == 1 && D == 1, 327, 180},
                {DL == 2 && L == 1 && D == 1, 327, 270},
            };
            // Every matching rule places a tile; there is no stop at the first. With blocks left
            // and right and ground above and below, both single-side rules match and two tiles
            // share the cell, and corner tiles can be added in the same way.
            for (const Rule& rule : rules)
                if (rule.when)
                    placeTile({sBackTile::EDGE,
                               {rule.x, 0.f, kCellSize, kCellSize},
                               CGameRect::centreOf(r, c),
                               rule.rot,
                               -1});
        }
    }
}

void CGameMap::placeTile(const sBackTile& tile) {
    // Recorded before the batch is looked up, so the list is complete without a display as well.
    m_backTiles.push_back(tile);
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    eng::Node* batch = tile.sheet == sBackTile::BACK    ? dc->m_pBackBatch
                       : tile.sheet == sBackTile::BLOCK ? dc->m_pBlockBatch
                                                        : dc->m_pEdgeBatch;
    if (!batch) return;  // no display (headless model)
    auto* sheet = dynamic_cast<eng::SpriteBatchNode*>(batch);
    // A batch without a texture still gets a blank sprite, placed and tagged like a real one.
    eng::Sprite* sp = sheet && sheet->getTexture() ? eng::Sprite::createWithTexture(sheet->getTexture(), tile.rect)
                                                   : eng::Sprite::create();
    if (!sp) {
        if (tile.sheet == sBackTile::EDGE) eng::log("edge sp is null----------------------------------");
        return;
    }
    sp->setPosition(tile.pos);
    sp->setRotation(tile.rotation);
    batch->addChild(sp, 0, tile.tag);
}

// ---------------------------------------------------------------- model

CGameRect* CGameMap::getRect(int row, int col) const {
    // The direct index is used only once all 121 cells exist, and its result is checked. While
    // drawLand is still adding cells, the search below answers instead.
    if (row >= 0 && col >= 0 && row < kGridSize && col < kGridSize && m_cells.size() == kGridSize * kGridSize) {
        CGameRect* cell = m_cells[row * kGridSize + col];
        if (cell->m_nRow == row && cell->m_nCol == col) return cell;
    }
    for (CGameRect* cell : m_cells)
        if (cell->m_nRow == row && cell->m_nCol == col) return cell;
    return nullptr;
}

// Goes by the row and column stored in the element, not by where it is on screen during a motion.
CGameRect* CGameMap::getRect(const CBoxSprite* element) const {
    return element ? getRect(element->m_nRow, element->m_nCol) : nullptr;
}

eng::Vec2 CGameMap::getPos(int row, int col) const { return CGameRect::centreOf(row, col); }

CGameRect* CGameMap::checkIsTouchBox(eng::Vec2 point) const {
    const eng::Vec2 o = CDataCenter::sharedDataCenter()->m_origin;
    // Rows count downwards from the origin while y grows upwards: a point 2.5 cells below the
    // origin is in row 2. The result can be null, so callers must test it.
    const int row = static_cast<int>((o.y - point.y) / kCellSize);
    const int col = static_cast<int>((point.x - o.x) / kCellSize);
    return getRect(row, col);
}

// True only for direct neighbours; a diagonal pair or the same cell twice gives false.
bool CGameMap::checkRectIsSide(const CGameRect* a, const CGameRect* b) const {
    if (!a || !b) return false;
    if (a->m_nRow == b->m_nRow) return std::abs(a->m_nCol - b->m_nCol) == 1;
    if (a->m_nCol == b->m_nCol) return std::abs(a->m_nRow - b->m_nRow) == 1;
    return false;
}

bool CGameMap::checkIsCanExchange(const CGameRect* a, const CGameRect* b) const {
    const bool dealt = CDataCenter::sharedDataCenter()->m_bDealt;
    return a && b && a->checkBoxIsCanExchange(dealt) && b->checkBoxIsCanExchange(dealt);
}

// Appends exactly four entries in the order left, up, right, down, without clearing out first. At
// the border the missing neighbours are null entries, which callers must skip.
void CGameMap::getRoundRect(int row, int col, std::vector<CGameRect*>& out) const {
    out.push_back(getRect(row, col - 1));
    out.push_back(getRect(row - 1, col));
    out.push_back(getRect(row, col + 1));
    out.push_back(getRect(row + 1, col));
}

void CGameMap::updateCell(const CGameRect* cell) {
    CGameRect* c = const_cast<CGameRect*>(cell);
    // The reduction is written into the cell itself, not just the copy: 53 becomes 3 in both. The
    // cell is therefore changed despite the const parameter.
    if (c->m_layer[LAYER_BOX] > 50) c->m_layer[LAYER_BOX] -= 50;
    m_boxArr[c->m_nRow][c->m_nCol] = c->m_layer[LAYER_BOX];
}

void CGameMap::updateBoxArr() {
    for (CGameRect* cell : m_cells)
        if (cell->m_nRow >= 0 && cell->m_nRow < 20 && cell->m_nCol >= 0 && cell->m_nCol < 20) updateCell(cell);
}

void CGameMap::changeRect(CGameRect* a, CGameRect* b) {
    if (!a || !b) return;
    // Both pieces are fetched before either cell is written; otherwise the second read would find
    // the piece just put there.
    CBoxSprite* pa = a->getBoxSprite(LAYER_BOX);
    CBoxSprite* pb = b->getBoxSprite(LAYER_BOX);
    if (pb) a->setBoxSprite(pb);
    else a->setBoxSpriteNull(LAYER_BOX);
    if (pa) b->setBoxSprite(pa);
    else b->setBoxSpriteNull(LAYER_BOX);
    // Each piece glides to the centre of its new cell. The cells already hold the swapped pieces
    // while the motion is still running.
    if (pa) pa->move(getPos(b->m_nRow, b->m_nCol));
    if (pb) pb->move(getPos(a->m_nRow, a->m_nCol));
    updateBoxArr();
}

// Unlike changeRect, this does not itself empty a source cell or call updateBoxArr; a caller that
// reads m_boxArr afterwards must refresh it first.
void CGameMap::moveBox(CBoxSprite* element, CGameRect* cell) {
    if (!element || !cell) return;
    cell->setBoxSprite(element);
    element->moveRound(getPos(cell->m_nRow, cell->m_nCol));
}

// Works only on a piece of style 0, so an existing special is never overwritten; false means
// nothing was changed.
bool CGameMap::ChangeBoxState(CBoxSprite* element, int style) {
    if (!element || element->m_nStyle != 0) return false;
    element->runAnimation(style);
    element->m_nStyle = style;
    // A rainbow gives up its colour, so the new code goes into the piece, its cell and, through
    // updateBoxArr, the number copy. Other styles keep the colour they had here.
    if (style == BOX_STYLE_CAIHONG) {
        element->m_nValue = COLOR_CAIHONG;
        if (CGameRect* cell = getRect(element)) cell->m_layer[LAYER_BOX] = COLOR_CAIHONG;
        updateBoxArr();
    }
    return true;
}
