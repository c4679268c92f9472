// The player-data and table side of LiveGame: user data through
// CUserDataCenter, and the overrides of `control` and `custom-level`, which
// reach the game as the bytes of the tables it loads.
#include <set>

#include "DbsTable.h"
#include "LiveGame.h"
#include "board/CDataCenter.h"
#include "data/CFileManager.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "player/CUserDataCenter.h"

namespace scenario {

namespace {
constexpr int kSettingsColumns = 37;
}

// Every table the game loads passes through here, so the overrides of
// `control` and `custom-level` are part of the bytes the game reads.
std::vector<uint8_t> LiveGame::loadTable(const std::string& path) {
    std::vector<uint8_t> bytes = eng::FileUtils::getInstance()->getDataFromFile(path);
    // Each flag needs both a matching path and something to override. With no overrides set, the
    // file's bytes go back exactly as read, without being parsed and written again.
    const bool control = path == Table::fileNameFor(kTableGameControl) && !m_control.empty();
    const bool maps = path == Table::fileNameFor(kTableLevelMap) && !m_custom.empty();
    const bool settings = path == Table::fileNameFor(kTableLevelSettings) && !m_custom.empty();
    if (!control && !maps && !settings) return bytes;
    // The map table is built with column 1 in the set, the same column that is later filled
    // through setText; the other two tables pass an empty set.
    DbsTable table(maps ? std::set<int>{1} : std::set<int>{});
    std::string why;
    if (!table.parse(bytes, why)) {
        // An empty file is not logged as damage, but it takes the same fallback as a damaged one.
        if (!bytes.empty())
            eng::log("scenario: %s is damaged (%s); overrides start from an empty table", path.c_str(), why.c_str());
        table = DbsTable(maps ? std::set<int>{1} : std::set<int>{});
        // The width has to be set by hand here, because the control step below drops every
        // override whose column is not less than cols().
        table.setCols(control ? 32 : maps ? 2 : kSettingsColumns);
    }
    if (control) {
        // Control values live in row 0, so an empty table needs one row before setCell can address
        // it.
        if (table.rows() == 0) table.appendRow({});
        for (const auto& [col, value] : m_control)
            if (col < table.cols()) table.setCell(0, col, value);
    }
    for (const auto& [level, custom] : m_custom) {
        table.removeRowsWithId(level);
        if (maps) table.setText(table.appendRow({level}), 1, custom.map);
        else table.appendRow(custom.settings);
    }
    return table.serialize();
}

void LiveGame::installTableOverrides() {
    // The lambda keeps a bare `this`, so removeTableOverrides must run before this object is
    // destroyed; otherwise the next table load would call into a dead LiveGame.
    Table::setLoader([this](const std::string& path) { return loadTable(path); });
}

void LiveGame::removeTableOverrides() { Table::setLoader(nullptr); }

bool LiveGame::setControl(int column, int value, std::string& reason) {
    DbsTable table;
    std::string why;
    // The check reads the file directly, not through loadTable. With 32 columns, column 32 is
    // refused and the reason says 0 to 31. If the file cannot be parsed, the column is accepted
    // here and loadTable decides later whether it fits.
    if (table.parse(eng::FileUtils::getInstance()->getDataFromFile(Table::fileNameFor(kTableGameControl)), why) &&
        column >= table.cols()) {
        reason = "the game-control table has columns 0 to " + std::to_string(table.cols() - 1);
        return false;
    }
    m_control[column] = value;
    // Nothing reaches the game yet: the flag makes the next applyControl reload the table, so
    // several settings cost one reload.
    m_controlDirty = true;
    return true;
}

void LiveGame::applyControl() {
    if (!m_controlDirty) return;
    // The loaded copy is freed before the data is initialised again, so that the values are not
    // taken from the rows loaded before the override.
    Table::freeData(kTableGameControl);
    CDataCenter::sharedDataCenter()->initGameControlData();
    m_controlDirty = false;
}

int LiveGame::userDataInt(int tag) { return CUserDataCenter::sharedUserDataCenter()->getIntData(tag); }
std::string LiveGame::userDataText(int tag) { return CUserDataCenter::sharedUserDataCenter()->getStringData(tag); }
void LiveGame::setUserData(int tag, int value) { CUserDataCenter::sharedUserDataCenter()->saveData(tag, value); }
void LiveGame::setUserData(int tag, const std::string& value) {
    CUserDataCenter::sharedUserDataCenter()->saveData(tag, value);
}

}  // namespace scenario
