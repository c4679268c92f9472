// Loads every static data file of the framework once, in a fixed order,
// when the stage is built. Destroying it releases the tables it filled.
#pragma once

#include <functional>
#include <string>

namespace KITE_GAME_LIB {

class DataManager {
public:
    static DataManager* getInstance();
    static void destoryInstance();

    // The eleven load steps, each finished before the next.
    void init();
    bool isLoaded() const { return loaded; }

    // Step 11 adds the UI sprite frames of "frags.plist" to the engine's
    // sprite frame cache; the presentation layer installs how.
    void setSpriteFrameLoader(std::function<void(const std::string&)> loader) { spriteFrameLoader = std::move(loader); }

private:
    DataManager() = default;
    ~DataManager();

    bool loaded = false;
    std::function<void(const std::string&)> spriteFrameLoader;
};

}  // namespace KITE_GAME_LIB
