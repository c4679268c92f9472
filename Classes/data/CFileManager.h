// Turns the rows of one level in the dbs tables into the level's mode,
// counters and star thresholds, and keeps the ultimate-skill records and the
// pre-level item flags.
#pragma once

#include <string>
#include <vector>

// Table ids (the file is "dbs/<id in hex>.dbs").
constexpr int kTableGameControl = 0x0;
constexpr int kTableLevelMap = 0x2000000;
constexpr int kTableLevelSettings = 0x3000000;
constexpr int kTableDazhao = 0xc000000;

struct sDazhaoInfo {
    int v0 = 0;
    int v1 = 0;
    int v2 = 0;
};

class CFileManager {
public:
    static CFileManager* sharedFileManager();

    // The map string of the level (empty when the level has no row), after
    // applying the level's settings row(s).
    std::string getLevelData(int level);
    // Reads the ultimate-skill table once (only while the list is empty).
    void initDazhaoInfo();

    int m_nLevelMode = 0;
    int m_nScoreStep = 10;
    int m_starScore[3] = {};
    std::vector<sDazhaoInfo> m_dazhaoInfo;
    unsigned char m_beforeTools[4] = {};

private:
    CFileManager() = default;
    void applySettingsRow(int row);
};
