/*
 * Reads the scene index and keeps the animations made for its classes. The index yields the
 * classes, four texts for each scene, and the images to blend additively; a class number is a
 * position in the class list. Animations are loaded on request, owned here and kept by class name,
 * so a number or a type is first turned into a name. Reading an index again leaves loaded
 * animations in place.
 */
#include "models/ScenesHelper.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "models/Animation.h"
#include "models/DataInputStreamEx.h"

namespace KITE_GAME_LIB {

namespace {
ScenesHelper* g_instance = nullptr;
}

ScenesHelper* ScenesHelper::getInstance() {
    if (!g_instance) g_instance = new ScenesHelper();
    return g_instance;
}

void ScenesHelper::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
}

ScenesHelper::ScenesHelper() = default;
// Defaulted here, where Animation.h is included, because deleting the owned animations needs the
// complete type.
ScenesHelper::~ScenesHelper() = default;

void ScenesHelper::load(const std::string& fileName) {
    DataInputStreamEx in(fileName.c_str());
    if (in.getSize() == 0) {
        eng::logLevel(eng::LogLevel::Warn, "scene index %s: file missing or empty", fileName.c_str());
        return;
    }
    read(in);
    in.close();
}

bool ScenesHelper::read(DataInputStreamEx& in) {
    const std::string& name = in.getFileName();
    auto fail = [&](const char* what) {
        eng::logLevel(eng::LogLevel::Warn, "scene index %s: %s; kept what was read before", name.c_str(), what);
        return false;
    };
    classes.clear();
    scenes.clear();
    additive.clear();
    for (int& t : typeClasses) t = in.readShort();
    const int classCount = in.readShort();
    // A class record takes at least 6 bytes, four single ones and the 2-byte length of its name,
    // so a count of 100 needs 600 bytes left. The scene and blend counts are tested the same way
    // with 8 and 3.
    if (classCount < 0 || classCount * 6LL > in.available()) return fail("class count runs past the end");
    for (int i = 0; i < classCount; ++i) {
        ClassInfo c;
        c.enabled = in.readBoolean();
        c.kind = in.readByte();
        c.behaviour = in.readByte();
        c.flags = static_cast<uint8_t>(in.readByte());
        c.name = in.readUTF();
        if (in.isOverrun()) return fail("a class record is cut off");
        if (c.kind == 2) typeClasses[2] = i;  // the last class of kind 2 is the class of type 2
        classes.push_back(c);
    }
    // Done after the class loop, since kind 2 may have changed an entry there. With 10 classes, -1
    // to 9 pass and 10 becomes -1, which stands for no class.
    for (int t = 0; t < 4; ++t) {
        if (typeClasses[t] >= -1 && typeClasses[t] < classCount) continue;
        eng::logLevel(eng::LogLevel::Warn, "scene index %s: type %d names class %d of %d; it has none", name.c_str(), t,
                      typeClasses[t], classCount);
        typeClasses[t] = -1;
    }
    const int sceneCount = in.readShort();
    if (sceneCount < 0 || sceneCount * 8LL > in.available()) return fail("scene count runs past the end");
    for (int i = 0; i < sceneCount; ++i) {
        std::vector<std::string> texts;
        for (int k = 0; k < 4; ++k) texts.push_back(in.readUTF());
        if (in.isOverrun()) return fail("a scene record is cut off");
        scenes.push_back(texts);
    }
    const int blendCount = in.readShort();
    if (blendCount < 0 || blendCount * 3LL > in.available()) return fail("blend entry count runs past the end");
    for (int i = 0; i < blendCount; ++i) {
        std::string image = in.readUTF();
        const bool add = in.readBoolean();
        if (in.isOverrun()) return fail("a blend entry is cut off");
        if (add) additive.insert(image);
    }
    // A count cut off by the end of the file reads as 0 and passes the tests above, so only the
    // flag reveals it.
    if (in.isOverrun()) return fail("file ends before its blend list");
    in.warnIfBytesLeft("scene index");
    return true;
}

// Tries the animations held here, then the names known to have failed, and only then the file, so
// a missing file is looked up and logged once. The map owns the result; callers must not delete
// it.
Animation* ScenesHelper::loadAnimation(const std::string& name) {
    if (Animation* a = getAniByClassName(name)) return a;
    if (name.empty() || missing.count(name)) return nullptr;
    const std::string path = "ANIMATION/" + name + ".actor";
    if (!eng::FileUtils::getInstance()->isFileExist(path)) {
        eng::logLevel(eng::LogLevel::Warn, "animation %s: file missing", path.c_str());
        missing.insert(name);
        return nullptr;
    }
    Animation* a = Animation::createFromFile(path);
    if (!a) {
        missing.insert(name);
        return nullptr;
    }
    animations[name].reset(a);
    return a;
}

Animation* ScenesHelper::loadAnimation(int classId) {
    if (classId < 0 || classId >= getStepCount()) return nullptr;
    return loadAnimation(classes[classId].name);
}

Animation* ScenesHelper::getAniByClassName(const std::string& name) const {
    auto it = animations.find(name);
    return it == animations.end() ? nullptr : it->second.get();
}

Animation* ScenesHelper::getAniByClassId(int classId) const {
    if (classId < 0 || classId >= getStepCount()) return nullptr;
    return getAniByClassName(classes[classId].name);
}

// Types 0 to 3 go through the table read from the index, 6 and 7 have fixed classes, and the rest
// give -1, which getAniByClassId answers with null.
int ScenesHelper::getClassByType(int type) const {
    if (type >= 0 && type <= 3) return typeClasses[type];
    if (type == 6) return 7;
    if (type == 7) return 8;
    return -1;
}

// Only looks up: the result is null until the animation has been loaded or added.
Animation* ScenesHelper::getAniByType(int type) const { return getAniByClassId(getClassByType(type)); }

void ScenesHelper::stepNext(int i) {
    if (i < 0 || i >= getStepCount()) return;
    if (loadAnimation(i)) return;
    if (skeletalLoader) skeletalLoader(classes[i].name);
}

std::string ScenesHelper::getSceneFileName(int i) const {
    if (i < 0 || i >= getSceneCount()) return {};
    return scenes[i][0];
}

bool ScenesHelper::isBlendAdditive(const std::string& imageName) const { return additive.count(imageName) != 0; }

void ScenesHelper::addAnimation(const std::string& name, std::unique_ptr<Animation> animation) {
    // Replacing an entry deletes the old animation, so pointers to it handed out earlier become
    // invalid.
    animations[name] = std::move(animation);
    missing.erase(name);
}

}  // namespace KITE_GAME_LIB
