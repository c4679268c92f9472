#include "LiveGame.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <unistd.h>

#include "app/AppEntry.h"
#include "bridge/DesktopBridge.h"
#include "bridge/SmsHelper.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/GlesSurface.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "ui/CSceneManager.h"

namespace scenario {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Down, move and up share one id, so the dispatcher sees them as the same finger.
constexpr int kTouchId = 1;

// Where a seeded run's clock starts when no `clock` command set it.
double seededStartTime() {
    // Noon on 1 January 2026 in local time: tm counts years from 1900 and months from 0. mktime
    // applies the machine's time zone, so the epoch value differs between zones while the local
    // hour does not.
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

// The seed a script's run goes on with after the game reseeded itself from
// the clock on a new day: both the script's seed and the day's decide it, so
// a new day still brings new draws and two seeds still differ after it.
uint32_t mixSeeds(uint32_t script, uint32_t game) {
    uint64_t z = (static_cast<uint64_t>(script) << 32 | game) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}

}  // namespace

std::filesystem::path scratchDirectory() {
    std::error_code ec;
    const char* tmpdir = std::getenv("TMPDIR");
    if (!(tmpdir && *tmpdir) && std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : dir;
}

LiveGame::LiveGame(const std::string& assets, const std::string& data) : m_assets(assets), m_data(data) {
    if (m_data.empty()) {
        std::string pattern = (scratchDirectory() / "tilegame-scenario-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) m_tempDir = m_data = buf.data();
    } else {
        std::error_code ec;
        std::filesystem::create_directories(m_data, ec);
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({m_assets});
    if (!m_data.empty()) files->setWritablePath(m_data);
}

LiveGame::~LiveGame() {
    if (m_launched) app::shutdown();
    removeTableOverrides();
    m_shot.reset();
    if (!m_tempDir.empty()) {
        eng::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(m_tempDir, ec);
    }
    if (m_sdlStarted) {
        // Fonts opened by labels die with SDL_ttf; a later game in the same
        // process must not find them in the cache.
        eng::Label::purgeFontCache();
        TTF_Quit();
        SDL_Quit();
    }
}

bool LiveGame::saveForFork(std::string& reason) {
    if (!m_launched) {
        reason = "the game has not started";
        return false;
    }
    // Pictures the game started decoding on worker threads are finished
    // here: a worker has no threads but its own.
    eng::TextureCache::getInstance()->finishPreloads();
    // Every save goes straight through to the file, but a failed one stays
    // pending in memory: write it now, or a worker's copy would lack it.
    if (!eng::UserDefault::getInstance()->flush()) {
        reason = "the settings could not be saved: " + eng::UserDefault::lastFlushFailure();
        return false;
    }
    return true;
}

bool LiveGame::moveDataDirectory(const std::string& dir, std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path to = fs::weakly_canonical(dir, ec);
    if (!ec && !m_data.empty()) {
        for (fs::directory_iterator it(m_data, ec), end; !ec && it != end; it.increment(ec)) {
            // A --data directory may hold the workers' own directory: not
            // a copy of itself into itself.
            const fs::path from = fs::weakly_canonical(it->path(), ec);
            if (ec) break;
            const auto mismatch = std::mismatch(from.begin(), from.end(), to.begin(), to.end());
            if (mismatch.first == from.end()) continue;
            fs::copy(from, to / from.filename(), fs::copy_options::recursive, ec);
        }
    }
    if (ec) {
        reason = "cannot copy " + m_data + " to " + dir + ": " + ec.message();
        return false;
    }
    // The settings store follows the writable directory and loads the copy,
    // which holds everything it had (saveForFork wrote it out).
    eng::FileUtils::getInstance()->setWritablePath(dir);
    eng::UserDefault::getInstance();
    m_data = dir;
    m_tempDir.clear();  // the directory is its maker's to remove
    return true;
}

void LiveGame::seed(uint32_t seed) {
    eng::Random::getInstance()->seed(seed);
    m_seed = seed;
    m_seeded = true;
    eng::Clock* clock = eng::Clock::getInstance();
    if (!clock->isFixed()) clock->setFixed(seededStartTime());
    clock->setFollowsFrames(true);
}

void LiveGame::setClock(double epochSeconds) {
    eng::Clock* clock = eng::Clock::getInstance();
    clock->setFixed(epochSeconds);
    clock->setFollowsFrames(true);
}

// Starts from the current reading, so -3600 sets it back one hour. A clock that was running freely
// is fixed from then on and follows the frames.
bool LiveGame::moveClock(double seconds, std::string&) {
    eng::Clock* clock = eng::Clock::getInstance();
    clock->setFixed(clock->now() + seconds);
    clock->setFollowsFrames(true);
    return true;
}

bool LiveGame::background(std::string&) {
    app::enterBackground();
    return true;
}

bool LiveGame::foreground(std::string&) {
    eng::Random* random = eng::Random::getInstance();
    const uint32_t before = random->getSeed();
    app::enterForeground();
    // A new day reseeds the game from the clock (its daily tasks are drawn
    // from that, as on a device); what is drawn after it follows the script's
    // seed as well.
    if (m_seeded && random->getSeed() != before) random->seed(mixSeeds(m_seed, random->getSeed()));
    return true;
}

bool LiveGame::launch(std::string& reason) {
    if (m_launched) return true;
    if (m_data.empty()) {
        reason = "no writable directory could be made";
        return false;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!m_sdlStarted) {
        if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
            reason = std::string("cannot start SDL: ") + SDL_GetError();
            return false;
        }
        m_sdlStarted = true;
        if (TTF_Init() != 0) eng::logLevel(eng::LogLevel::Warn, "SDL_ttf: %s", TTF_GetError());
    }
    installTableOverrides();
    if (!app::rendererInitialised(nullptr, 720, 1280)) {
        reason = "the game did not start";
        return false;
    }
    m_launched = true;
    // Loading the static data reseeds the random source from the clock (the
    // game's rule at every start); a script's seed decides the run from here
    // on, as the host's --seed does.
    if (m_seeded) eng::Random::getInstance()->seed(m_seed);
    return true;
}

void LiveGame::stepFrame() {
    // In the background the game stands still, but time goes on (as the
    // host does it).
    if (!app::isFrameLoopRunning()) {
        // The director is not stepped on this path, so the clock is advanced by hand: 60 calls add
        // one second.
        eng::Clock::getInstance()->advance(kFrame);
        return;
    }
    eng::Director::getInstance()->stepFrame(kFrame);
}

void LiveGame::touchDown(eng::Vec2 p) { eng::Director::getInstance()->getTouchDispatcher()->touchBegan(kTouchId, p); }
void LiveGame::touchMove(eng::Vec2 p) { eng::Director::getInstance()->getTouchDispatcher()->touchMoved(kTouchId, p); }
void LiveGame::touchUp(eng::Vec2 p) { eng::Director::getInstance()->getTouchDispatcher()->touchEnded(kTouchId, p); }
void LiveGame::back() { eng::Director::getInstance()->getKeypadDispatcher()->dispatchBack(); }

int LiveGame::pageTag() { return CSceneManager::sharedSceneManager()->m_eCurSceneTag; }

// Draws the scene as it stands without stepping a frame, so taking a picture does not advance the
// game. The surface is made on first use and kept, so a renderer name set after that has no
// effect.
bool LiveGame::screenshot(const std::string& path, std::string& reason) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) {
        reason = "nothing is shown yet";
        return false;
    }
    if (!m_shot) {
        if (m_renderer == "gles") {
            m_shot = eng::GlesSurface::createHeadless(720, 1280);
        } else {
            auto soft = std::make_unique<eng::OffscreenRenderer>(720, 1280);
            // An invalid surface is not stored, so the next call tries again.
            if (soft->isValid()) m_shot = std::move(soft);
        }
    }
    if (!m_shot) {
        reason = "no offscreen surface for the screenshot";
        return false;
    }
    m_shot->beginFrame(eng::Color4B(0, 0, 0, 255));
    scene->visit(*m_shot, eng::AffineTransform::identity());
    m_shot->endFrame();
    if (!eng::PngWriter::writeLastFrame(*m_shot, path)) {
        reason = "cannot write " + path;
        return false;
    }
    return true;
}

std::vector<std::string> LiveGame::takeBridgeRequests() { return KITE_GAME_LIB::SmsHelper::takeNewRequests(); }

bool LiveGame::answerVideo(std::string& reason) {
    if (bridge::desktopAnswerVideo()) return true;
    reason = "no rewarded video is waiting for an answer";
    return false;
}

}  // namespace scenario
