/*
 * Loads armature files and keeps them by base name for the life of the manager or until
 * removeAll(). A lookup checks the loaded entries, then the known failures, and only then tries
 * the default folder. The parsing in read() touches neither map, so it can be used without
 * registering anything. Callers get raw pointers to entries the manager owns.
 */
#include "engine/armature/ArmatureDataManager.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

// Defined here, where SkeletonData is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it.
ArmatureData::~ArmatureData() = default;

namespace {
ArmatureDataManager* g_manager = nullptr;

// Only the last extension is cut: "a/hero.v2.csb" gives "hero.v2".
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!g_manager) g_manager = new ArmatureDataManager();
    return g_manager;
}

void ArmatureDataManager::destroyInstance() {
    delete g_manager;
    g_manager = nullptr;
}

std::unique_ptr<ArmatureData> ArmatureDataManager::read(const std::string& text, const std::string& path,
                                                        std::string& why, const Atlas::TextureLoader& pageLoader) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    // The comma expression stores the reason and then returns null, so each early exit fills in
    // why.
    if (doc.HasParseError() || !doc.IsObject()) return (why = "not a JSON object"), nullptr;
    auto atlasIt = doc.FindMember("atlas");
    auto skelIt = doc.FindMember("skeleton");
    if (atlasIt == doc.MemberEnd() || !atlasIt->value.IsString()) return (why = "no atlas text"), nullptr;
    if (skelIt == doc.MemberEnd() || !skelIt->value.IsObject()) return (why = "no skeleton"), nullptr;

    auto data = std::make_unique<ArmatureData>();
    data->name = baseName(path);
    // Armature pictures are plain picture files next to the armature file.
    const Atlas::TextureLoader cacheLoader = [](const std::string& page) -> Texture2D* {
        Texture2D* t = TextureCache::getInstance()->addImage(page);
        // This reference is separate from any the cache holds.
        if (t) t->retain();
        return t;
    };
    std::string inner;
    data->atlas = Atlas::parse(std::string(atlasIt->value.GetString(), atlasIt->value.GetStringLength()),
                               folderOf(path), &inner, pageLoader ? pageLoader : cacheLoader);
    if (!data->atlas) return (why = "atlas: " + inner), nullptr;
    // The skeleton reader takes JSON text, so the parsed object is written out again for it.
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buf);
    skelIt->value.Accept(writer);
    // The skeleton is given a plain pointer to the atlas, so both are kept in one ArmatureData.
    // Its members are destroyed in reverse order, the skeleton before the atlas.
    data->skeleton = SkeletonData::readJson(buf.GetString(), data->atlas.get(), 1.f, &inner);
    if (!data->skeleton) return (why = "skeleton: " + inner), nullptr;
    auto anims = skelIt->value.FindMember("animations");
    if (anims != skelIt->value.MemberEnd() && anims->value.IsArray()) {
        for (const auto& a : anims->value.GetArray()) {
            bool loop = false;
            if (a.IsObject()) {
                auto it = a.FindMember("loop");
                loop = it != a.MemberEnd() && it->value.IsBool() && it->value.GetBool();
            }
            // An entry that is not an object still adds false, which keeps the flags in step with
            // the movement indexes.
            data->loops.push_back(loop);
        }
    }
    // Makes the list match the skeleton's movement count: with 3 movements and no flags read, it
    // becomes three times false.
    data->loops.resize(data->skeleton->animations.size(), false);
    return data;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    std::string name = baseName(path);
    // The key has no folder, so "b/hero.csb" is not read when "a/hero.csb" is already loaded.
    if (armatures_.count(name)) return true;
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        // The lookup creates a false entry for a new name, so the warning is logged on the first
        // failure and not on later ones.
        if (!failed_[name]) logLevel(LogLevel::Warn, "armature: file %s is missing", path.c_str());
        failed_[name] = true;
        return false;
    }
    std::string why;
    std::unique_ptr<ArmatureData> data = read(text, path, why);
    if (!data) {
        if (!failed_[name]) logLevel(LogLevel::Warn, "armature: file %s is damaged: %s", path.c_str(), why.c_str());
        failed_[name] = true;
        return false;
    }
    armatures_[name] = std::move(data);
    return true;
}

ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) {
    auto it = armatures_.find(name);
    if (it != armatures_.end()) return it->second.get();
    // A failed name is not tried again from here, which avoids reading the file on every lookup.
    // Calling addArmatureFileInfo() directly does try again, and a success is found by the check
    // above.
    if (failed_.count(name)) return nullptr;
    if (!addArmatureFileInfo(std::string(kFolder) + "/" + name + ".csb")) return nullptr;
    return armatures_[name].get();
}

void ArmatureDataManager::removeAll() {
    // Pointers handed out by getArmatureData() become invalid here.
    armatures_.clear();
    failed_.clear();
}

}  // namespace eng
