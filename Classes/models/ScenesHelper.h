// The scene and animation index ("Scene/scene.config"): the animation
// classes and their ".actor" files, the scene list and the pictures drawn
// with additive blending.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KITE_GAME_LIB {

class Animation;
class DataInputStreamEx;

class ScenesHelper {
public:
    struct ClassInfo {
        bool enabled = false;
        int kind = 0;
        int behaviour = 0;
        int flags = 0;
        std::string name;
    };

    static ScenesHelper* getInstance();
    static void destoryInstance();

    // Reads the index; a missing or damaged file leaves it empty (or as far
    // as it could be read) with a log line.
    void load(const std::string& fileName);
    bool read(DataInputStreamEx& in);

    // Reads "ANIMATION/<name>.actor" once and keeps it; null when the file
    // does not exist or cannot be read.
    Animation* loadAnimation(const std::string& name);
    Animation* loadAnimation(int classId);

    Animation* getAniByClassName(const std::string& name) const;
    Animation* getAniByClassId(int classId) const;
    Animation* getAniByType(int type) const;
    int getClassByType(int type) const;

    int getStepCount() const { return static_cast<int>(classes.size()); }
    // Loads class i: its ".actor" file, or else the skeletal data of that name.
    void stepNext(int i);
    // Who loads skeletal data for classes without a frame animation (the
    // effects cache); unset, such classes are only looked up.
    void setSkeletalLoader(std::function<void(const std::string&)> loader) { skeletalLoader = std::move(loader); }

    int getSceneCount() const { return static_cast<int>(scenes.size()); }
    std::string getSceneFileName(int i) const;
    bool isBlendAdditive(const std::string& imageName) const;

    const std::vector<ClassInfo>& getClasses() const { return classes; }
    // Keeps an animation read elsewhere (tests, tools) under a name.
    void addAnimation(const std::string& name, std::unique_ptr<Animation> animation);

private:
    ScenesHelper();
    ~ScenesHelper();

    int typeClasses[4] = {-1, -1, -1, -1};
    std::vector<ClassInfo> classes;
    std::vector<std::vector<std::string>> scenes;
    std::set<std::string> additive;
    std::map<std::string, std::unique_ptr<Animation>> animations;
    std::set<std::string> missing;  // names whose ".actor" file is known not to exist
    std::function<void(const std::string&)> skeletalLoader;
};

}  // namespace KITE_GAME_LIB
