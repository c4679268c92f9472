// The real game, in-process and headless: the launch sequence of the app,
// frames through the director, touches through the engine's dispatcher.
// Frames are not drawn (so the bot runs as fast as the update allows);
// a screenshot draws the current scene once into an offscreen surface.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameDriver.h"

namespace eng {
class OffscreenRenderer;
class Renderer;
}  // namespace eng

namespace scenario {

// Starts level N of the loaded pack as the level start dialog's start button
// would (level counter, level data, no pre-level items, the in-level page in
// place of whatever is shown). Used by the `level` command and by the host's
// --level. False with the reason when the game has no page layer yet or the
// pack has no such level.
// item: a pre-level item flag (0-2) to set, -1 none.
bool openLevelPage(int level, std::string& reason, int item = -1);

class LiveGame : public GameDriver {
public:
    // assets: the content pack; data: the writable directory, or empty for a
    // fresh temporary one that is removed again by the destructor.
    LiveGame(const std::string& assets, const std::string& data);
    ~LiveGame() override;
    LiveGame(const LiveGame&) = delete;
    LiveGame& operator=(const LiveGame&) = delete;

    const std::string& dataDirectory() const { return m_data; }
    // What `screenshot` draws with: "sdl" (the software target) or "gles".
    void setScreenshotRenderer(const std::string& name) { m_renderer = name; }

    void seed(uint32_t seed) override;
    bool launched() const override { return m_launched; }
    bool launch(std::string& reason) override;
    void setClock(double epochSeconds) override;
    bool moveClock(double seconds, std::string& reason) override;
    bool background(std::string& reason) override;
    bool foreground(std::string& reason) override;
    bool setControl(int column, int value, std::string& reason) override;

    int userDataInt(int tag) override;
    std::string userDataText(int tag) override;
    void setUserData(int tag, int value) override;
    void setUserData(int tag, const std::string& value) override;

    bool startLevel(int level, std::string& reason) override;
    bool hasLevel(int level) override;
    bool startCustomLevel(int level, int mode, const std::vector<int>& settings, const std::string& map,
                          std::string& reason) override;

    void stepFrame() override;
    void touchDown(eng::Vec2 point) override;
    void touchMove(eng::Vec2 point) override;
    void touchUp(eng::Vec2 point) override;
    void back() override;

    PlayState state() override;
    bool board(BoardSnapshot& out) override;
    LevelGoal goal() override;
    eng::Vec2 cellCentre(int row, int col) override;
    std::vector<int> counters() override;
    int starsForScore(int score) override;
    std::vector<PageInfo> pages() override;
    TeachState teach() override;
    void restoreTutorial(int level) override;
    int pageTag() override;
    bool blockCentre(int block, eng::Vec2& out, std::string& reason) override;
    bool screenshot(const std::string& path, std::string& reason) override;
    std::vector<std::string> takeBridgeRequests() override;
    bool answerVideo(std::string& reason) override;
    bool mapLine(std::string& out, std::string& reason) override;
    bool levelOnScreen(int level, eng::Vec2& out, std::string& reason) override;
    bool saveForFork(std::string& reason) override;
    bool moveDataDirectory(const std::string& dir, std::string& reason) override;

private:
    struct CustomLevel {
        std::vector<int> settings;
        std::string map;
    };
    std::vector<uint8_t> loadTable(const std::string& path);
    void installTableOverrides();
    void removeTableOverrides();
    void applyControl();

    std::string m_assets;
    std::string m_data;
    std::string m_tempDir;  // removed by the destructor
    bool m_launched = false;
    bool m_seeded = false;  // a `seed` was given: m_seed outlives the game's reseeds
    uint32_t m_seed = 0;
    bool m_sdlStarted = false;
    bool m_controlDirty = false;
    int m_dialogItemLevel = 0;  // the next start of this level takes its tutorial's item
    std::map<int, int> m_control;
    std::map<int, CustomLevel> m_custom;
    std::unique_ptr<eng::Renderer> m_shot;
    std::string m_renderer = "sdl";
};

// Where throwaway writable directories go: a memory file system when there
// is one (/dev/shm) and TMPDIR does not name another place, else the
// temporary directory. The game syncs its settings file on every save,
// which on a disk costs a journal commit each time; a directory that is
// removed at the end needs none of that.
std::filesystem::path scratchDirectory();

// Checks a map string: 121 cell strings joined by '|', each a comma list of
// codes layer * 100 + value with layer 0 to 6. False with a reason otherwise.
bool checkMapString(const std::string& map, std::string& reason);

}  // namespace scenario
