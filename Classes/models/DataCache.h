// The resource cache of the framework: the game's picture container (".bin":
// a PNG stored without its signature and its final IEND chunk (kind 0), or a
// whole JPEG (kind 1)), and the effects loaded once and shared by every node
// made from them — parsed property lists, particle definitions, skeletal
// bundles with their atlases and sound tracks (DataCacheEffects.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace eng {
class Atlas;
class ParticleDefinition;
class SkeletonData;
class Texture2D;
}  // namespace eng

namespace KITE_GAME_LIB {

class DataCache {
public:
    static DataCache* getInstance();
    static void destoryInstance();

    // The path with everything from its last "." replaced by ".bin"; a path
    // without "." unchanged.
    static std::string containerPathFor(const std::string& path);
    // The picture file the container holds (PNG bytes made whole again, or
    // the JPEG); false with a log line for a damaged container.
    // `report` false: no log line (a preload, which leaves the reporting to
    // the read that really needs the picture).
    static bool unpackPicture(const std::vector<uint8_t>& container, std::vector<uint8_t>* picture,
                              const std::string& nameForLog, bool report = true);
    // Reads and unpacks the container of path; empty when missing or damaged.
    static std::vector<uint8_t> readEncryptImage(const std::string& path);

    // --- effects ---------------------------------------------------------
    // The parsed property list of path, read on first request and kept (a
    // null value when it is missing or unreadable).
    const eng::Value& addDictionary(const std::string& path);
    // The particle definition of a particle file; null (logged once) when the
    // file is missing or not a particle description.
    eng::ParticleDefinition* addParticleModel(const std::string& path);
    // The texture under key in the texture cache; if there is none, the
    // picture container of path (extension replaced by ".bin") decoded and
    // added under key. Null when the container is missing or damaged.
    eng::Texture2D* addImage(const std::string& path, const std::string& key);
    eng::Texture2D* addEncryptImage(const std::string& path, const std::string& key);
    // Starts decoding the pictures of these paths (each asked for later
    // under its own path as key, as UI forms and skeleton atlases do) on
    // worker threads; see eng::TextureCache::preload. Containers that are
    // missing or damaged are left to addImage to report. Returns the keys
    // started (for eng::TextureCache::dropPreloaded).
    std::vector<std::string> preloadPictures(const std::vector<std::string>& paths);
    // The same for the atlas pages of a skeletal bundle (see addEncryptSpineData).
    std::vector<std::string> preloadSpinePictures(const std::string& folder, const std::string& bundlePath);
    // The skeletal data of a bundle ("effects/<name>.ja"), its atlas pages
    // relative to folder and its sound track; null (logged once) when the
    // bundle is missing or damaged.
    eng::SkeletonData* addEncryptSpineData(const std::string& folder, const std::string& bundlePath,
                                           const std::string& soundPath, float scale);
    // Reads a sound-track file into the skeletal data; nothing without one.
    void addSoundTimeline(eng::SkeletonData* data, const std::string& soundPath);

    std::map<std::string, eng::Value> dictionaries;
    std::map<std::string, eng::ParticleDefinition*> particleModels;
    std::map<std::string, eng::Atlas*> atlases;
    std::map<std::string, eng::SkeletonData*> skeletons;
    std::map<std::string, eng::Rect> attackBoxes;
    std::map<std::string, eng::Rect> collisionBoxes;

protected:
    DataCache();
    virtual ~DataCache();

private:
    void releaseEffects();
    std::set<std::string> missingPictures;
    std::set<std::string> failedBundles;
};

}  // namespace KITE_GAME_LIB
