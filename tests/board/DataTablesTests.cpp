/*
 * Checks how dbs tables are read from disk and how the game's shared state is filled from them.
 * The reader tests write good and damaged tables into temporary assets, then query Table by id,
 * row and column; once read, a table stays in a slot until it is freed. The LevelTables tests go
 * one layer up: a call to the shared file manager or data centre reads rows and copies them into
 * counters, bounds and boss data. Since those objects are shared and outlive a test, SetUp puts
 * back the values the tests rely on.
 */
#include <gtest/gtest.h>

#include "board/CDataCenter.h"
#include "board/TableFixture.h"
#include "data/CFileManager.h"
#include "data/Table.h"
#include "player/CProtectNum.h"

namespace {

TEST(TableReader, ReadsIntegerAndStringColumns) {
    TempAssets assets;
    assets.write(0x2000000, DbsBuilder(3)
                                .row({1, std::string("2,101,303|1"), -7})
                                .row({2, std::string(""), 9})
                                .row({3, std::string("我们"), 0}));
    EXPECT_EQ(Table::getDateLength(0x2000000), 3);
    EXPECT_EQ(Table::getDateRow(0x2000000), 3);
    EXPECT_EQ(Table::getData(0x2000000, 0, 2), -7);
    // Rows and columns count from 0, so row 1, column 0 is the first cell of the second row.
    EXPECT_EQ(Table::getData(0x2000000, 1, 0), 2);
    EXPECT_EQ(Table::getString(0x2000000, 0, 1), "2,101,303|1");
    EXPECT_EQ(Table::getString(0x2000000, 1, 1), "");  // a record of length 0
    EXPECT_EQ(Table::getString(0x2000000, 2, 1), "我们");
    EXPECT_EQ(Table::fileNameFor(0xc000000), "dbs/c000000.dbs");
}

TEST(TableReader, ReadsAHandMadeFile) {
    TempAssets assets;
    // n = 0, base word, 1 row, 2 cols, cells 0xFFFFFFFE and 6 (the offset of the record "ab").
    const std::vector<uint8_t> bytes = {0, 0,    0,    0,    0,    0,  1, 0, 0, 0, 2, 0,   0,
                                        0, 0xFE, 0xFF, 0xFF, 0xFF, 20, 0, 0, 0, 2, 0, 'a', 'b'};
    // String offsets count from the base word, which sits at byte 2 here because n is 0. The
    // second cell holds 20: three words (12 bytes) and two cells (8 bytes) later comes byte 22,
    // where the length 2 and then the text "ab" stand.
    assets.writeBytes(5, bytes);
    EXPECT_EQ(Table::getData(5, 0, 0), -2);
    EXPECT_EQ(Table::getString(5, 0, 1), "ab");
}

TEST(TableReader, ADamagedFileIsReportedAndReadsAsEmpty) {
    // Builds a table that stops after its three words, so every cell its counts promise is absent.
    // With n = -1 the loop writes no header entries at all.
    auto head = [](int16_t n, int32_t rows, int32_t cols) {
        std::vector<uint8_t> b;
        DbsBuilder::put16(b, n);
        for (int i = 0; i < n; ++i) DbsBuilder::put32(b, 0);
        DbsBuilder::put32(b, 0);
        DbsBuilder::put32(b, rows);
        DbsBuilder::put32(b, cols);
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"missing", {}, "missing"},
        {"one byte", {3}, "shorter"},
        {"negative header count", head(-1, 1, 1), "negative header count"},
        {"header past the end", {50, 0, 1, 2, 3, 4}, "inside its header"},
        {"cells past the end", head(2, 1000, 40), "do not fit"},
        {"impossible size", head(0, -1, 0), "impossible size"},
    };
    // Tables stay in their slots once read, so each case takes a new id and cannot be answered by
    // the table of the case before.
    int id = 100;
    for (const auto& c : cases) {
        TempAssets assets;
        LogCapture log;
        // The first case has no bytes and so writes no file. The header case claims 50 entries,
        // 200 bytes, but only 4 bytes follow its count; the cells case claims 1000 * 40 cells and
        // has none.
        if (!c.bytes.empty()) assets.writeBytes(id, c.bytes);
        EXPECT_EQ(Table::getDateLength(id), 0) << c.what;
        EXPECT_EQ(Table::getData(id, 0, 0), 0) << c.what;
        EXPECT_EQ(Table::getString(id, 0, 0), "") << c.what;
        // The log must name both the file and the reason, so that a damaged table can be found
        // from the log alone.
        EXPECT_TRUE(log.contains(Table::fileNameFor(id)) && log.contains(c.reason)) << c.what;
        ++id;
    }
}

TEST(TableReader, AStringRecordOutsideTheFileReadsAsEmpty) {
    TempAssets assets;
    std::vector<uint8_t> b = DbsBuilder(0).row({std::string("ok"), 0, 0, 0}).bytes();
    // With no header entries the cells start after the 2-byte count and the three 4-byte words, at
    // byte 14. Cell c of the only row is then at 14 + 4 * c, which is how the next lines overwrite
    // cells 1 to 3 and leave cell 0 with its good offset.
    const size_t cells = 2 + 12;
    DbsBuilder::write32(b, cells + 4, 100000);  // offset past the end
    DbsBuilder::write32(b, cells + 8, -50);     // negative offset
    DbsBuilder::write32(b, cells + 12,
                        static_cast<int32_t>(b.size() - 2 - 2));  // record whose length runs past the end
    b.push_back(0x7F);
    b.push_back(0x00);
    assets.writeBytes(7, b);
    LogCapture log;
    EXPECT_EQ(Table::getString(7, 0, 0), "ok");
    EXPECT_EQ(Table::getString(7, 0, 1), "");
    EXPECT_EQ(Table::getString(7, 0, 2), "");
    EXPECT_EQ(Table::getString(7, 0, 3), "");
    // One line for each bad record; reading "ok" logs nothing. The count is taken before the
    // out-of-range reads below, so it says nothing about whether those log.
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(Table::getData(7, 5, 0), 0);   // no such row
    EXPECT_EQ(Table::getData(7, 0, -1), 0);  // no such column
}

TEST(TableReader, HoldsAtMostOneHundredTablesUntilOneIsFreed) {
    TempAssets assets;
    assets.write(42, DbsBuilder().row({1}));
    // Only id 42 has a file, yet each id gets a slot, in order: an absent table occupies one too.
    // This needs all slots to be free when the test starts.
    for (int id = 0; id < Table::kSlots; ++id) EXPECT_EQ(Table::findData(id), id);
    LogCapture log;
    // With the slots full a new id gets -1 and a log line; no table already held is pushed out to
    // make room, as the read of 42 below shows.
    EXPECT_EQ(Table::findData(500), -1);
    EXPECT_TRUE(log.contains("slots"));
    EXPECT_EQ(Table::getData(42, 0, 0), 1);
    // A freed table is read again from its file.
    assets.write(42, DbsBuilder().row({2}));
    // Still the old value: the copy in the slot answers, not the rewritten file.
    EXPECT_EQ(Table::getData(42, 0, 0), 1);
    Table::freeData(42);
    // The slot that 42 gave up is the only free one, so 500 lands at index 42. Slot and id matched
    // above only because the ids were asked for in order.
    EXPECT_EQ(Table::findData(500), 42);
    EXPECT_EQ(Table::getData(42, 0, 0), 0);  // no slot left to read 42 into
    Table::freeData(500);
    EXPECT_EQ(Table::getData(42, 0, 0), 2);
}

class LevelTables : public ::testing::Test {
protected:
    void SetUp() override {
        CProtectNum::sharedProtectNum()->clearAll();
        CDataCenter* dc = CDataCenter::sharedDataCenter();
        // A factory set by one test would still be called by the next, because the data centre is
        // shared.
        dc->m_bossFactory = nullptr;
        // Both bounds start at 6, the value the unknown-mode test expects to find untouched.
        dc->m_nColorBound = 6;
        dc->m_nSpawnBound = 6;
    }
    // A settings row: columns 0..36, all 0 but the given ones.
    static std::vector<DbsBuilder::Cell> settings(std::initializer_list<std::pair<int, int>> cols) {
        std::vector<DbsBuilder::Cell> row(37, 0);
        // The index is not checked, so a column must lie within 0..36.
        for (auto [c, v] : cols) row[c] = v;
        return row;
    }
    TempAssets assets;
    CFileManager* fm = CFileManager::sharedFileManager();
    CProtectNum* pn = CProtectNum::sharedProtectNum();
};

TEST_F(LevelTables, AppliesTheLevelSettingsOfItsMode) {
    assets.write(0x2000000, DbsBuilder().row({4, std::string("map of 4")}));
    assets.write(
        0x3000000,
        DbsBuilder()
            .row(settings({{0, 4}, {1, 7}, {2, 5}, {3, 1}, {5, 20}, {7, 9}, {8, 3}, {16, 100}, {17, 200}, {18, 300}}))
            .row(settings({{0, 5}, {3, 3}, {5, 15}, {9, 4}, {10, -1}, {14, 8}})));
    // The map text is the return value; the settings of the same level are applied as a side
    // effect, so all the checks below depend on this call.
    EXPECT_EQ(fm->getLevelData(4), "map of 4");
    EXPECT_EQ(fm->m_nLevelMode, 1);
    EXPECT_EQ(CDataCenter::sharedDataCenter()->m_nColorBound, 7);
    EXPECT_EQ(CDataCenter::sharedDataCenter()->m_nSpawnBound, 5);
    EXPECT_EQ(pn->GetNum(NUM_MOVES), 20);
    EXPECT_EQ(pn->GetNum(NUM_AIM_ICE), 9);
    EXPECT_EQ(pn->GetNum(NUM_AIM_STONE), 0);  // a mode-2 column, not read in mode 1
    EXPECT_EQ(fm->m_starScore[2], 300);

    fm->getLevelData(5);
    EXPECT_EQ(fm->m_nLevelMode, 3);
    // In mode 3 the columns from 9 on are the colour targets: 9 gives colour 1, 10 gives colour 2
    // and 14 gives colour 6. The -1 is stored as it is, not clamped to 0.
    EXPECT_EQ(pn->GetNum(NUM_AIM_COLOR1), 4);
    EXPECT_EQ(pn->GetNum(NUM_AIM_COLOR2), -1);
    EXPECT_EQ(pn->GetNum(NUM_AIM_COLOR6), 8);
}

TEST_F(LevelTables, AnUnknownModeLeavesTheCountersAndBounds) {
    assets.write(0x3000000, DbsBuilder().row(settings({{0, 8}, {1, 9}, {2, 9}, {3, 6}, {5, 99}, {16, 10}})));
    pn->SaveNum(NUM_MOVES, 12);
    fm->getLevelData(8);
    // The mode and the star scores are stored for any mode. The 99 moves and the two bounds of 9
    // in the row are ignored, so 12 and 6 remain.
    EXPECT_EQ(fm->m_nLevelMode, 6);
    EXPECT_EQ(pn->GetNum(NUM_MOVES), 12);
    EXPECT_EQ(CDataCenter::sharedDataCenter()->m_nColorBound, 6);
    EXPECT_EQ(fm->m_starScore[0], 10);
}

TEST_F(LevelTables, ALevelListedTwiceKeepsItsLastRow) {
    assets.write(
        0x3000000,
        DbsBuilder().row(settings({{0, 2}, {3, 2}, {5, 10}, {8, 4}})).row(settings({{0, 2}, {3, 2}, {5, 30}, {8, 6}})));
    fm->getLevelData(2);
    EXPECT_EQ(pn->GetNum(NUM_MOVES), 30);
    EXPECT_EQ(pn->GetNum(NUM_AIM_STONE), 6);
}

TEST_F(LevelTables, ABossLevelDescribesItsBossAndClearsTheOldEnemies) {
    assets.write(0x3000000,
                 DbsBuilder().row(settings({{0, 9},  {3, 4},   {5, 25}, {19, 1}, {20, 2},  {21, 50}, {22, 3},
                                            {23, 2}, {24, 4},  {25, 5}, {26, 1}, {27, 60}, {28, 0},  {29, 10},
                                            {30, 6}, {31, 40}, {32, 2}, {33, 0}, {34, 5},  {35, -1}})));
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    // Any non-null value will do: the load has to drop this pointer without following it.
    dc->m_pMonster = reinterpret_cast<CGuaiShouNode*>(0x1);  // left over from the last level
    int made = 0;
    // Returning null keeps the test free of real boss nodes while still counting the calls.
    dc->m_bossFactory = [&made](const sBossInfo&) {
        ++made;
        return static_cast<CBossNode*>(nullptr);
    };
    fm->getLevelData(9);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(dc->m_pMonster, nullptr);
    const sBossInfo& b = dc->m_bossInfo;
    EXPECT_EQ(b.maxHp, 50);
    EXPECT_EQ(b.hp, 50);
    EXPECT_EQ(b.attackEvery, 4);
    EXPECT_EQ(b.throwsPerAttack, 5);
    EXPECT_EQ(b.hitsToStun, 3);
    EXPECT_EQ(b.stunTurns, 2);
    // Columns 26 to 31 are three pairs of mode and weight: (1, 60), (0, 10), (6, 40). The pair
    // with mode 0 is dropped along with its weight.
    EXPECT_EQ(b.attackModes, (std::vector<std::pair<int, int>>{{1, 60}, {6, 40}}));
    // Columns 32 to 35 hold 2, 0, 5, -1, and only the positive entries count as colours.
    EXPECT_EQ(b.hurtColours, (std::vector<int>{2, 5}));
    // The lambda refers to a local variable of this test, so it must not stay behind in the shared
    // object.
    dc->m_bossFactory = nullptr;
}

TEST_F(LevelTables, ALevelWithoutAMapRowGivesAnEmptyMapAndALogLine) {
    assets.write(0x2000000, DbsBuilder().row({1, std::string("x")}));
    LogCapture log;
    EXPECT_EQ(fm->getLevelData(77), "");
    EXPECT_TRUE(log.contains("level 77"));
}

TEST_F(LevelTables, TheUltimateSkillTableIsReadOnce) {
    fm->m_dazhaoInfo.clear();
    assets.write(0xc000000, DbsBuilder().row({1, 2, 3}).row({4, 5, 6}));
    fm->initDazhaoInfo();
    ASSERT_EQ(fm->m_dazhaoInfo.size(), 2u);
    EXPECT_EQ(fm->m_dazhaoInfo[1].v0, 4);
    EXPECT_EQ(fm->m_dazhaoInfo[1].v2, 6);
    // Freeing the table rules out the slot as the reason for the old rows. The second call leaves
    // the two entries alone because the list is already filled.
    Table::freeData(0xc000000);
    assets.write(0xc000000, DbsBuilder().row({7, 8, 9}));
    fm->initDazhaoInfo();
    EXPECT_EQ(fm->m_dazhaoInfo.size(), 2u);
    // The list is shared, and a filled one would keep a later call from reading its own table.
    fm->m_dazhaoInfo.clear();
}

TEST_F(LevelTables, GameControlValuesComeFromRowZero) {
    std::vector<DbsBuilder::Cell> row(32, 0);
    // Each cell is 1000 plus its column, so an expected value names the column it came from: 1016
    // is column 16. Column 9 feeds both energy limits.
    for (int c = 0; c < 32; ++c) row[c] = 1000 + c;
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    {
        TempAssets none;  // no table: the defaults stay
        LogCapture log;
        dc->m_nHintFrames = 300;
        dc->initGameControlData();
        EXPECT_EQ(dc->m_nHintFrames, 300);
    }
    TempAssets withTable;
    withTable.write(0, DbsBuilder().row(row));
    dc->initGameControlData();
    EXPECT_EQ(dc->m_nHintFrames, 1002);
    EXPECT_EQ(dc->m_nLevelCount, 1004);
    EXPECT_EQ(dc->m_nEnergyMax, 1009);
    EXPECT_EQ(dc->m_nEnergyMaxLevel, 1009);
    EXPECT_EQ(dc->m_nOctopusHp, 1016);
    EXPECT_EQ(dc->m_nBaseScore, 1017);
    EXPECT_EQ(dc->m_comboBonus[5], 1024);
    EXPECT_EQ(dc->m_boosterEnergy[4], 1030);
    EXPECT_EQ(dc->m_nCol31, 1031);
}

}  // namespace
