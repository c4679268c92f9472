// Feeds arbitrary bytes to one reader of outside data that the data-file
// targets do not reach. READER_<name> picks the reader. Each must refuse or
// partly read damaged input without crashing, hanging, reading out of bounds
// or taking memory out of proportion to the input.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"

#if defined(READER_settings)
#include "engine/platform/UserDefault.h"
#elif defined(READER_inflate)
#include "engine/particles/Inflate.h"
#elif defined(READER_particle)
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/PropertyList.h"
#include "engine/render/TextureCache.h"
#elif defined(READER_image)
#include "engine/render/Image.h"
#elif defined(READER_skeleton) || defined(READER_atlas) || defined(READER_armature)
#include "engine/armature/ArmatureDataManager.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#elif defined(READER_tilemap)
#include "engine/base/AutoreleasePool.h"
#include "engine/tilemap/TMXMapInfo.h"
#include "engine/tilemap/TMXTiledMap.h"
#elif defined(READER_scenario)
#include <sstream>

#include "scenario/BotReport.h"
#include "scenario/GameDriver.h"
#include "scenario/Runner.h"
#include "scenario/Script.h"
#endif

namespace {

#if defined(READER_skeleton) || defined(READER_armature)
// Plays every animation (at most 8) for a few frames, looping and not.
void animate(eng::SkeletonData* data) {
    // One pose and one state serve the whole loop, so from the second animation on, setAnimation
    // replaces what the previous one left on track 0.
    eng::SkeletonPose pose;
    eng::AnimationState state(data);
    const int n = int(data->animations.size());
    for (int a = 0; a < n && a < 8; ++a) {
        // Even indexes loop and odd ones play once: animation 0 loops, 1 does not, 2 loops again.
        state.setAnimation(0, data->animationAt(a), a % 2 == 0);
        // The same animation is also queued on track 1 with a 0.1 delay, so later steps have two
        // tracks to work through.
        state.addAnimation(1, data->animationAt(a), false, 0.1f);
        // The zero step applies the state before any time has passed. The steps add up to about
        // 4.27 seconds, with the last ones far longer than a frame.
        for (float dt : {0.f, 1.f / 60, 0.25f, 1.f, 3.f}) {
            state.update(dt);
            // The pose is reset before each apply, so a value the animation does not set cannot
            // carry over from the step before. World values are worked out last, from the finished
            // pose.
            pose.setToSetupPose(*data);
            state.apply(pose);
            pose.updateWorld(*data);
        }
    }
}
#endif

#if defined(READER_scenario)
// A game that accepts everything and is always idle: the runner's own
// parsing and checks are what runs.
class IdleGame : public scenario::GameDriver {
public:
    void seed(uint32_t) override {}
    bool launched() const override { return true; }
    // Reports success and leaves the message string unwritten, as the other accepting methods here
    // do.
    bool launch(std::string&) override { return true; }
    void setClock(double) override {}
    bool setControl(int, int, std::string&) override { return true; }
    int userDataInt(int) override { return 0; }
    std::string userDataText(int) override { return {}; }
    void setUserData(int, int) override {}
    void setUserData(int, const std::string&) override {}
    bool startLevel(int, std::string&) override { return true; }
    bool startCustomLevel(int, int, const std::vector<int>&, const std::string&, std::string&) override { return true; }
    void stepFrame() override {}
    void touchDown(eng::Vec2) override {}
    void touchMove(eng::Vec2) override {}
    void touchUp(eng::Vec2) override {}
    void back() override {}
    // The same answer on every call: three flags set, the other fields at their defaults. Nothing
    // a script does can change it.
    scenario::PlayState state() override {
        scenario::PlayState s;
        s.level = s.playing = s.gate = true;
        return s;
    }
    // Returns false and leaves the caller's snapshot untouched.
    bool board(scenario::BoardSnapshot&) override { return false; }
    scenario::LevelGoal goal() override { return {}; }
    eng::Vec2 cellCentre(int, int) override { return {}; }
    // A new vector of 13 zeros each time, so indexes 0 to 12 can be read.
    std::vector<int> counters() override { return std::vector<int>(13, 0); }
    int starsForScore(int) override { return 0; }
    std::vector<scenario::PageInfo> pages() override { return {}; }
    int pageTag() override { return 0; }
    bool blockCentre(int, eng::Vec2&, std::string&) override { return false; }
    bool screenshot(const std::string&, std::string&) override { return false; }
};
#endif

}  // namespace

// The fuzzer calls this many times in one process, so state a reader leaves behind would reach the
// next input. The #if chain compiles in at most one reader block.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The initialiser of a function static runs once, on the first input and before any reader, so
    // the empty log sink is in place from then on.
    static bool quiet = [] {
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    // The explicit size keeps zero bytes inside the text; a C string copy would stop at the first
    // one.
    const std::string text(reinterpret_cast<const char*>(data), size);
#if defined(READER_settings)
    // Whatever is recovered must write out and read back as a sound store.
    std::map<std::string, std::string> values, again;
    std::string problem;
    // The result is ignored on purpose: a refused or partly read input still has to pass the round
    // trip below with whatever landed in values.
    eng::UserDefault::parse(text, values, problem);
    // The maps are compared only when the second parse succeeds. The trap aborts the process,
    // which is how the fuzzer learns that a rule was broken.
    if (!eng::UserDefault::parse(eng::UserDefault::serialize(values), again, problem) || again != values)
        __builtin_trap();
#elif defined(READER_inflate)
    // 1,048,576 bytes, the most output either decompressor may produce from one input.
    constexpr size_t kLimit = 1u << 20;
    std::vector<uint8_t> out;
    // Only a success with too much output is an error; a refusal may leave anything in out.
    if (eng::inflateRaw(data, size, out, kLimit) && out.size() > kLimit) __builtin_trap();
    std::vector<uint8_t> in(data, data + size);
    if (eng::gunzip(in, out, kLimit) && out.size() > kLimit) __builtin_trap();
    eng::base64Decode(text, out);
#elif defined(READER_particle)
    const eng::Value v = eng::PropertyList::parse(data, size, "fuzz.plist");
    if (std::unique_ptr<eng::ParticleDefinition> owned = eng::ParticleDefinition::fromDictionary(v, "", "fuzz.plist")) {
        eng::ParticleDefinition* def = owned.get();
        // The definition's own limit must lie in 0 to 10000, both included, before a system is
        // built from it.
        if (def->maxParticles < 0 || def->maxParticles > 10000) __builtin_trap();
        if (eng::ParticleSystem* system = eng::ParticleSystem::createWithDefinition(def)) {
            // This reference keeps the system alive through the updates and the count check, until
            // the matching release.
            system->retain();
            for (float dt : {1.f / 60, 1.f / 60, 0.5f, 2.f, 1.f / 60}) system->update(dt);
            if (system->getParticleCount() > def->maxParticles) __builtin_trap();
            system->release();
        }
        // No frame ends here to drain the pool: the system goes now, before
        // its definition.
        eng::AutoreleasePool::getInstance()->clear();
    }
    // An embedded picture is cached under the file's name: the next input
    // must decode its own.
    eng::TextureCache::getInstance()->removeAllTextures();
#elif defined(READER_image)
    eng::Image image;
    if (image.initWithImageData(data, size)) {
        // Each side must be 1 to 8192 and the buffer exactly four bytes a pixel: 2 x 3 needs 24.
        // The sign checks come first, so a negative side never reaches the size_t product.
        if (image.getWidth() <= 0 || image.getHeight() <= 0 || image.getWidth() > 8192 || image.getHeight() > 8192 ||
            image.getData().size() != size_t(image.getWidth()) * image.getHeight() * 4)
            __builtin_trap();
    } else if (!image.getData().empty()) {
        // A refused picture must not leave pixels behind.
        __builtin_trap();
    }
#elif defined(READER_atlas)
    std::string why;
    const eng::Atlas::TextureLoader noPictures = [](const std::string&) -> eng::Texture2D* { return nullptr; };
    std::unique_ptr<eng::Atlas> atlas(eng::Atlas::parse(text, "fuzz", &why, noPictures));
    if (atlas) {
        for (const auto& r : atlas->regions()) {
            if (r.page < 0 || size_t(r.page) >= atlas->pages().size()) __builtin_trap();
            // Only null is an error: with duplicate names the lookup may return another region
            // than r.
            if (atlas->findRegion(r.name) == nullptr) __builtin_trap();
        }
    }
#elif defined(READER_skeleton)
    // A skeletal bundle's two texts: the first two bytes give the atlas length.
    if (size < 2) return 0;
    // High byte first: 0x01 0x02 means 258. The length is cut to what is left, so a 10-byte input
    // gives the atlas at most 8 bytes.
    const size_t atlasLength = std::min(size - 2, size_t(data[0]) << 8 | data[1]);
    // 2 + atlasLength never exceeds size, so substr cannot throw; when they are equal the JSON is
    // empty.
    const std::string atlasText = text.substr(2, atlasLength), json = text.substr(2 + atlasLength);
    std::string why;
    const eng::Atlas::TextureLoader noPictures = [](const std::string&) -> eng::Texture2D* { return nullptr; };
    std::unique_ptr<eng::Atlas> atlas(eng::Atlas::parse(atlasText, "fuzz", &why, noPictures));
    // A refused atlas arrives here as null, so the skeleton reader also runs without one. The
    // atlas is declared first and therefore destroyed after the skeleton.
    std::unique_ptr<eng::SkeletonData> skeleton(eng::SkeletonData::readJson(json, atlas.get(), 0.5f, &why));
    if (skeleton) animate(skeleton.get());
#elif defined(READER_armature)
    std::string why;
    const eng::Atlas::TextureLoader noPictures = [](const std::string&) -> eng::Texture2D* { return nullptr; };
    std::unique_ptr<eng::ArmatureData> armature =
        eng::ArmatureDataManager::read(text, "animation_1/fuzz.csb", why, noPictures);
    if (armature) {
        // There must be one loop entry for each animation.
        if (armature->loops.size() != armature->skeleton->animations.size()) __builtin_trap();
        animate(armature->skeleton.get());
    }
#elif defined(READER_tilemap)
    // The map data, then the map node built from it (pictures are missing).
    eng::TMXMapInfo info;
    if (info.initWithXML(text, "Background/fuzz.tmx")) {
        for (const eng::TMXLayerInfo& layer : info.getLayers())
            if (layer.width < 0 || layer.height < 0) __builtin_trap();
    }
    // Parses the text afresh, whether or not info accepted it.
    if (eng::TMXTiledMap* map = eng::TMXTiledMap::createWithXML(text, "Background/fuzz.tmx")) {
        map->retain();
        for (const eng::TMXLayerInfo& layer : map->getMapInfo().getLayers()) map->getLayer(layer.name);
        map->release();
    }
    eng::AutoreleasePool::getInstance()->clear();
#elif defined(READER_scenario)
    // A script for the runner, then every line's words through the
    // value parsers the commands use.
    IdleGame game;
    std::ostringstream out;
    // The game and the stream are declared before the runner, so both outlive it.
    scenario::Runner runner(game, out);
    std::istringstream script(text);
    scenario::Failure failure;
    runner.run(script, failure);
    // A second stream over the same text, because the run has already consumed the first.
    std::istringstream lines(text);
    std::string line;
    // n starts at 1 and stops below 64, so at most 63 lines are parsed; skipped lines count too.
    for (int n = 1; std::getline(lines, line) && n < 64; ++n) {
        scenario::Command c;
        if (!scenario::parseLine(line, n, c)) continue;
        std::vector<int> list;
        std::string reason;
        double epoch = 0;
        long long value = 0;
        scenario::parseIntList(c.rest, list, reason);
        // list and reason still hold what the previous parser left in them.
        scenario::parseLevelList(c.rest, list, reason);
        scenario::parseInt(c.name, -1000000LL, 1000000LL, value);
        // Date and time are separate words, so both must be present before they are indexed.
        if (c.args.size() >= 2) scenario::parseLocalDateTime(c.args[0], c.args[1], epoch);
    }
#endif
    return 0;
}
