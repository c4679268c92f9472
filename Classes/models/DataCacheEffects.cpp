// The effect half of the resource cache: parsed property lists, particle
// definitions, skeletal bundles with their atlases and sound tracks, and the
// textures of packed pictures. Everything loaded stays until the cache goes.
#include <cstdlib>
#include <utility>

#include "effects/SoundTimeline.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "models/DataCache.h"
#include "models/DataInputStreamEx.h"

namespace KITE_GAME_LIB {

// Loads effect resources on first request and hands back the same object afterwards. Property
// lists feed particle definitions, while a skeletal bundle yields an atlas, a skeleton that uses
// it and sound timelines attached to that skeleton. Atlas pages come back into this cache through
// the loader installed here, which uses the path as the key, so they share textures with pictures
// preloaded under their paths. Pictures, particles and bundles that failed are remembered and give
// null on later requests. The cache owns the skeletons, atlases and particle definitions; callers
// must not delete them.
DataCache::DataCache() {
    // Skeleton atlas pages are packed pictures too; the atlas keeps one
    // reference to each page texture.
    eng::Atlas::setTextureLoader([](const std::string& path) -> eng::Texture2D* {
        eng::Texture2D* t = DataCache::getInstance()->addImage(path, path);
        if (t) t->retain();
        return t;
    });
}

DataCache::~DataCache() {
    releaseEffects();
    // The installed loader reaches the cache through getInstance(), so it must not outlive the
    // cache.
    eng::Atlas::setTextureLoader(nullptr);
}

const eng::Value& DataCache::addDictionary(const std::string& path) {
    auto it = dictionaries.find(path);
    if (it != dictionaries.end()) return it->second;
    // The property-list reader names a missing or damaged file itself.
    eng::Value v = eng::PropertyList::load(path);
    // The result is stored whatever it is, so a failed load is not repeated either. The returned
    // reference points into the table and ends when releaseEffects clears it.
    return dictionaries.emplace(path, std::move(v)).first->second;
}

eng::ParticleDefinition* DataCache::addParticleModel(const std::string& path) {
    auto it = particleModels.find(path);
    // A hit may be a remembered null, so callers must check the result even for a path requested
    // before.
    if (it != particleModels.end()) return it->second;
    const eng::Value& dict = addDictionary(path);
    if (dict.isNull()) {
        particleModels[path] = nullptr;
        return nullptr;
    }
    size_t slash = path.find_last_of('/');
    // The slash stays in the folder: "lizi/star.plist" gives "lizi/", and a path without a slash
    // gives the empty text.
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    eng::ParticleDefinition* def = eng::ParticleDefinition::fromDictionary(dict, folder, path).release();
    // A failed path is remembered as null so it is reported once.
    particleModels[path] = def;
    return def;
}

eng::Texture2D* DataCache::addImage(const std::string& path, const std::string& key) {
    return addEncryptImage(path, key);
}

// The key alone decides a hit: once a texture is stored under it, path is ignored. Otherwise a
// preloaded image is preferred, and the picture file is read only as the last resort.
eng::Texture2D* DataCache::addEncryptImage(const std::string& path, const std::string& key) {
    eng::TextureCache* cache = eng::TextureCache::getInstance();
    if (eng::Texture2D* t = cache->getTextureForKey(key)) return t;
    if (missingPictures.count(key)) return nullptr;
    eng::Image image;
    if (cache->takePreloaded(key, image)) return cache->addImage(key, std::move(image));
    std::vector<uint8_t> picture = readEncryptImage(path);
    // Empty data means the read itself failed, so decoding is not tried and the log line below is
    // left out.
    if (picture.empty() || !image.initWithImageData(picture)) {
        // The container names its own damage; this says whose picture it was.
        if (!picture.empty())
            eng::logLevel(eng::LogLevel::Warn, "picture %s: the picture in it cannot be decoded",
                          containerPathFor(path).c_str());
        missingPictures.insert(key);
        return nullptr;
    }
    return cache->addImage(key, std::move(image));
}

// Returns only the paths the texture cache accepted. A path skipped or failed here is not marked
// as missing; the later addEncryptImage makes its own attempt and does the reporting.
std::vector<std::string> DataCache::preloadPictures(const std::vector<std::string>& paths) {
    std::vector<std::string> started;
    eng::TextureCache* cache = eng::TextureCache::getInstance();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    for (const std::string& path : paths) {
        if (cache->getTextureForKey(path) || missingPictures.count(path)) continue;
        const std::string file = containerPathFor(path);
        if (!files->isFileExist(file)) continue;
        std::vector<uint8_t> picture;
        if (unpackPicture(files->getDataFromFile(file), &picture, file, false) &&
            cache->preloadPicture(path, std::move(picture)))
            started.push_back(path);
    }
    return started;
}

std::vector<std::string> DataCache::preloadSpinePictures(const std::string& folder, const std::string& bundlePath) {
    if (skeletons.count(bundlePath) || failedBundles.count(bundlePath)) return {};
    if (!eng::FileUtils::getInstance()->isFileExist(bundlePath)) return {};
    // Only the atlas text at the bundle's head is read here; the pages it
    // names are what addEncryptSpineData's atlas will ask for.
    DataInputStreamEx in(bundlePath.c_str());
    const int atlasLength = in.readInt();
    // The overrun test is needed besides the range tests: in a 3-byte file readInt returns 0
    // without advancing, and 0 would pass both of them.
    if (in.isOverrun() || atlasLength < 0 || atlasLength > in.available()) return {};
    std::string atlasText(static_cast<size_t>(atlasLength), '\0');
    in.read(&atlasText[0], atlasLength);
    std::vector<std::string> pages;
    // The parse serves only to collect page names: its callback records each one and supplies no
    // texture, and the resulting atlas is dropped.
    eng::Atlas::parse(atlasText, folder, nullptr, [&pages](const std::string& page) -> eng::Texture2D* {
        pages.push_back(page);
        return nullptr;
    });
    return preloadPictures(pages);
}

// A bundle is an int length, the atlas text, another int length and the skeleton JSON: texts of
// 300 and 1000 bytes make 4 + 300 + 4 + 1000 = 1308. Results are kept by bundlePath alone, so the
// folder, sound track and scale of the first successful call stand for later ones.
eng::SkeletonData* DataCache::addEncryptSpineData(const std::string& folder, const std::string& bundlePath,
                                                  const std::string& soundPath, float scale) {
    auto it = skeletons.find(bundlePath);
    if (it != skeletons.end()) return it->second;
    if (failedBundles.count(bundlePath)) return nullptr;
    DataInputStreamEx in(bundlePath.c_str());
    auto fail = [&](const char* why) -> eng::SkeletonData* {
        eng::logLevel(eng::LogLevel::Warn, "skeletal effect %s: %s", bundlePath.c_str(), why);
        failedBundles.insert(bundlePath);
        return nullptr;
    };
    if (in.getSize() == 0) return fail("missing");
    int atlasLength = in.readInt();
    // Checked before the text is allocated, since a negative length would turn into a huge size_t.
    if (atlasLength < 0 || atlasLength > in.available()) return fail("damaged (atlas length)");
    std::string atlasText(static_cast<size_t>(atlasLength), '\0');
    in.read(&atlasText[0], atlasLength);
    std::string why;
    eng::Atlas* atlas = eng::Atlas::parse(atlasText, folder, &why).release();
    if (!atlas) return fail(("atlas: " + why).c_str());
    // Stored before the skeleton is read, so that the atlas has an owner even when a later step
    // fails.
    atlases[bundlePath] = atlas;
    int jsonLength = in.readInt();
    if (jsonLength < 0 || jsonLength > in.available()) return fail("damaged (skeleton length)");
    std::string json(static_cast<size_t>(jsonLength), '\0');
    in.read(&json[0], jsonLength);
    eng::SkeletonData* data = eng::SkeletonData::readJson(json, atlas, scale, &why).release();
    if (!data) return fail(("skeleton: " + why).c_str());
    addSoundTimeline(data, soundPath);
    skeletons[bundlePath] = data;
    return data;
}

// The file holds a track count, then per track an animation name, a frame count and the frames,
// followed by the attack and collision boxes. Reading is strictly sequential, and each loop stops
// at an overrun, so a large count in a truncated file ends early.
void DataCache::addSoundTimeline(eng::SkeletonData* data, const std::string& soundPath) {
    if (!data) return;
    DataInputStreamEx in(soundPath.c_str());
    if (in.getSize() == 0) return;  // no sound track: the effect plays silently
    int tracks = in.readShort();
    for (int t = 0; t < tracks && !in.isOverrun(); ++t) {
        std::string name = in.readUTF();
        int frames = in.readShort();
        if (frames < 0) frames = 0;
        auto timeline = std::make_unique<SoundTimeline>(frames);
        for (int f = 0; f < frames && !in.isOverrun(); ++f) {
            // Times are stored as text; one that does not start with a number becomes 0. The time
            // is read in its own statement because it precedes the sound number in the file.
            float time = static_cast<float>(std::strtod(in.readUTF().c_str(), nullptr));
            timeline->setFrame(f, time, in.readShort());
        }
        // The lookup comes after the frames are read, so a track with an unknown name is dropped
        // with the stream already at the next track.
        if (eng::SkeletonAnimationData* a = data->findAnimation(name)) a->timelines.push_back(std::move(timeline));
        else
            eng::logLevel(eng::LogLevel::Warn, "sound track %s names animation %s, which the skeleton lacks",
                          soundPath.c_str(), name.c_str());
    }
    int boxes = in.readShort();
    for (int b = 0; b < boxes && !in.isOverrun(); ++b) {
        std::string name = in.readUTF();
        int v[8];
        for (int& x : v) x = in.readShort();
        // The file gives two corners with y downward; the rectangle wants its lowest y and a size,
        // with y upward. Corners (10, -80) and (50, -20) become x 10, y 20, width 40, height 60.
        // Boxes are keyed by name only, so a later file with the same name replaces them.
        attackBoxes[name] = eng::Rect(float(v[0]), float(-v[3]), float(v[2] - v[0]), float(v[3] - v[1]));
        collisionBoxes[name] = eng::Rect(float(v[4]), float(-v[7]), float(v[6] - v[4]), float(v[7] - v[5]));
    }
    // A failed read does not advance, so bytes may remain after an overrun too; they are reported
    // only when every read succeeded.
    if (in.isOverrun()) eng::logLevel(eng::LogLevel::Warn, "sound track %s is truncated", soundPath.c_str());
    else in.warnIfBytesLeft("sound track");
}

// Skeletons go before the atlases they were built with. Pointers and dictionary references handed
// out earlier are invalid afterwards. Remembered nulls in particleModels are harmless to delete,
// and the cleared tables leave a second call nothing to free.
void DataCache::releaseEffects() {
    for (auto& kv : skeletons) delete kv.second;
    skeletons.clear();
    for (auto& kv : atlases) delete kv.second;
    atlases.clear();
    for (auto& kv : particleModels) delete kv.second;
    particleModels.clear();
    dictionaries.clear();
}

}  // namespace KITE_GAME_LIB
