// A headless board: a running scene holding the board node and the effect
// layers, the default effect sink (no pictures, real timings), and boards
// written as 9 rows of 9 tokens:
//   .  empty playable cell      #  hole (no cell)
//   1-9 piece of that code      S stone  O octopus  T tornado  M monster cell
//   suffixes: f floor ice, F two floor-ice layers, i ice block
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/BoardListener.h"
#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "data/CFileManager.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "player/CProtectNum.h"
#include "tests/support/HeadlessTest.h"

// Builds small boards from text, runs them frame by frame without a window, and records what the
// board reports back. Rows pass through mapOf() into the map string that build() hands to the
// CGameMap; the test then triggers hits or swaps, calls settle() to let the timed effects finish,
// and inspects cells, grid and listener. Board, elements and scores are reached through shared
// singletons, so setUpTest() resets them before each board and tearDownTest() unhooks the
// fixture's own objects. build() must come before cell(), piece() or makeSpecial().
struct RecordingListener : CBoardListener {
    std::vector<int> scores;  // NUM_SCORE after every score change
    std::vector<int> aims;    // values reported to the target display
    int stars = 0;
    int wholeBoard = 0;
    std::vector<std::pair<int, int>> monsterHits;
    // Entries are running totals, so one award is the difference between neighbours: awards of 10,
    // 20 and 30 are recorded as 10, 30, 60.
    void updateGameScore() override { scores.push_back(CProtectNum::sharedProtectNum()->GetNum(NUM_SCORE)); }
    void createAimBox(int, int value, eng::Vec2, int, int) override { aims.push_back(value); }
    void createXiaoXingxing(eng::Vec2) override { ++stars; }
    void quanxiaodonghua(eng::Vec2) override { ++wholeBoard; }
    void monsterHitAt(int row, int col, float) override { monsterHits.emplace_back(row, col); }
};

inline std::string mapOf(const std::vector<std::string>& rows) {
    // The map is 11 by 11: the 9 by 9 board inside a one-cell border. Everything starts as a hole,
    // so short or missing rows leave holes, not empty cells.
    std::vector<std::string> cells(121, "1");
    for (int r = 0; r < 9 && r < static_cast<int>(rows.size()); ++r) {
        std::istringstream in(rows[r]);
        std::string tok;
        for (int c = 0; c < 9 && (in >> tok); ++c) {
            std::string cell;
            const char base = tok[0];
            if (base == '#') {
                cell = "1";
            } else {
                cell = "2";
                // The hundreds digit picks the layer and the rest is the value, so "3f" becomes
                // "2,303,101": playable, piece 3, floor ice 1.
                if (base >= '1' && base <= '9') cell += ",30" + std::string(1, base);
                else if (base == 'S') cell += ",201";
                else if (base == 'O') cell += ",202";
                else if (base == 'M') cell += ",204";
                else if (base == 'T') cell += ",205";
                for (char m : tok.substr(1)) {
                    if (m == 'f') cell += ",101";
                    if (m == 'F') cell += ",101,501";
                    if (m == 'i') cell += ",401";
                }
            }
            // The +1 skips the border: the first token of the first row lands at index 12, which
            // is cell (1, 1).
            cells[(r + 1) * 11 + (c + 1)] = cell;
        }
    }
    std::string map;
    for (size_t i = 0; i < cells.size(); ++i) map += (i ? "|" : "") + cells[i];
    return map;
}

class BoardTest : public testsupport::HeadlessTest {
protected:
    void setUpTest() override {
        HeadlessTest::setUpTest();
        eng::Director::getInstance()->stepFrame(1.f / 60);
        boardNode = eng::Node::create();
        armature = eng::Node::create();
        particles = eng::Node::create();
        scene->addChild(boardNode);
        scene->addChild(armature);
        scene->addChild(particles);
        dc->getElements().clear();
        dc->m_pBoxBatch = boardNode;
        dc->m_pArmatureLayer = armature;
        dc->m_pParticleLayer = particles;
        dc->m_pBackBatch = dc->m_pBlockBatch = dc->m_pEdgeBatch = nullptr;
        dc->m_bRage = false;
        dc->m_pickedColours.clear();
        dc->m_nColorBound = 7;
        dc->m_nSpawnBound = 7;
        dc->m_nBaseScore = 10;
        dc->m_nOctopusHp = 3;
        // Six different amounts, 100 to 600, let a test tell from the score which combination
        // paid.
        for (int i = 0; i < 6; ++i) dc->m_comboBonus[i] = 100 * (i + 1);
        listener = RecordingListener();
        dc->setListener(&listener);
        CProtectNum* pn = CProtectNum::sharedProtectNum();
        pn->clearAll();
        // The combo number multiplies each award, so it has to be 1 again after clearAll() for
        // plain scores.
        pn->SaveNum(NUM_COMBO, 1);
        pn->SaveNum(NUM_LEVEL, 50);
        CFileManager::sharedFileManager()->m_nLevelMode = 0;
        // A fixed seed makes random choices repeat from run to run.
        eng::Random::getInstance()->seed(1234);
        map = new CGameMap();
    }

    void tearDownTest() override {
        delete map;
        map = nullptr;
        dc->getElements().clear();
        // The data centre outlives this fixture, so it must not keep a pointer to the listener
        // member.
        dc->setListener(nullptr);
        dc->m_pBoxBatch = dc->m_pArmatureLayer = dc->m_pParticleLayer = nullptr;
        dc->m_bRage = false;
        HeadlessTest::tearDownTest();
    }

    // A dealt board without the first fill.
    void build(const std::vector<std::string>& rows) {
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(map->buildCells(mapOf(rows)));
        dc->m_bDealt = true;
    }

    CGameRect* cell(int r, int c) { return map->getRect(r, c); }
    // Null when the cell holds no piece. Rows and columns run from 1 to 9, with 0 and 10 being the
    // border.
    CBoxSprite* piece(int r, int c) { return cell(r, c)->getBoxSprite(LAYER_BOX); }
    void makeSpecial(int r, int c, int style) { ASSERT_TRUE(map->ChangeBoxState(piece(r, c), style)); }

    // The colour grid of rows 1-9 as digits, "." for 0.
    std::vector<std::string> grid() const {
        std::vector<std::string> out;
        for (int r = 1; r <= 9; ++r) {
            std::string row;
            for (int c = 1; c <= 9; ++c) row += map->m_boxArr[r][c] ? char('0' + map->m_boxArr[r][c]) : '.';
            out.push_back(row);
        }
        return out;
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->stepFrame(1.f / 60);
    }
    bool anyBusy() const {
        for (CBoxSprite* e : dc->getElements())
            if (e->m_bBusy || e->m_bShooting || e->m_bBouncing) return true;
        return false;
    }
    // Runs frames until nothing on the board moves; fails after ten seconds.
    int settle() {
        for (int f = 0; f < 600; ++f) {
            if (!anyBusy()) {
                // Some effects start a frame after the board looks still, so quiet must hold
                // across two more frames.
                step(2);
                // The result counts passes of the loop, not exact frames: a board already at rest
                // gives 0 although two frames ran.
                if (!anyBusy()) return f;
            }
            step(1);
        }
        ADD_FAILURE() << "the board never settled";
        return -1;
    }
    // Every piece sits on its own cell and the colour grid agrees with the cells.
    void expectConsistent() {
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 9; ++c) {
                CGameRect* k = cell(r, c);
                // Meant for a settled board, since a piece still falling is off its cell centre
                // and would fail the exact position check below.
                EXPECT_EQ(map->m_boxArr[r][c], k->m_layer[LAYER_BOX]) << r << "," << c;
                if (CBoxSprite* p = k->getBoxSprite(LAYER_BOX)) {
                    EXPECT_EQ(p->m_nRow, r);
                    EXPECT_EQ(p->m_nCol, c);
                    EXPECT_EQ(p->getPosition(), CGameRect::centreOf(r, c)) << r << "," << c;
                }
            }
    }

    CDataCenter* dc = CDataCenter::sharedDataCenter();
    CGameMap* map = nullptr;
    eng::Node* boardNode = nullptr;
    eng::Node* armature = nullptr;
    eng::Node* particles = nullptr;
    RecordingListener listener;
};
