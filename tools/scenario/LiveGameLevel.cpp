// The level-play side of LiveGame: starting levels, and reading the board,
// the counters, the play controller's state and the pages.
#include "LiveGame.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "DbsTable.h"
#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "data/CFileManager.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "pages/level/MainPage.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "player/CProtectNum.h"
#include "player/CUserDataCenter.h"
#include "player/eNumTag.h"
#include "tutorial/CTeachLayer.h"
#include "tutorial/TeachPage.h"
#include "ui/CSceneManager.h"
#include "ui/UILayer.h"
#include "ui/UIPage.h"

namespace scenario {

namespace {

constexpr int kSettingsColumns = 37;
constexpr int kUltimateBlock = 22;  // the in-level page's ultimate button

// Called every frame by settle and the bot, so each type is demangled once.
const std::string& plainClassName(const void* object, const std::type_info& type) {
    (void)object;
    // The key is the dynamic type the caller passes with typeid, so all objects of one class share
    // an entry. Returning a reference is fine because unordered_map elements stay in place when
    // the map grows.
    static std::unordered_map<std::type_index, std::string> names;
    const auto known = names.find(std::type_index(type));
    if (known != names.end()) return known->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used, so the result is never empty for want of a
    // readable name. The buffer comes from malloc, hence std::free, which also accepts null.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    const size_t colon = name.rfind("::");
    // Only the part after the last "::" is kept: "KITE_GAME_LIB::MainPage" becomes "MainPage", the
    // form isResultPage compares with.
    return names[std::type_index(type)] = colon == std::string::npos ? name : name.substr(colon + 2);
}

// Pages of the page container, bottom to top: by z, equal z in the order added.
std::vector<KITE_GAME_LIB::UIPage*> openPages() {
    std::vector<KITE_GAME_LIB::UIPage*> pages;
    KITE_GAME_LIB::UILayer* root = KITE_GAME_LIB::UILayer::getCurrent();
    if (!root || !root->getPageContainer()) return pages;
    for (eng::Node* child : root->getPageContainer()->getChildren())
        if (auto* page = dynamic_cast<KITE_GAME_LIB::UIPage*>(child)) pages.push_back(page);
    // The sort must be stable: pages with equal z keep their child order, and callers rely on
    // pages.back() being the top page.
    std::stable_sort(pages.begin(), pages.end(),
                     [](eng::Node* a, eng::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    return pages;
}

bool isResultPage(const std::string& name) {
    return name == "CompletePage" || name == "WinPage" || name == "FuhuoPage" || name == "FailedPage";
}

CGameLayer* levelLayer() { return CSceneManager::sharedSceneManager()->m_pGameLayer; }

}  // namespace

bool checkMapString(const std::string& map, std::string& reason) {
    // The count starts at one because n bars separate n + 1 cells; 120 bars give the 121 cells of
    // an 11 by 11 map. Empty cells count too.
    int cells = 1;
    for (char ch : map) cells += ch == '|' ? 1 : 0;
    if (cells != 121) {
        reason = "the map needs 121 cell strings joined by '|', got " + std::to_string(cells);
        return false;
    }
    size_t start = 0;
    for (int i = 0; i < 121; ++i) {
        const size_t bar = map.find('|', start);
        const std::string cell = map.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // After the last cell `bar` is npos and this wraps to 0, which does no harm: the count
        // checked above makes the loop end there.
        start = bar + 1;
        if (cell.empty()) continue;
        size_t at = 0;
        // The `<=` lets a trailing comma produce one more, empty code, which is then refused:
        // "305," yields "305" and "".
        while (at <= cell.size()) {
            const size_t comma = cell.find(',', at);
            const std::string code = cell.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            const bool digits =
                !code.empty() && code.size() <= 3 && code.find_first_not_of("0123456789") == std::string::npos;
            // The three-digit limit keeps atoi within range. "305" passes as layer 3, value 5,
            // while "700" fails because its layer is 7. For cell 25 the message names row 2,
            // column 3.
            if (!digits || std::atoi(code.c_str()) / 100 > 6) {
                reason = "map cell " + std::to_string(i) + " (row " + std::to_string(i / 11) + ", col " +
                         std::to_string(i % 11) + "): bad code \"" + code + "\" (layer * 100 + value, layer 0 to 6)";
                return false;
            }
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
    }
    return true;
}

bool LiveGame::startLevel(int level, std::string& reason) {
    if (!KITE_GAME_LIB::UILayer::getCurrent() || !KITE_GAME_LIB::UILayer::getCurrent()->getPageContainer()) {
        reason = "the game has no page layer";
        return false;
    }
    // Overrides must be in place before the page is made: control values are applied first, then
    // the map and settings tables are freed so that their next load goes through loadTable and
    // picks up the custom levels.
    applyControl();
    if (!m_custom.empty()) {
        Table::freeData(kTableLevelMap);
        Table::freeData(kTableLevelSettings);
    }
    // A bot run that met the level start dialog's item tutorial took its
    // item (items 1-3: the dialog's blocks 17-19, the item flags 0-2).
    const int item = m_dialogItemLevel == level ? TeachSteps::step(level, 1).dialogBlock - 17 : -1;
    m_dialogItemLevel = 0;
    return openLevelPage(level, reason, item);
}

bool LiveGame::hasLevel(int level) { return !CFileManager::sharedFileManager()->getLevelData(level).empty(); }

bool openLevelPage(int level, std::string& reason, int item) {
    KITE_GAME_LIB::UILayer* root = KITE_GAME_LIB::UILayer::getCurrent();
    if (!root || !root->getPageContainer()) {
        reason = "the game has no page layer";
        return false;
    }
    CProtectNum::sharedProtectNum()->SaveNum(NUM_LEVEL, level);
    CFileManager* files = CFileManager::sharedFileManager();
    // This lookup comes before any page is removed, so a level without a map leaves the current
    // screen standing.
    if (files->getLevelData(level).empty()) {
        reason = "level " + std::to_string(level) + " has no map in the content pack";
        return false;
    }
    // The flags are cleared on each start so that an item chosen for an earlier level is not
    // carried into this one. An `item` outside 0 to 2, such as -1, leaves all of them off.
    std::memset(files->m_beforeTools, 0, sizeof files->m_beforeTools);
    if (item >= 0 && item < 3) files->m_beforeTools[item] = 1;
    // Whatever is shown goes, top page first, so that each closing page
    // hands touch back to a page that still exists.
    std::vector<KITE_GAME_LIB::UIPage*> pages = openPages();
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) (*it)->removeFromParent();
    KITE_GAME_LIB::MainPage* page = KITE_GAME_LIB::MainPage::create();
    if (!page) {
        reason = "the in-level page could not be made";
        return false;
    }
    root->popup(page, 0);
    return true;
}

bool LiveGame::startCustomLevel(int level, int mode, const std::vector<int>& settings, const std::string& map,
                                std::string& reason) {
    // The map is checked before anything is stored, so a bad string leaves an earlier custom
    // version of the level untouched.
    if (!checkMapString(map, reason)) return false;
    CustomLevel custom{settings, map};
    // Short settings are filled up with zeros and long ones cut to the table's width, which also
    // guarantees that indexes 0 and 3 exist. Those two are then overwritten, so the arguments win
    // over whatever the caller put there.
    custom.settings.resize(kSettingsColumns, 0);
    custom.settings[0] = level;
    custom.settings[3] = mode;
    // The entry stays for later loads and replaces an earlier one for the same level. It must be
    // stored before startLevel, which frees the map and settings tables only when m_custom is not
    // empty.
    m_custom[level] = custom;
    return startLevel(level, reason);
}

PlayState LiveGame::state() {
    PlayState s;
    // Without a level layer these fields keep their defaults. The pages are still examined below,
    // so a result page is reported whether or not the layer exists.
    if (CGameLayer* layer = levelLayer()) {
        s.level = true;
        s.playing = layer->isPlaying();
        s.phase = layer->getPhase();
        s.pending = layer->getPendingPhase();
        s.gate = CGameLayer::m_bIsCanTouch;
        s.effectBusy = layer->isEffectBusy();
        s.endState = layer->getEndState();
        s.bonusState = layer->getBonusState();
        s.rage = layer->isRage();
        s.toolMode = layer->getToolMode();
    }
    const std::vector<KITE_GAME_LIB::UIPage*> pages = openPages();
    for (KITE_GAME_LIB::UIPage* page : pages) {
        const std::string& name = plainClassName(page, typeid(*page));
        if (isResultPage(name)) s.resultShown = true;
        // All four result pages set resultShown, but only these two mean a win; "FuhuoPage" and
        // "FailedPage" leave `won` false.
        if (name == "CompletePage" || name == "WinPage") s.won = true;
    }
    // The button counts as ready only while play is going on and the in-level page is on top,
    // since a page above it would be the one asked for its blocks.
    if (s.playing && !s.rage && s.endState == 0 && !pages.empty() &&
        dynamic_cast<KITE_GAME_LIB::MainPage*>(pages.back())) {
        const int max = PlayContext::effectiveEnergyMax();
        const std::vector<int>& areas = pages.back()->getTouchAreas();
        // The `max > 0` test matters: with a maximum of 0, an energy of 0 would otherwise already
        // count as full. The block must also be among the page's touch areas, so full energy alone
        // is not enough.
        s.ultimateReady = max > 0 && CProtectNum::sharedProtectNum()->GetNum(NUM_ENERGY) >= max &&
                          std::find(areas.begin(), areas.end(), kUltimateBlock) != areas.end();
    }
    return s;
}

bool LiveGame::board(BoardSnapshot& out) {
    // Clearing first means that a false return leaves an empty snapshot, not the previous board.
    // Positions without a rect also keep their default cell.
    out = BoardSnapshot{};
    CGameLayer* layer = levelLayer();
    CGameMap* map = layer ? layer->getGameMap() : nullptr;
    if (!map) return false;
    for (int r = 0; r < kGrid; ++r) {
        for (int c = 0; c < kGrid; ++c) {
            const CGameRect* rect = map->getRect(r, c);
            if (!rect) continue;
            CellState& cell = out.at(r, c);
            for (int k = 0; k < 7; ++k) cell.layer[k] = rect->m_layer[k];
            // The style is copied out, so the snapshot holds no pointers into the live board and
            // can be read after pieces move or vanish.
            if (const CBoxSprite* piece = rect->getBoxSprite(LAYER_BOX)) {
                cell.hasPiece = true;
                cell.style = piece->m_nStyle;
            }
        }
    }
    return true;
}

LevelGoal LiveGame::goal() {
    LevelGoal g;
    CProtectNum* n = CProtectNum::sharedProtectNum();
    g.mode = CFileManager::sharedFileManager()->m_nLevelMode;
    g.ice = n->GetNum(NUM_AIM_ICE);
    g.stone = n->GetNum(NUM_AIM_STONE);
    // This relies on the six colour tags being consecutive. Slot k belongs to colour code k + 1,
    // which is why the move chooser reads colours[colour - 1].
    for (int k = 0; k < 6; ++k) g.colours[k] = n->GetNum(NUM_AIM_COLOR1 + k);
    g.monster = n->GetNum(NUM_AIM_MONSTER);
    // In other modes the list stays empty.
    if (g.mode == MODE_BOSS) g.bossColours = CDataCenter::sharedDataCenter()->m_bossInfo.hurtColours;
    return g;
}

eng::Vec2 LiveGame::cellCentre(int row, int col) {
    const eng::Vec2 o = CDataCenter::sharedDataCenter()->m_origin;
    // Cells are 80 units wide and the origin is the grid's top left corner, with y falling as rows
    // go down. Row 2, column 3 lies at x + 280 (80 * 3 + 40) and y - 200 (80 * 2 + 40).
    return {o.x + 80.f * col + 40.f, o.y - 80.f * row - 40.f};
}

std::vector<int> LiveGame::counters() {
    CProtectNum* n = CProtectNum::sharedProtectNum();
    // The values come back in exactly this order and without names, so changing the list changes
    // what each position means to callers.
    static const int tags[] = {NUM_SCORE,      NUM_MOVES,       NUM_COMBO,      NUM_AIM_ICE,    NUM_AIM_STONE,
                               NUM_AIM_COLOR1, NUM_AIM_COLOR2,  NUM_AIM_COLOR3, NUM_AIM_COLOR4, NUM_AIM_COLOR5,
                               NUM_AIM_COLOR6, NUM_AIM_MONSTER, NUM_ENERGY};
    std::vector<int> values;
    for (int tag : tags) values.push_back(n->GetNum(tag));
    return values;
}

int LiveGame::starsForScore(int score) {
    const CFileManager* files = CFileManager::sharedFileManager();
    int stars = 0;
    // A score equal to a threshold earns its star. Every threshold is tested, so the count does
    // not depend on their order.
    for (int threshold : files->m_starScore) stars += score >= threshold ? 1 : 0;
    return stars;
}

namespace {

// The first node of type T under `node` (depth first), or null.
template <typename T>
T* findUnder(eng::Node* node) {
    if (!node) return nullptr;
    for (eng::Node* child : node->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (T* deeper = findUnder<T>(child)) return deeper;
    }
    return nullptr;
}

CTeachLayer* runningTutorial() {
    // Pages are searched from the bottom up. A page whose first tutorial layer has ended is passed
    // over, so the search can go on to a page above it.
    for (KITE_GAME_LIB::UIPage* page : openPages())
        if (CTeachLayer* teach = findUnder<CTeachLayer>(page))
            if (!teach->isEnded()) return teach;
    return nullptr;
}

}  // namespace

std::vector<PageInfo> LiveGame::pages() {
    std::vector<PageInfo> out;
    for (KITE_GAME_LIB::UIPage* page : openPages()) {
        out.push_back({plainClassName(page, typeid(*page)), page->getUIId()});
        // The tutorial's text box lives inside its overlay on the page.
        if (auto* box = findUnder<KITE_GAME_LIB::TeachPage>(page)) out.push_back({"TeachPage", box->getUIId()});
    }
    return out;
}

TeachState LiveGame::teach() {
    TeachState t;
    CTeachLayer* teach = runningTutorial();
    // Step 0 is treated like no tutorial at all, so callers see the default state and currentStep
    // is not asked for.
    if (!teach || teach->getStep() == 0) return t;
    t.level = teach->getLevel();
    t.step = teach->getStep();
    t.onDialog = teach->isOnDialog();
    t.dialogBlock = teach->dialogBlock();
    t.capture = teach->isCapturing();
    t.handCleaned = teach->isHandCleaned();
    t.relaxed = teach->isGateRelaxed();
    const TeachSteps::Gate gate = teach->currentStep().gate;
    // The gate kind is turned into a plain number, and any kind not named here becomes 0. The
    // cells and bounds below are copied whatever the kind is.
    t.gate = gate.kind == TeachSteps::GATE_ANY     ? 1
             : gate.kind == TeachSteps::GATE_CELLS ? 2
             : gate.kind == TeachSteps::GATE_RECT  ? 3
                                                   : 0;
    for (const TeachSteps::Cell& c : gate.cells) t.cells.push_back({c.row, c.col});
    t.x0 = gate.x0, t.x1 = gate.x1, t.y0 = gate.y0, t.y1 = gate.y1;
    return t;
}

void LiveGame::restoreTutorial(int level) {
    // A level without tutorial steps is left alone, so no pending mark is written for it.
    if (TeachSteps::stepCount(level) == 0) return;
    // The dialog part of an item tutorial gives its item for free; the level
    // part then starts with it (the bot does not play the dialog).
    if (TeachSteps::isDialogTutorial(level)) m_dialogItemLevel = level;
    // The pending mark has one tag per level, the base plus the level number, while the step is a
    // single tag shared by all levels. Restoring a second level therefore overwrites the first
    // one's step.
    setUserData(UD_TEACH_PENDING_BASE + level, 1);
    setUserData(UD_TEACH_STEP, TeachSteps::firstTextIndex(level));
}

bool LiveGame::blockCentre(int block, eng::Vec2& out, std::string& reason) {
    const std::vector<KITE_GAME_LIB::UIPage*> pages = openPages();
    if (pages.empty()) {
        reason = "no page is open";
        return false;
    }
    // Only the top page is asked, so a block with this number on a covered page is reported as
    // missing.
    KITE_GAME_LIB::UIPage* top = pages.back();
    eng::Node* container = top->getNodeIn(block);
    if (!container) {
        reason = "the top page (" + plainClassName(top, typeid(*top)) + ", form " + std::to_string(top->getUIId()) +
                 ") has no block " + std::to_string(block);
        return false;
    }
    // The point is the container's local origin converted to world coordinates; it is taken now,
    // so it goes stale if the page moves.
    out = container->convertToWorldSpace(eng::Vec2(0.f, 0.f));
    return true;
}

}  // namespace scenario
