// Loaded armature files of the animation editor, by armature name (the file
// name without folder and extension). Our own format, see
// docs/effects-formats.md: a JSON object with an atlas text and a skeleton
// whose animations ("movements") carry their own loop flag.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Atlas.h"

namespace eng {

class SkeletonData;

struct ArmatureData {
    std::string name;
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> skeleton;
    std::vector<bool> loops;  // per movement
    ~ArmatureData();
};

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    // Reads and keeps an armature file; false (logged) when it is missing or
    // damaged. A file already loaded is not read again.
    bool addArmatureFileInfo(const std::string& path);
    // The armature of that name; tries "animation_1/<name>.csb" when it was
    // not added before. Null (logged once) when there is none.
    ArmatureData* getArmatureData(const std::string& name);
    // The armature in `text` (the file's bytes; `path` names its folder and
    // the armature); null with the reason in `why`. Pages through
    // `pageLoader`, else the texture cache.
    static std::unique_ptr<ArmatureData> read(const std::string& text, const std::string& path, std::string& why,
                                              const Atlas::TextureLoader& pageLoader = nullptr);
    void removeAll();

    static constexpr const char* kFolder = "animation_1";

private:
    ArmatureDataManager() = default;
    std::map<std::string, std::unique_ptr<ArmatureData>> armatures_;
    std::map<std::string, bool> failed_;
};

}  // namespace eng
